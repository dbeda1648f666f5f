#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

class SaveStore;

// A level list of the menu: one button per level with its lock overlay, opened from the flags
// stored under a key prefix followed by the level index. Level 0 is always open.
//
// It also shows the stars each level's finishes earned (level_records, under the list's mode) on
// the level's button and their sum out of three per level on the mode's card, and opens itself
// when a results panel's LEVELS asked for it (keys::OpenLevelList).
class LevelUnlockList : public Component {
  public:
    std::vector<Ref<Button>> _levelBtns;
    std::vector<Ref<GameObject>> _lockObjects;
    std::vector<Ref<Text>> _starTexts;  // one per level, same order; any may be unset
    Ref<Text> _totalStarsText;          // on the mode's card
    Ref<GameObject> _listPanel;         // this list, opened by LEVELS
    Ref<GameObject> _modesPanel;        // the mode cards, closed then

    void Start() override;
    void CheckLevels();

    std::string_view prefix() const { return prefix_; }
    std::string_view mode() const { return mode_; }
    SC_REFLECT(LevelUnlockList) {
        t.SC_FIELD(_levelBtns)
            .SC_FIELD(_lockObjects)
            .SC_FIELD(_starTexts)
            .SC_FIELD(_totalStarsText)
            .SC_FIELD(_listPanel)
            .SC_FIELD(_modesPanel)
            .SC_OP(CheckLevels);
    }

  protected:
    LevelUnlockList(std::string_view prefix, std::string_view mode)
        : prefix_(prefix), mode_(mode) {}

  private:
    void ShowStars(const SaveStore& store);
    std::string_view prefix_;
    std::string_view mode_;
};

}  // namespace sc
