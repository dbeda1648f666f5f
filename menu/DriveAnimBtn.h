#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// A row of dots on the drive button that light up one by one, half a second apart, over and over.
class DriveAnimBtn : public Component {
  public:
    std::vector<Ref<Image>> Dots;
    Sprite enabledImg;
    Sprite disabledImg;

    void Start() override;
    void StartDots();

    SC_REFLECT(DriveAnimBtn) {
        t.SC_FIELD(Dots).SC_FIELD(enabledImg).SC_FIELD(disabledImg).SC_OP(StartDots);
    }

  private:
    Routine DotsRoutine();
};

}  // namespace sc
