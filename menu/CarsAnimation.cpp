#include "menu/CarsAnimation.h"

#include "platform/core/GameObject.h"

namespace sc {

void CarsAnimation::OnEnable() {
    if (!carsAnimation)
        carsAnimation.Reset(gameObject().GetComponentInParent<CarsAnimationHandler>());
    color = {1, 1, 1, 0};
    if (Image* img = image.get()) img->color = color;
    goingUp = true;
    animate = true;
    time = carsAnimation ? carsAnimation->animationTime : 0;
}

void CarsAnimation::Update() {
    if (!animate) return;
    color.a += goingUp ? kStep : -kStep;
    if (color.a >= 1) {
        // Held at the bound, so the fade back takes as many frames as the fade in did.
        color.a = 1;
        goingUp = false;
        animate = false;
        Invoke("AnimationWait", time);
    } else if (color.a <= 0) {
        color.a = 0;
        goingUp = true;
        animate = false;
        if (Image* img = image.get()) img->color = color;
        if (CarsAnimationHandler* h = carsAnimation.get()) h->NextImage();
        return;  // the next picture (maybe this one again) has set its own colour
    }
    if (Image* img = image.get()) img->color = color;
}

void CarsAnimation::OnDisable() {
    animate = false;
}

void CarsAnimation::AnimationWait() {
    goingUp = false;
    animate = true;
}

}  // namespace sc
