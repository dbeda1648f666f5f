#pragma once
// A small free-drive scene for the city's gameplay tests: the hub with two cars (plain bodies
// tagged "Player", no gravity, so a test sets their speed), the HUD pop-ups and panels, the ads
// front end, the wallet, physics and a silent sound device that keeps its books.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "modes/GameplayManager.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "services/AdsManager.h"
#include "tests/app/TestGame.h"
#include "tests/services/AdsTestScene.h"

namespace sc::test {

inline std::string CityHub(const std::string& extraObjects = "") {
    const char* car = R"({"name": "%s", "active": false, "tag": "Player",
        "transform": {"position": [0, 1, -30]},
        "components": [{"type": "Rigidbody", "fields": {"mass": 1000, "useGravity": false}}],
        "children": [{"name": "Hull", "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 4]}}]}]})";
    auto named = [&](const char* name) {
        std::string s = car;
        s.replace(s.find("%s"), 2, name);
        return s;
    };
    return R"(,
      {"name": "Wallet", "components": [{"type": "GameCenter"}]},
      {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "FollowCamera"}]},
      {"name": "Dashboard", "components": [{"type": "Dashboard"}]},
      {"name": "Sfx", "components": [{"type": "AudioSource"}]},
      {"name": "Cars", "children": [)" +
           named("Car0") + ", " + named("Car1") + R"(]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "CashPopup", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
        {"name": "DiamondPopup", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
        {"name": "SpeedCam", "active": false,
         "components": [{"type": "SpeedCamAnim", "fields": {"icon": "./Icon", "anim": "./Anim"}}],
         "children": [{"name": "Icon", "active": false}, {"name": "Anim"},
                      {"name": "Text", "components": [{"type": "Text"}]}]},
        {"name": "Pause", "active": false}]},
      {"name": "City", "components": [{"type": "GameplayManager", "fields": {
        "dashboardInputs": "Dashboard", "Cars": ["Cars/Car0", "Cars/Car1"],
        "CashCollectedObject": "Hud/CashPopup", "CollectedCashText": "Hud/CashPopup/Text",
        "DiamondCollectedObject": "Hud/DiamondPopup", "CollectedDiamondText": "Hud/DiamondPopup/Text",
        "SpeedCam": "Hud/SpeedCam", "SpeedCamSpeedText": "Hud/SpeedCam/Text",
        "_pauseScreen": "Hud/Pause", "sfx_source": "Sfx", "CollectedObjectClip": "sounds/coin.wav",
        "followCamera": "Main Camera"}}]})" +
           extraObjects;
}

class CityTest : public ::testing::Test {
  protected:
    ~CityTest() override { Audio::SetPaused(game.engine(), false); }
    // Builds the hub scene with `extraObjects` (a leading comma included) and opens it; the
    // interstitial always answers ready and no cap keeps two showings apart.
    void Open(const std::string& extraObjects = "") {
        WriteAdsSettings(game.engine(), kQuickAds);
        // A new name each time: a scene file is read once per run.
        const std::string name = "City" + std::to_string(opened_++);
        game.WriteScene(name, AdsScene(false, "", CityHub(extraObjects)));
        game.Load(name);
        ads().disableAds = false;
        interstitial().ForceReady(true);
    }
    GameplayManager& hub() { return *GameplayManager::instance; }
    AdsManager& ads() { return *AdsManager::instance; }
    InterstitialAd& interstitial() { return *ads()._interstitialAdObject; }
    GameObject& Find(const std::string& path) {
        GameObject* o = game.engine().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    int Cash() { return game.store().ReadInt("CashValue"); }
    int Diamonds() { return game.store().ReadInt("DiamondValue"); }
    Rigidbody& CarBody() { return *hub().PlayerCar->GetComponent<Rigidbody>(); }
    size_t OneShots() {
        return static_cast<audio::NullAudioBackend&>(sound.backend()).ActiveOneShots();
    }

    int opened_ = 0;
    TestGame game;
    Physics physics{game.engine()};
    Audio sound{game.engine(), std::make_unique<audio::NullAudioBackend>(STUNTCITY_SOURCE_ASSETS)};
};

}  // namespace sc::test
