#pragma once
#include "platform/script/ScriptCommands.h"

namespace sc {

// `expect ad ...` and `ad ...`: what the ads on screen show, and what the provider answers.
void RegisterAdsScriptCommands(ScriptCommands& commands);

}  // namespace sc
