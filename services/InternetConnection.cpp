/*
 * Polls the network from a coroutine and shows or hides a blocking screen when the answer changes.
 * `isPaused` remembers which state is showing, so PauseGame and ResumeGame run once per change,
 * not every second.
 */
#include "services/InternetConnection.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "services/AdsManager.h"

namespace sc {

void InternetConnection::Start() {
    checkConnection = true;
    StartCoroutine(CheckInternetConnection());
}

Routine InternetConnection::CheckInternetConnection() {
    while (checkConnection) {
        // Waits first, so the first check comes a second after Start; real time keeps it running
        // while game time is stopped.
        co_await WaitForSecondsRealtime(1);
        if (IsInternetAvailable()) {
            if (isPaused) ResumeGame();
        } else if (!isPaused) {
            PauseGame();
        }
    }
}

bool InternetConnection::IsInternetAvailable() {
    Device* device = engine().device();
    return device ? device->networkReachable() : Device::NetworkReachable();
}

void InternetConnection::PauseGame() {
    if (internetScreen) internetScreen->SetActive(true);
    isPaused = true;
    // ResumeGame doesn't bring these banners back; they must be requested again.
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->HideAdaptiveBanner();
        ads->HideBanner();
        ads->HideCustomBanner();
    }
}

void InternetConnection::ResumeGame() {
    if (internetScreen) internetScreen->SetActive(false);
    isPaused = false;
}

void InternetConnection::ExitApp() {
    engine().Quit();
}

void InternetConnection::HiddenBtn() {
    if (++clickCounter >= 3) {
        checkConnection = false;
        ResumeGame();
    }
}

}  // namespace sc
