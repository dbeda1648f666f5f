#include "platform/ads/AdsScriptCommands.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/script/ScriptCommands.h"
#include "program/Game.h"

namespace sc {

namespace {

// `network online|offline|machine`: what the device reports about the network from now on.
void RegisterDeviceScriptCommands(ScriptCommands& commands) {
    commands.Add(
        "network",
        {[](const Registry&, const Script::Command& c) -> std::string {
             const auto& w = c.words;
             if (w.size() == 2 && (w[1] == "online" || w[1] == "offline" || w[1] == "machine"))
                 return {};
             return "usage: network online|offline|machine";
         },
         [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
             Device* device = e.device();
             if (!device) return "this run has no device";
             const std::string& w = c.words[1];
             device->SetNetwork(w == "machine" ? std::nullopt : std::optional<bool>(w == "online"));
             return {};
         }});
}

}  // namespace

// The built-ins, then each module's commands, one line each.
ScriptCommands BuildScriptCommands() {
    ScriptCommands commands;
    RegisterInputScriptCommands(commands);
    RegisterAdsScriptCommands(commands);
    RegisterDeviceScriptCommands(commands);
    return commands;
}

}  // namespace sc
