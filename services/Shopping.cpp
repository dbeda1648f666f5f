/*
 * Shows and hides the shop panel, which starts hidden, and publishes itself through instance.
 * HideShop plays the click itself; ShowShop makes no sound.
 */
#include "services/Shopping.h"

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"

namespace sc {

void Shopping::Start() {
    instance.Reset(this);
    if (Shop) Shop->SetActive(false);
}

void Shopping::ShowShop() {
    if (Shop) Shop->SetActive(true);
}

void Shopping::HideShop() {
    PlayButtonClick();
    if (Shop) Shop->SetActive(false);
}

void Shopping::PlayButtonClick() {
    if (AudioSource* click = gameObject().GetComponent<AudioSource>()) click->Play();
}

}  // namespace sc
