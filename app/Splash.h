#pragma once
#include <string>

#include "platform/ads/AppOpenAd.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// The splash screen: version text, an app-open ad after a fixed wait, then the load of the next
// scene behind a progress bar.
class Splash : public Component {
  public:
    bool loadScene = false;
    std::string LoadingSceneName;
    Ref<Slider> sliderBar;
    bool loading = false;
    float waitTime = 5.0f;
    Ref<Text> buildVersionText;
    Ref<AppOpenAd> _appOpenAdObject;

    void Start() override;
    void Update() override;
    void LoadMainScene();
    Routine LoadScene();
    Routine LoadNewScene(std::string sceneName);

    SC_REFLECT(Splash) {
        t.SC_FIELD(loadScene)
            .SC_FIELD(LoadingSceneName)
            .SC_FIELD(sliderBar)
            .SC_FIELD(loading)
            .SC_FIELD(waitTime)
            .SC_FIELD(buildVersionText)
            .SC_FIELD(_appOpenAdObject)
            .SC_OP(LoadMainScene);
    }
};

}  // namespace sc
