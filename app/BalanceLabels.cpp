/*
 * Reads two saved integers from the engine's store and writes them as formatted text into the
 * labels of the matching list; with no store the labels keep the text they had.
 */
#include "app/BalanceLabels.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/device/Culture.h"
#include "platform/store/SaveStore.h"
#include "profile/GameCenter.h"
#include "profile/SaveKeys.h"

namespace sc {

void ShowBalances(Engine& engine, const GameCenter* wallet, const std::vector<Ref<Text>>& cash,
                  const std::vector<Ref<Text>>& diamonds) {
    SaveStore* store = engine.store();
    if (!store) return;
    const std::string cashKey = wallet ? wallet->CashValue : std::string(keys::CashValue);
    const std::string diamondKey = wallet ? wallet->DiamondValue : std::string(keys::DiamondValue);
    // An empty reference is skipped, so a label may be left unset.
    for (auto& label : cash)
        if (Text* t = label.get()) t->text = Culture::FormatN0(store->ReadInt(cashKey));
    for (auto& label : diamonds)
        if (Text* t = label.get()) t->text = Culture::FormatN0(store->ReadInt(diamondKey));
}

}  // namespace sc
