#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// A strip across the top of the screen while progress cannot be saved ("Progress can't be saved:
// the disk is full"), gone as soon as the save store writes again. It lives with the long-lived
// objects, so every scene has it.
class SaveFailureNotice : public Component {
  public:
    // Read from the store's health each frame; fields so scripts and dumps can see them.
    bool shown = false;
    std::string message;

    void Update() override;
    void OnGUI() override;

    SC_REFLECT(SaveFailureNotice) { t.SC_FIELD(shown).SC_FIELD(message); }
};

}  // namespace sc
