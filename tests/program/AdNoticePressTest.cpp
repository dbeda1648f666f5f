// A player presses on while "Loading Ad..." is up in the real scenes: the press reaches the game
// with the pointer, as the program's loop routes it, and does what it does without the notice.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/LoadingManager.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiSystem.h"
#include "program/FrameDriver.h"
#include "services/AdsManager.h"
#include "tests/app/RealGame.h"

namespace sc {
namespace {

// One run of the game in a scene, played with the pointer.
struct Player : test::RealGame {
    explicit Player(const std::string& scene) { test::EnterScene(engine, scene); }
    void Frame() {
        RunFrame(engine, ui, nullptr, 1.0 / 60);
        engine.input.BeginFrame();
    }
    void Frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
    }
    // Down and up on the middle of the object where the UI drew it, one frame each, as a mouse
    // click lands.
    void Click(const std::string& path) {
        GameObject* o = engine.Find(path);
        ASSERT_NE(o, nullptr) << path;
        const std::optional<render::Rect> at = ui.RectOf(*o);
        ASSERT_TRUE(at) << path << " is not on screen";
        engine.input.pointer = {at->x + at->w / 2, at->y + at->h / 2};
        engine.input.SetButton(0, true);
        Frame();
        engine.input.SetButton(0, false);
        Frame();
    }

    Physics physics{engine};
    Audio audio{engine, std::make_unique<audio::NullAudioBackend>(STUNTCITY_SOURCE_ASSETS)};
    UiSystem ui{engine};
};

TEST(AdNoticePress, APressUnderTheNoticeIsNotLost) {
    struct Case {
        const char* scene;
        std::function<void(Player&)> before;  // up to the screen with the button
        const char* button;
        std::function<bool(Engine&)> done;  // what the press did
    } cases[] = {
        {"CityGameplay", [](Player&) {}, "Hud/PauseBtn",
         [](Engine& e) { return e.Find("Hud/PausePanel")->activeSelf() && e.time.timeScale == 0; }},
        {"MainMenu",
         [](Player& p) {
             p.store->WriteInt("StuntsLevelUnlocked_1", 1);
             p.Frames(0.5);
             p.Click("Canvas/DailyPanel/Box/Close");  // a new install's daily panel
             p.Click("Canvas/Modes/Carousel/Content/Stunts");
             p.Frames(0.5);
         },
         "Canvas/StuntLevels/Grid/Level1",
         [](Engine& e) {
             return e.store()->ReadInt("SelectedStuntLevel") == 1 &&
                    LoadingManager::instance->LoadingPanel->activeSelf();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Player p(c.scene);
        c.before(p);
        ASSERT_FALSE(c.done(p.engine));
        AdsManager& ads = *AdsManager::instance;
        ads.disableAds = false;
        ads._interstitialAdObject->ForceReady(true);
        ads.ShowInterstitialAd(true);
        p.Frames(0.5);
        ASSERT_TRUE(ads.adLoadingBG->activeSelf());
        ASSERT_FALSE(ads._interstitialAdObject->showing());
        p.Click(c.button);
        EXPECT_TRUE(c.done(p.engine)) << c.button;
    }
}

}  // namespace
}  // namespace sc
