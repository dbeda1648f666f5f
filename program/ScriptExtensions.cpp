#include <memory>

#include "platform/ads/AdsMonkey.h"
#include "platform/ads/AdsScriptCommands.h"
#include "platform/script/MonkeyRules.h"
#include "platform/script/ScriptCommands.h"
#include "profile/WalletWatch.h"
#include "program/Game.h"

namespace sc {

namespace {

// What the monkey checks and answers: the platform's invariants, then each game folder's, one
// line each.
std::shared_ptr<const MonkeyRules> BuildMonkeyRules() {
    auto rules = std::make_shared<MonkeyRules>();
    AddPlatformMonkeyInvariants(*rules);
    AddAdsMonkeyHands(*rules);
    rules->AddInvariant("the wallet changes only through its operations", [](Engine& e) {
        auto watch = std::make_shared<WalletWatch>(e);
        return [watch](Engine& engine) { return watch->Check(engine); };
    });
    return rules;
}

}  // namespace

// The built-ins, then each module's commands, one line each.
ScriptCommands BuildScriptCommands() {
    ScriptCommands commands;
    RegisterInputScriptCommands(commands);
    RegisterAdsScriptCommands(commands);
    RegisterMonkeyScriptCommands(commands, BuildMonkeyRules());
    return commands;
}

}  // namespace sc
