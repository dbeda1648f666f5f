/*
 * Measures the player's car as it enters the volume and plays one of two timed sequences on a
 * result panel. OnTriggerEnter picks the outcome, the speed is written to the panel's text, and a
 * coroutine then steps through the messages. The panel and its text belong to GameplayManager, not
 * to this trigger, so the helpers look them up on each call and do nothing when they are unset.
 */
#include "modes/SpeedCamTrigger.h"

#include <glm/glm.hpp>
#include <string>

#include "modes/GameplayManager.h"
#include "modes/PlayerTag.h"
#include "modes/SpeedCamAnim.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "profile/GameCenter.h"
#include "services/AdsManager.h"

namespace sc {

namespace {

Text* PanelText() {
    GameplayManager* gm = GameplayManager::instance.get();
    return gm ? gm->SpeedCamSpeedText.get() : nullptr;
}

void SetPanelText(const std::string& text) {
    if (Text* t = PanelText()) t->text = text;
}

GameObject* Panel() {
    GameplayManager* gm = GameplayManager::instance.get();
    return gm ? gm->SpeedCam.get() : nullptr;
}

void ShowPanel(bool on) {
    if (GameObject* p = Panel()) p->SetActive(on);
}

// The panel's flash; shown twice per sequence, it hides itself when its animation ends.
void ShowAnim(bool on) {
    GameObject* p = Panel();
    SpeedCamAnim* a = p ? p->GetComponent<SpeedCamAnim>() : nullptr;
    if (GameObject* flash = a ? a->anim.get() : nullptr) flash->SetActive(on);
}

}  // namespace

void SpeedCamTrigger::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other)) return;
    GameplayManager* gm = GameplayManager::instance.get();
    GameObject* car = gm ? gm->PlayerCar.get() : nullptr;
    Rigidbody* body = car ? car->GetComponent<Rigidbody>() : nullptr;
    if (!body || !speedCamera) return;
    // This limit is in m/s while currentSpeed and maxSpeed are in km/h: 7 m/s is 25.2 km/h.
    if (glm::length(body->velocity()) < kMinMeasuredSpeed) return;
    currentSpeed = gm->CalculateSpeed();
    // Equal counts as a pass: with maxSpeed 120, a measured 119 fails and 120 completes.
    if (currentSpeed < speedCamera->maxSpeed)
        SpeedCamFailed();
    else
        SpeedCamCompleted();
}

void SpeedCamTrigger::WriteSpeed() {
    SetPanelText("<color=yellow>" + std::to_string(currentSpeed) + "</color> KM/h");
}

void SpeedCamTrigger::SpeedCamCompleted() {
    WriteSpeed();
    StartCoroutine(CompleteAnimDelay());
}

void SpeedCamTrigger::SpeedCamFailed() {
    WriteSpeed();
    StartCoroutine(FailedAnimDelay());
}

Routine SpeedCamTrigger::CompleteAnimDelay() {
    // Switched off ahead of the first wait, so that another of the car's colliders, or a second
    // pass during the sequence, does not start another payout.
    if (Collider* volume = gameObject().GetComponent<Collider>()) volume->SetEnabled(false);
    if (SpeedCamera* cam = speedCamera.get())
        if (GameObject* sign = cam->cameraCanvas.get()) sign->SetActive(false);
    ShowPanel(true);
    co_await WaitForSeconds(1.0);
    ShowAnim(true);
    co_await WaitForSeconds(0.5);
    SetPanelText("<color=#00E536>COMPLETED</color>");
    co_await WaitForSeconds(1.0);
    ShowAnim(true);
    co_await WaitForSeconds(0.5);
    SetPanelText("<color=#00E536>Good Job!</color>");
    co_await WaitForSeconds(1.0);
    ShowAnim(false);
    // Fetched anew after the waits, since the camera may have gone in the meantime; without it
    // nothing is paid.
    SpeedCamera* cam = speedCamera.get();
    if (GameCenter* wallet = GameCenter::gameCenter.get(); wallet && cam)
        wallet->AddCash(cam->reward);
    ShowPanel(false);
    // Left until the reward has been read and the panel is down.
    if (cam) cam->gameObject().SetActive(false);
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(true);
}

// Keeps the same timing as CompleteAnimDelay (1 + 0.5 + 1 + 0.5 + 1 = 4 s) but leaves the
// collider, the sign and the wallet alone.
Routine SpeedCamTrigger::FailedAnimDelay() {
    ShowPanel(true);
    co_await WaitForSeconds(1.0);
    ShowAnim(true);
    co_await WaitForSeconds(0.5);
    SetPanelText("<color=#C30000>FAILED</color>");
    co_await WaitForSeconds(1.0);
    ShowAnim(true);
    co_await WaitForSeconds(0.5);
    SetPanelText("<color=#00E536>Try Again!</color>");
    co_await WaitForSeconds(1.0);
    ShowAnim(false);
    ShowPanel(false);
}

}  // namespace sc
