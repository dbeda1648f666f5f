#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// The loading screen every named scene carries. Enabling it restores the run-wide state a scene may
// have changed; LoadScene covers the screen, waits, then loads the next scene behind a filling bar.
class LoadingManager : public Component {
  public:
    static inline Ref<LoadingManager> instance;

    Ref<GameObject> LoadingPanel;
    Ref<Slider> sliderBar;
    Ref<Image> loadingImage;
    std::vector<Sprite> loadingSprites;
    std::vector<Ref<GameObject>> adObjects;
    float waitTime = 3.0f;

    void OnEnable() override;
    void LoadScene(std::string sceneName);
    Routine LoadNewScene(std::string sceneName);

    // Progress of the runtime's asynchronous load (held at 0.9 until activation) as bar value.
    static float BarValue(float progress);

    SC_REFLECT(LoadingManager) {
        t.SC_FIELD(LoadingPanel)
            .SC_FIELD(sliderBar)
            .SC_FIELD(loadingImage)
            .SC_FIELD(loadingSprites)
            .SC_FIELD(adObjects)
            .SC_FIELD(waitTime)
            .SC_OP(LoadScene);
    }
};

}  // namespace sc
