#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// A level list of the menu: one button per level with its lock overlay, opened from the flags
// stored under a key prefix followed by the level index. Level 0 is always open.
class LevelUnlockList : public Component {
  public:
    std::vector<Ref<Button>> _levelBtns;
    std::vector<Ref<GameObject>> _lockObjects;

    void Start() override;
    void CheckLevels();

    std::string_view prefix() const { return prefix_; }
    SC_REFLECT(LevelUnlockList) {
        t.SC_FIELD(_levelBtns).SC_FIELD(_lockObjects).SC_OP(CheckLevels);
    }

  protected:
    explicit LevelUnlockList(std::string_view prefix) : prefix_(prefix) {}

  private:
    std::string_view prefix_;
};

}  // namespace sc
