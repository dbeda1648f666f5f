/*
 * Shows a level's goal and, when due, its controls card, then fades both away. Start settles the
 * texts and records the alpha of each graphic; Update waits for the first input and from then on
 * only fades. `fading` is never reset here, and the object switches itself off at the end.
 */
#include "hud/GoalHint.h"

#include <algorithm>

#include "hud/DrivenCar.h"
#include "modes/ParkingFinishPoint.h"
#include "modes/ParkingGameplay.h"
#include "modes/StuntsFinishPoint.h"
#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/CarController.h"
#include "profile/SaveKeys.h"

namespace sc {

// The checks run from the most specific goal to the least, and a single strict bay makes the whole
// level strict.
std::string GoalHint::GoalOf(const Engine& engine) {
    bool bay = false, strict = false;
    engine.ForEachActive<ParkingFinishPoint>([&](ParkingFinishPoint& p) {
        bay = true;
        strict = strict || p.carInside || p.slowerThanKmh > 0;
    });
    if (strict) return "Stop inside the lines";
    if (bay) return "Park in the marked bay";
    if (!engine.Components<StuntsFinishPoint>().empty()) return "Reach the finish";
    return "";
}

void GoalHint::Start() {
    goal = GoalOf(engine());
    if (Text* t = goalText.get()) t->text = goal;
    GameObject* panel = goalPanel ? goalPanel.get() : goalText ? &goalText->gameObject() : nullptr;
    if (panel && goal.empty()) panel->SetActive(false);
    const SaveStore* store = engine().store();
    // Without a store the card is shown, as nothing says it has been seen; an empty `mode` has no
    // card.
    showsControls =
        !mode.empty() && !(store && keys::IsSet(store->ReadInt(keys::ControlsShown(mode))));
    if (Text* t = controlsText.get(); t && !controlsLines.empty()) t->text = controlsLines;
    if (GameObject* c = controls.get()) c->SetActive(showsControls);
    if (goal.empty() && !showsControls) {
        gameObject().SetActive(false);
        return;
    }
    // The alphas are taken before the first Tint, while they are still the ones set in the scene.
    gameObject().ForEach([this](GameObject& o) {
        for (auto& c : o.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get())) graphics_.emplace_back(g, g->color.a);
    });
}

bool GoalHint::FirstInput() const {
    const Input& in = engine().input;
    const Input::Driving& d = in.driving;
    if (d.throttle > 0 || d.brake > 0 || d.steer != 0 || d.boost || d.handbrake) return true;
    if (in.GetMouseButtonDown(0) || in.TouchCount() > 0) return true;
    // Whatever else drives the car: the touch pedals, the autopilot, a replay.
    const CarController* car = DrivenCar(engine());
    return car && (car->throttleInput > 0 || car->brakeInput > 0 || car->steerInput != 0 ||
                   car->boostInput > 0 || car->handbrakeInput);
}

// Scales the recorded alpha and not the current one, so repeated calls do not compound: a graphic
// at 0.5 with a share of 0.5 gets 0.25.
void GoalHint::Tint(float share) {
    for (auto& [g, a] : graphics_)
        if (Graphic* graphic = g.get()) graphic->color.a = a * share;
}

void GoalHint::Update() {
    if (!fading) {
        if (!FirstInput()) return;
        fading = true;
        // Recorded as the fade begins, so leaving the level during the fade still counts as having
        // seen the card.
        if (showsControls)
            if (SaveStore* store = engine().store()) store->WriteInt(keys::ControlsShown(mode), 1);
    }
    // With 0.6 seconds to fade, a frame of 0.06 seconds takes off 0.1. A fade time of 0 or less
    // skips the division and ends at once.
    alpha = fadeSeconds > 0 ? std::max(0.0f, alpha - engine().time.unscaledDeltaTime / fadeSeconds)
                            : 0.0f;
    Tint(alpha);
    if (alpha <= 0) gameObject().SetActive(false);
}

}  // namespace sc
