/*
 * Compares each stored balance with the value and write count kept from the previous look, and
 * describes a change that the wallet's counter does not account for. The constructor takes a first
 * look that only records. After that, each Check looks at both balances and moves the kept state
 * forward, so one change is reported once.
 */
#include "profile/WalletWatch.h"

#include "platform/core/Engine.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

namespace {
std::string Shown(const std::optional<int>& v) {
    return v ? std::to_string(*v) : "missing";
}
}  // namespace

WalletWatch::WalletWatch(Engine& engine)
    : cash_{"cash", &GameCenter::cashWrites, &GameCenter::CashValue, keys::CashValue},
      diamonds_{"diamonds", &GameCenter::diamondWrites, &GameCenter::DiamondValue,
                keys::DiamondValue} {
    wallet_ = GameCenter::gameCenter.get();
    Look(engine, cash_, true);
    Look(engine, diamonds_, true);
}

std::string WalletWatch::Look(Engine& engine, Balance& b, bool baseline) {
    SaveStore* store = engine.store();
    if (!store) return {};
    const GameCenter* wallet = GameCenter::gameCenter.get();
    std::string key = wallet ? wallet->*b.key : std::string(b.defaultKey);
    GameCenter::Write write = wallet ? (wallet->*b.record)() : GameCenter::Write{};
    // A wallet made since the last look counts its writes from zero; a renamed key starts over.
    if (wallet != wallet_ || write.count < b.writes) b.writes = 0;
    if (key != b.lastKey) baseline = true;
    std::optional<int> stored;
    if (store->Contains(key)) stored = store->ReadInt(key);
    std::string seen;
    // A newer write excuses only the exact value it wrote: with 500 seen before, a wallet write of
    // 400 explains a stored 400, but not a stored 900.
    bool byWallet = write.count > b.writes && stored && *stored == write.value;
    if (!baseline && stored != b.seen && !byWallet)
        seen = std::string(b.name) + " (" + key + ") went from " + Shown(b.seen) + " to " +
               Shown(stored) + " with no wallet operation";
    b.lastKey = key;
    b.seen = stored;
    b.writes = write.count;
    return seen;
}

std::string WalletWatch::Check(Engine& engine) {
    std::string seen = Look(engine, cash_, false);
    std::string diamonds = Look(engine, diamonds_, false);
    // Moved on only after both looks, since each of them compares the current wallet with the
    // previous one.
    wallet_ = GameCenter::gameCenter.get();
    return seen.empty() ? diamonds : seen;
}

}  // namespace sc
