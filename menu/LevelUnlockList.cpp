/*
 * Start writes level 0's flag before CheckLevels reads the flags, otherwise a fresh store would
 * show the first level closed. CheckLevels sets buttons and locks, then passes the same store to
 * ShowStars for the star texts and the total.
 */
#include "menu/LevelUnlockList.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/LevelRecords.h"
#include "profile/SaveKeys.h"

namespace sc {

void LevelUnlockList::Start() {
    SaveStore* store = engine().store();
    if (store) store->WriteInt(keys::IndexBehind(prefix_, 0), 1);
    CheckLevels();
    // A results panel's LEVELS: the player comes back to this list, not to the mode cards.
    if (store && store->ReadText(keys::OpenLevelList) == mode_) {
        // Erased as soon as it is matched, so the request opens the list once and the next visit
        // starts normally.
        store->Erase(keys::OpenLevelList);
        if (GameObject* modes = _modesPanel.get()) modes->SetActive(false);
        if (GameObject* list = _listPanel.get()) list->SetActive(true);
    }
}

void LevelUnlockList::CheckLevels() {
    SaveStore* store = engine().store();
    // Without a store, the buttons and locks keep their scene state.
    if (!store) return;
    for (size_t i = 0; i < _levelBtns.size(); ++i) {
        bool open = keys::IsSet(store->ReadInt(keys::IndexBehind(prefix_, static_cast<int>(i))));
        if (Button* b = _levelBtns[i].get()) b->interactable = open;
        // A list with fewer overlays than buttons still sets every button.
        if (i < _lockObjects.size())
            if (GameObject* lock = _lockObjects[i].get()) lock->SetActive(!open);
    }
    ShowStars(*store);
}

void LevelUnlockList::ShowStars(const SaveStore& store) {
    std::string errors;
    int total = 0;
    for (size_t i = 0; i < _levelBtns.size(); ++i) {
        const int stars = level_records::Read(store, mode_, static_cast<int>(i), &errors).stars;
        total += stars;
        if (i < _starTexts.size())
            if (Text* t = _starTexts[i].get()) t->text = level_records::StarsText(stars);
    }
    // Errors from all levels are gathered first and logged as one line.
    if (!errors.empty()) Log::Error("save store: " + errors + "; read as no result");
    // The maximum follows the number of buttons: 10 levels with 12 stars earned read "12 / 30".
    if (Text* t = _totalStarsText.get())
        t->text = "<color=#FFC21A>\u2605</color> " + std::to_string(total) + " / " +
                  std::to_string(level_records::kMaxStars * _levelBtns.size());
}

}  // namespace sc
