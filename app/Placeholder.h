#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// The root of the stand-in for a scene not built yet: its title and a way home. A use's "fields"
// overrides reach only the prefab root, so the title lives here and is handed to the Text as the
// root wakes; and the prefab alone cannot name the scene's loading screen, so the button comes
// here to load through whichever loading screen is around.
class Placeholder : public Component {
  public:
    std::string title;
    Ref<Text> titleText;

    void Awake() override;
    void LoadScene(std::string scene);

    SC_REFLECT(Placeholder) { t.SC_FIELD(title).SC_FIELD(titleText).SC_OP(LoadScene); }
};

}  // namespace sc
