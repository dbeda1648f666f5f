#include "menu/LevelUnlockList.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

void LevelUnlockList::Start() {
    if (SaveStore* store = engine().store()) store->WriteInt(keys::IndexBehind(prefix_, 0), 1);
    CheckLevels();
}

void LevelUnlockList::CheckLevels() {
    SaveStore* store = engine().store();
    if (!store) return;
    for (size_t i = 0; i < _levelBtns.size(); ++i) {
        bool open = keys::IsSet(store->ReadInt(keys::IndexBehind(prefix_, static_cast<int>(i))));
        if (Button* b = _levelBtns[i].get()) b->interactable = open;
        // A list with fewer overlays than buttons still sets every button.
        if (i < _lockObjects.size())
            if (GameObject* lock = _lockObjects[i].get()) lock->SetActive(!open);
    }
}

}  // namespace sc
