#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// The gameplay HUD's objects (the dashboard, the pause button, the frame-rate label, the signs'
// lettering), put away while one of the mode's panels (pause, fail, completed) is up and back when
// none is. Only the members it put away come back, so a member something else switched off stays
// off.
class HudGroup : public Component {
  public:
    std::vector<Ref<GameObject>> members;
    std::vector<Ref<GameObject>> panels;

    bool covered() const;
    // After the frame's buttons and game logic, so the frame is drawn as the panels left it.
    void LateUpdate() override;

    SC_REFLECT(HudGroup) { t.SC_FIELD(members).SC_FIELD(panels); }

  private:
    std::vector<Ref<GameObject>> hidden_;
};

}  // namespace sc
