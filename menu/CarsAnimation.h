#pragma once
#include "menu/CarsAnimationHandler.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// One slideshow picture: fades in by a fixed step per frame, holds, fades out, then asks its
// slideshow for the next picture.
class CarsAnimation : public Component {
  public:
    Ref<CarsAnimationHandler> carsAnimation;
    Ref<Image> image;
    bool animate = false;
    Color color{1, 1, 1, 0};
    float alpha = 0.5f;  // kept for the scene data; the fade does not use it
    bool goingUp = false;
    int time = 0;

    static constexpr float kStep = 0.03f;  // opacity per frame: 34 frames each way

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void AnimationWait();

    SC_REFLECT(CarsAnimation) {
        t.SC_FIELD(carsAnimation)
            .SC_FIELD(image)
            .SC_FIELD(animate)
            .SC_FIELD(color)
            .SC_FIELD(alpha)
            .SC_FIELD(goingUp)
            .SC_FIELD(time)
            .SC_OP(AnimationWait);
    }
};

}  // namespace sc
