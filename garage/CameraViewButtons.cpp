/*
 * Colours the garage's view buttons each frame from where the garage camera is heading, so no
 * button has to report a click.
 */
#include "garage/CameraViewButtons.h"

#include "garage/UltimateGarageCam.h"
#include "platform/core/GameObject.h"

namespace sc {

// The camera keeps its destination after it arrives, so the button stays lit once the flight is
// over. If two buttons share a viewpoint, the first one wins.
int CameraViewButtons::Chosen() const {
    const UltimateGarageCam* cam = UltimateGarageCam::instance.get();
    if (!cam) return -1;
    const GameObject* view =
        cam->DestinationTransform ? cam->DestinationTransform.get() : cam->DefaultPosition.get();
    for (size_t i = 0; i < views.size(); ++i)
        if (view && views[i].get() == view) return static_cast<int>(i);
    return -1;
}

void CameraViewButtons::LateUpdate() {
    const int chosen = Chosen();
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* b = buttons[i].get();
        if (!b) continue;
        // With Chosen at -1 no index matches, and every button gets the plain colours.
        const bool on = static_cast<int>(i) == chosen;
        if (auto* image = b->gameObject().GetComponent<Image>())
            image->color = on ? chosenColor : otherColor;
        for (auto& child : b->gameObject().children())
            if (auto* label = child->GetComponent<Text>())
                label->color = on ? chosenLabelColor : otherLabelColor;
    }
}

}  // namespace sc
