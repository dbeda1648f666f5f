/*
 * Each LateUpdate switches off the active members while some panel is active, noting them in
 * hidden_, and switches those back on once no panel is.
 */
#include "platform/ui/HudGroup.h"

#include "platform/core/GameObject.h"

namespace sc {

bool HudGroup::covered() const {
    for (const auto& p : panels)
        if (const GameObject* panel = p.get(); panel && panel->activeInHierarchy()) return true;
    return false;
}

void HudGroup::LateUpdate() {
    if (covered()) {
        // Repeats every covered frame, so a member switched on meanwhile is put away too.
        for (const auto& m : members)
            if (GameObject* o = m.get(); o && o->activeSelf()) {
                o->SetActive(false);
                hidden_.emplace_back(o);
            }
    } else if (!hidden_.empty()) {
        for (const auto& h : hidden_)
            if (GameObject* o = h.get()) o->SetActive(true);
        hidden_.clear();
    }
}

}  // namespace sc
