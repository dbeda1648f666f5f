#pragma once

namespace sc {

class ScriptCommands;

// `autopilot [PATH]`, `autopilot wait SECONDS`, `autopilot off`: the autopilot drives the
// player's car along a level's waypoints (see the README).
void RegisterAutopilotScriptCommands(ScriptCommands& commands);

}  // namespace sc
