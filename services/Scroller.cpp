/*
 * Shifts the image's texture window by speed times frame time, independent of frame rate.
 */
#include "services/Scroller.h"

#include "platform/core/Engine.h"

namespace sc {

void Scroller::Update() {
    if (!_img) return;
    float dt = engine().time.deltaTime;
    _img->uvRect.x += _x * dt;
    _img->uvRect.y += _y * dt;
}

}  // namespace sc
