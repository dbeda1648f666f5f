#pragma once
// The game's own registry, built once for the test process; tests add their probe types to it.
#include "platform/core/Registry.h"
#include "program/Game.h"

namespace sc::test {

inline Registry& TestRegistry() {
    static Registry registry = BuildRegistry();
    return registry;
}

}  // namespace sc::test
