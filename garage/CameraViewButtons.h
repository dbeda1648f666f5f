#pragma once
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// The garage's camera-view buttons: the one whose viewpoint the camera last flew to (or the orbit
// button, whose viewpoint is the camera's DefaultPosition, before any flight) wears the chosen
// colours, the others the plain ones. It follows the camera, so a view chosen by a customization
// panel shows too.
class CameraViewButtons : public Component {
  public:
    std::vector<Ref<Button>> buttons;
    std::vector<Ref<GameObject>> views;  // views[i] is the viewpoint of buttons[i]
    Color chosenColor{1.0f, 0.76f, 0.1f, 1};
    Color chosenLabelColor{0.11f, 0.14f, 0.19f, 1};
    Color otherColor{0.04f, 0.08f, 0.14f, 0.8f};
    Color otherLabelColor{1, 1, 1, 1};

    // The index of the chosen button; -1 without a garage camera or with a view none shows.
    int Chosen() const;
    void LateUpdate() override;

    SC_REFLECT(CameraViewButtons) {
        t.SC_FIELD(buttons)
            .SC_FIELD(views)
            .SC_FIELD(chosenColor)
            .SC_FIELD(chosenLabelColor)
            .SC_FIELD(otherColor)
            .SC_FIELD(otherLabelColor);
    }
};

}  // namespace sc
