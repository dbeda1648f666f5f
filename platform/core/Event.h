#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Ref.h"

namespace sc {

// A list of calls fired together: bindings from scene data (object, component type, operation,
// argument) and callbacks added at run time. Removing the run-time ones leaves the bindings.
class Event {
  public:
    struct Binding {
        Ref<GameObject> target;
        std::string component;
        std::string op;
        nlohmann::json arg;
        std::string targetPath;  // as written, for dumps and messages
    };

    void Invoke() const;
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    std::vector<Binding>& bindings() { return bindings_; }
    const std::vector<Binding>& bindings() const { return bindings_; }

  private:
    std::vector<Binding> bindings_;
    std::vector<std::function<void()>> listeners_;
};

template <>
struct Codec<Event> {
    static FieldKind Kind() { return FieldKind::EventBindings; }
    static std::string Read(const nlohmann::json& j, Event& v, LoadContext& ctx);
    static nlohmann::json Write(const Event& v);
};

}  // namespace sc
