/*
 * Shows the pictures by switching their objects on and off, wrapping from the last to the first.
 */
#include "menu/CarsAnimationHandler.h"

#include "platform/core/GameObject.h"

namespace sc {

void CarsAnimationHandler::Start() {
    InitializeAnimation();
}

void CarsAnimationHandler::InitializeAnimation() {
    for (auto& img : CarsImages)
        if (GameObject* o = img.get(); o && o->activeSelf()) o->SetActive(false);
    if (!CarsImages.empty())
        if (GameObject* first = CarsImages[0].get()) first->SetActive(true);
}

void CarsAnimationHandler::NextImage() {
    int n = static_cast<int>(CarsImages.size());
    if (n == 0) return;
    if (counter < 0 || counter >= n) counter = 0;
    if (GameObject* o = CarsImages[counter].get()) o->SetActive(false);
    // With a single picture the index stays 0, and switching that object off and on restarts its
    // fade.
    counter = (counter + 1) % n;
    if (GameObject* o = CarsImages[counter].get()) o->SetActive(true);
}

}  // namespace sc
