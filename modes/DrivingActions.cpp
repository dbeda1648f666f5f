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
}  // namespace

void DrivingActions::PutBackOnWheels(GameObject& car) {
    Transform& t = car.transform();
    glm::vec3 f = t.forward();
    f.y = 0;
    // Nose straight up or down: the roof says which way it was going.
    if (glm::length(f) < 1e-3f) f = glm::vec3(-t.up().x, 0, -t.up().z);
    if (glm::length(f) < 1e-3f) f = {0, 0, 1};
    t.SetPosition(t.position() + glm::vec3(0, kLift, 0));
    t.SetRotation(Transform::LookRotation(glm::normalize(f)));
    if (Rigidbody* rb = car.GetComponent<Rigidbody>()) {
        rb->SetVelocity(glm::vec3(0));
        rb->SetAngularVelocity(glm::vec3(0));
    }
    if (CarController* cc = car.GetComponent<CarController>()) cc->ResetMotion();
}

FollowCamera* DrivingActions::Camera() const {
    return static_cast<FollowCamera*>(engine().FindComponent("FollowCamera"));
}

void DrivingActions::Start() {
    FollowCamera* cam = Camera();
    if (!cam) return;
    const GameSettings* g = GameSettings::Of(engine());
    cam->SetView(g ? g->current().cameraView : PlayerSettings::CameraView(engine().store()));
}

bool DrivingActions::PanelUp() const {
    const GameObject& o = gameObject();
    auto up = [](const Ref<GameObject>& p) { return p && p->activeInHierarchy(); };
    if (const auto* m = o.GetComponent<GameplayManager>()) return up(m->_pauseScreen);
    if (const auto* m = o.GetComponent<StuntsGameplay>())
        return up(m->_pauseScreen) || m->failed() || m->completed();
    if (const auto* m = o.GetComponent<ParkingGameplay>())
        return up(m->_pauseScreen) || m->completed();
    return false;
}

void DrivingActions::Update() {
    if (const SettingsScreen* s = SettingsScreen::Of(engine()); s && s->TakesKeys()) return;
    const Input& in = engine().input;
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
        PlayerSettings s = g->current();
        s.cameraView = cam->view;
        g->Change(s);
    }
}

float DrivingActions::cooldownLeft() const {
    const double left = lastReset_ + resetCooldown - engine().time.time;
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

bool DrivingActions::ResetCar() {
    if (cooldownLeft() > 0) return false;
    GameObject& o = gameObject();
    bool done = false;
    if (auto* m = o.GetComponent<GameplayManager>())
        done = m->ResetCar();
    else if (auto* s = o.GetComponent<StuntsGameplay>())
        done = s->ResetCar();
    else if (auto* p = o.GetComponent<ParkingGameplay>())
        done = p->ResetCar();
    if (done) lastReset_ = engine().time.time;
    return done;
}

void DrivingActions::TogglePause() {
    GameObject& o = gameObject();
    if (auto* m = o.GetComponent<GameplayManager>()) {
        if (m->_pauseScreen && m->_pauseScreen->activeInHierarchy())
            m->ResumeBtn();
        else
            m->PauseBtn();
    } else if (auto* s = o.GetComponent<StuntsGameplay>()) {
        if (s->_pauseScreen && s->_pauseScreen->activeInHierarchy())
            s->ResumeBtn();
        else if (!s->failed() && !s->completed())
            s->PauseBtn();
    } else if (auto* p = o.GetComponent<ParkingGameplay>()) {
        if (p->_pauseScreen && p->_pauseScreen->activeInHierarchy())
            p->ResumeBtn();
        else if (!p->completed())
            p->PauseBtn();
    }
}

}  // namespace sc
