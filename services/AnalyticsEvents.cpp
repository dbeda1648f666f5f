/*
 * Sends named events to the engine's analytics service and runs its dependency check at start.
 * Start launches the check, Update polls for the result and sets `app` on success, and OnDestroy
 * waits for a check still pending. The event methods all go through Send, which uses the engine's
 * service rather than `app` and so doesn't wait for the check.
 */
#include "services/AnalyticsEvents.h"

#include <nlohmann/json.hpp>

#include "platform/analytics/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace sc {

void AnalyticsEvents::Start() {
    instance.Reset(this);
    Device* device = engine().device();
    int code = device ? device->PlatformCode() : 0;
    Analytics* analytics = engine().analytics();
    if (code == 0 || !analytics) return;
    // Off the main thread: a slow disk must not hold up a frame (in the browser, a later frame).
    check_ = analytics->CheckDependenciesLater();
}

void AnalyticsEvents::Update() {
    if (Analytics* analytics = engine().analytics())
        for (const std::string& p : analytics->TakeProblems()) Log::Warning(p);
    // Polls without blocking. Testing for timeout rather than ready lets a deferred future
    // through, which then runs inside get().
    if (!check_.valid() || check_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
        return;
    // get() leaves the future invalid, so the result is handled once.
    int status = check_.get();
    if (status != 0)
        Log::Error("Could not resolve all analytics dependencies: status " +
                   std::to_string(status));
    else
        app = engine().analytics();
}

void AnalyticsEvents::OnDestroy() {
    if (check_.valid()) check_.wait();
}

void AnalyticsEvents::Send(const std::string& name, const nlohmann::json& params) {
    if (Analytics* analytics = engine().analytics()) {
        // Set again before each event, because sign-in may happen during the run.
        if (CloudServices* cloud = engine().cloud(); cloud && cloud->signedIn())
            analytics->SetInstallationId(cloud->installationId());
        analytics->LogEvent(name, params);
    }
}

void AnalyticsEvents::LogCustomEvent(const std::string& eventName, int number) {
    Send(eventName, {{"type", static_cast<int64_t>(number)}});
}

void AnalyticsEvents::LogCustomEvent(const std::string& eventName, const std::string& objectName) {
    Send(eventName, {{"type", objectName}});
}

void AnalyticsEvents::AdLoadedEvent() {
    // An explicit empty object, since a default json value would be null.
    Send("interstitial_ad_loaded", nlohmann::json::object());
    Log::Info("Logged event: interstitial_ad_loaded");
}

void AnalyticsEvents::AdShownEvent() {
    Send("interstitial_ad_shown", nlohmann::json::object());
    Log::Info("Logged event: interstitial_ad_shown");
}

}  // namespace sc
