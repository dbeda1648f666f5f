#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sc {

class GameObject;
class Registry;

// What a field reader needs while a scene or prefab is being read: where references point from,
// and a place to leave work that must wait until every object exists.
struct LoadContext {
    const Registry* registry = nullptr;  // for the type names that event bindings give
    GameObject* self = nullptr;          // the object whose component is being read
    // Finds the object a reference path names; nullptr when it names nothing.
    std::function<GameObject*(const std::string& path, GameObject* from)> resolve;
    // Deferred reference work; each returns "" or an error text.
    std::vector<std::function<std::string()>> deferred;
    bool Deferring() const { return static_cast<bool>(resolve); }
};

}  // namespace sc
