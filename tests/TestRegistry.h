#pragma once
// The game's own registry and script commands, built once for the test process; tests add their
// probe types to the registry.
#include "platform/core/Registry.h"
#include "program/Game.h"

namespace sc::test {

inline Registry& TestRegistry() {
    static Registry registry = BuildRegistry();
    return registry;
}

// The program's script commands, for tests that run scripts in process.
inline const ScriptCommands& TestScriptCommands() {
    static const ScriptCommands commands = BuildScriptCommands();
    return commands;
}

}  // namespace sc::test
