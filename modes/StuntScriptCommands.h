#pragma once

namespace sc {

class ScriptCommands;

// `expect near PATH X Y Z METRES`: the object's world position is within METRES of the point
// (a car on its respawn marker, past a gate). The failure names where it is.
void RegisterStuntScriptCommands(ScriptCommands& commands);

}  // namespace sc
