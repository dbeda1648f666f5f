#pragma once
#include <atomic>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class Analytics;

// The game's analytics entry points, for bindings in scene data.
class AnalyticsEvents : public Component {
  public:
    static inline Ref<AnalyticsEvents> instance;
    Analytics* app = nullptr;  // kept once the dependency check has passed

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void LogCustomEvent(const std::string& eventName, int number);
    void LogCustomEvent(const std::string& eventName, const std::string& objectName);
    void AdLoadedEvent();
    void AdShownEvent();

    SC_REFLECT(AnalyticsEvents) { t.SC_OP(AdLoadedEvent).SC_OP(AdShownEvent); }

  private:
    void Send(const std::string& name, const nlohmann::json& params);
    std::future<int> check_;
};

}  // namespace sc
