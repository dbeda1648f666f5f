#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// The app-open ad of the local ads provider: a load takes `loadSeconds` of real time, then the ad
// reports loaded; showing it puts it on screen for `showSeconds` and uses it up.
class AppOpenAd : public Component {
public:
    float loadSeconds = 1.0f;
    float showSeconds = 2.0f;

    bool IsAdLoaded() const { return loaded_; }
    void LoadAd();
    void ShowAd();
    bool showing() const { return showLeft_ > 0; }
    int shownCount() const { return shown_; }
    // Script and test control: what the loaded query answers from now on.
    void ForceReady(bool ready);

    void Update() override;
    static void Reflect(TypeBuilder<AppOpenAd>& t) {
        t.field("loadSeconds", &AppOpenAd::loadSeconds)
            .field("showSeconds", &AppOpenAd::showSeconds)
            .op("LoadAd", &AppOpenAd::LoadAd)
            .op("ShowAd", &AppOpenAd::ShowAd);
    }

private:
    bool loaded_ = false;
    bool loading_ = false;
    double loadLeft_ = 0;
    double showLeft_ = 0;
    int shown_ = 0;
};

}  // namespace sc
