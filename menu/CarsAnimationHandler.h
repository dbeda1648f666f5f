#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// A slideshow: one picture at a time, each fading itself in and out (CarsAnimation), then handing
// over to the next; the list repeats endlessly.
class CarsAnimationHandler : public Component {
  public:
    std::vector<Ref<GameObject>> CarsImages;
    int counter = 0;
    int animationTime = 3;  // seconds a picture stays fully visible

    void Start() override;
    void InitializeAnimation();
    void NextImage();

    SC_REFLECT(CarsAnimationHandler) {
        t.SC_FIELD(CarsImages)
            .SC_FIELD(counter)
            .SC_FIELD(animationTime)
            .SC_OP(InitializeAnimation)
            .SC_OP(NextImage);
    }
};

}  // namespace sc
