#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "profile/GameCenter.h"

namespace sc {

class Engine;

// Watches the stored balances from one look to the next: each may change only by a write of the
// wallet's own operations (GameCenter's counted writes). Anything else writing cash or diamonds
// (a purchase reaching into the store, a reset) is reported with the before and after.
class WalletWatch {
  public:
    // The balances as they stand are the starting point.
    explicit WalletWatch(Engine& engine);
    // "" when every change since the last look came from the wallet, else what changed.
    std::string Check(Engine& engine);

  private:
    struct Balance {
        const char* name;
        const GameCenter::Write& (GameCenter::*record)() const;
        std::string GameCenter::*key;
        std::string_view defaultKey;
        std::string lastKey;
        std::optional<int> seen;
        uint64_t writes = 0;
    };
    std::string Look(Engine& engine, Balance& b, bool baseline);

    const GameCenter* wallet_ = nullptr;
    Balance cash_, diamonds_;
};

}  // namespace sc
