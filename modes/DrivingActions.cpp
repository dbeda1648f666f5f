/*
 * Reads the driving keys each frame and passes them to the follow camera or to the mode controller
 * on the same object. WithMode finds that controller and calls a generic lambda with its real
 * type, so the three modes need no common base class, only matching member names such as ResetCar,
 * PauseBtn and _pauseScreen. With no controller on the object the lambda is not called, and the
 * callers keep their default result.
 */
#include "modes/DrivingActions.h"

#include <cmath>

#include "app/GameSettings.h"
#include "app/SettingsScreen.h"
#include "modes/GameplayManager.h"
#include "modes/ParkingGameplay.h"
#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "profile/PlayerSettings.h"

namespace sc {

namespace {
constexpr float kLift = 1.0f;  // m above where it stood, so it drops onto its wheels

// The driving mode's controller on `o`, handed to `f` as its own type.
template <class Object, class F>
void WithMode(Object& o, F&& f) {
    if (auto* m = o.template GetComponent<GameplayManager>())
        f(*m);
    else if (auto* s = o.template GetComponent<StuntsGameplay>())
        f(*s);
    else if (auto* p = o.template GetComponent<ParkingGameplay>())
        f(*p);
}

// Whether the run has ended (failed or completed): free drive never does.
bool RunOver(const GameplayManager&) {
    return false;
}
bool RunOver(const StuntsGameplay& m) {
    return m.failed() || m.completed();
}
bool RunOver(const ParkingGameplay& m) {
    return m.completed();
}

bool Paused(const auto& mode) {
    return mode._pauseScreen && mode._pauseScreen->activeInHierarchy();
}
}  // namespace

void DrivingActions::PutBackOnWheels(GameObject& car) {
    Transform& t = car.transform();
    glm::vec3 f = t.forward();
    // Only the heading on the ground plane is kept, which removes pitch and roll.
    f.y = 0;
    // Nose straight up or down: the roof says which way it was going.
    if (glm::length(f) < 1e-3f) f = glm::vec3(-t.up().x, 0, -t.up().z);
    // A zero vector must not reach normalize below, so +z is the last resort.
    if (glm::length(f) < 1e-3f) f = {0, 0, 1};
    t.SetPosition(t.position() + glm::vec3(0, kLift, 0));
    t.SetRotation(Transform::LookRotation(glm::normalize(f)));
    if (CarController* cc = car.GetComponent<CarController>()) {
        cc->ResetMotion();  // stills its body too
    } else if (Rigidbody* rb = car.GetComponent<Rigidbody>()) {
        rb->SetVelocity(glm::vec3(0));
        rb->SetAngularVelocity(glm::vec3(0));
    }
}

FollowCamera* DrivingActions::Camera() const {
    return engine().FindComponent<FollowCamera>();
}

void DrivingActions::Start() {
    FollowCamera* cam = Camera();
    if (!cam) return;
    const GameSettings* g = GameSettings::Of(engine());
    // Without a GameSettings object the view is read straight from the store.
    cam->SetView(g ? g->current().cameraView : PlayerSettings::CameraView(engine().store()));
}

bool DrivingActions::PanelUp() const {
    bool up = false;
    WithMode(gameObject(), [&](const auto& m) { up = Paused(m) || RunOver(m); });
    return up;
}

void DrivingActions::Update() {
    if (const SettingsScreen* s = SettingsScreen::Of(engine()); s && s->TakesKeys()) return;
    const Input& in = engine().input;
    // Pause is read before the panel check, so the same key can also close the panel. The check
    // then sees the panel's new state within the same frame.
    if (in.GetActionDown(Action::Pause)) TogglePause();
    if (PanelUp()) return;
    if (in.GetActionDown(Action::CameraView)) CycleView();
    if (in.GetActionDown(Action::ResetCar)) ResetCar();
}

void DrivingActions::CycleView() {
    FollowCamera* cam = Camera();
    if (!cam) return;
    cam->NextView();
    if (GameSettings* g = GameSettings::Of(engine())) {
        // A copy of all current settings with only the view changed, so the others keep their
        // values.
        PlayerSettings s = g->current();
        s.cameraView = cam->view;
        g->Change(s);
    }
}

float DrivingActions::cooldownLeft() const {
    // A reset at 10 s with a cool-down of 3 leaves 1.5 at 11.5 s. lastReset_ starts at minus
    // infinity, so the first reset never waits.
    const double left = lastReset_ + resetCooldown - engine().time.time;
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

bool DrivingActions::ResetCar() {
    if (cooldownLeft() > 0) return false;
    bool done = false;
    WithMode(gameObject(), [&](auto& m) { done = m.ResetCar(); });
    // Only a reset that was carried out starts the cool-down.
    if (done) lastReset_ = engine().time.time;
    return done;
}

void DrivingActions::TogglePause() {
    WithMode(gameObject(), [](auto& m) {
        if (Paused(m))
            m.ResumeBtn();
        else if (!RunOver(m))
            m.PauseBtn();
    });
}

}  // namespace sc
