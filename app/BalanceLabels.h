#pragma once
#include <vector>

#include "platform/ui/Ui.h"

namespace sc {

class Engine;
class GameCenter;

// Puts the stored cash and diamond balances, grouped the user's way, into the labels. The keys
// are the wallet's when there is one, else the saved-state defaults.
void ShowBalances(Engine& engine, const GameCenter* wallet, const std::vector<Ref<Text>>& cash,
                  const std::vector<Ref<Text>>& diamonds);

}  // namespace sc
