#include "platform/ads/AdsScriptCommands.h"
#include "platform/script/ScriptCommands.h"
#include "program/Game.h"

namespace sc {

// The built-ins, then each module's commands, one line each.
ScriptCommands BuildScriptCommands() {
    ScriptCommands commands;
    RegisterInputScriptCommands(commands);
    RegisterAdsScriptCommands(commands);
    return commands;
}

}  // namespace sc
