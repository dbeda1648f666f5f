// The screen's layers in the real city, a frame drawn for each pair: world, gameplay HUD, the
// mode's panels, toasts and notices, the loading screen, full-screen ads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/LoadingManager.h"
#include "modes/GameplayManager.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleSettings.h"
#include "services/AdsManager.h"
#include "services/SSTools.h"
#include "tests/app/RealGame.h"
#include "tests/ui/TextRecorder.h"

namespace sc {
namespace {

class ScreenLayersTest : public ::testing::Test, protected test::RealGame {
  protected:
    ScreenLayersTest() {
        test::EnterScene(engine, "CityGameplay");
        engine.FindComponent<VehicleSettings>()->mobileController = true;
        Frames(2);  // the sign's lettering finds its place over the sign ahead
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0 / 60);
    }
    test::TextRecorder Draw() {
        test::TextRecorder painter;
        ui.Draw(painter);
        return painter;
    }

    UiSystem ui{engine};
};

// What each layer puts up, how to take it down again, and a text only it draws.
struct Layer {
    const char* name;
    std::vector<std::string> marks;
    std::function<void(Engine&)> show, hide;
};

std::vector<Layer> Layers() {
    auto ads = [] { return AdsManager::instance.get(); };
    auto toast = std::make_shared<Ref<GameObject>>();
    return {
        // Always up in the city: the dashboard, the signs' lettering, the frame-rate label, the
        // touch pedals.
        {"HUD", {"km/h", "60 KM/h", "FPS:", "GAS"}, [](Engine&) {}, [](Engine&) {}},
        {"pause panel",
         {"PAUSED"},
         [](Engine&) { GameplayManager::instance->PauseBtn(); },
         [](Engine&) { GameplayManager::instance->ResumeBtn(); }},
        {"toast and ad notice",
         {"a toast", "Loading Ad"},
         [=](Engine& e) {
             toast->Reset(SSTools::ShowMessage(e, "a toast", SSTools::Position::top,
                                               SSTools::Time::threeSecond));
             ads()->adLoadingBG->SetActive(true);
         },
         [=](Engine& e) {
             if (GameObject* t = toast->get()) e.Destroy(*t);
             ads()->adLoadingBG->SetActive(false);
         }},
        {"loading screen",
         {"STUNT "},  // its title
         [](Engine&) { LoadingManager::instance->LoadingPanel->SetActive(true); },
         [](Engine&) { LoadingManager::instance->LoadingPanel->SetActive(false); }},
        {"full-screen ad",
         {"Sponsored"},
         [=](Engine&) {
             ads()->_interstitialAdObject->ForceReady(true);
             ads()->_interstitialAdObject->Present();
         },
         [=](Engine&) { ads()->_interstitialAdObject->Close(); }},
    };
}

TEST_F(ScreenLayersTest, EachLayerDrawsOverEveryLayerBelowIt) {
    const std::vector<Layer> layers = Layers();
    for (const Layer& l : layers) {
        SCOPED_TRACE(l.name);
        l.show(engine);
        Frames(1);
        const test::TextRecorder alone = Draw();
        for (const std::string& m : l.marks) EXPECT_GE(alone.IndexOf(m), 0) << m;
        l.hide(engine);
        Frames(1);
    }
    for (size_t lo = 0; lo < layers.size(); ++lo)
        for (size_t hi = lo + 1; hi < layers.size(); ++hi) {
            SCOPED_TRACE(std::string(layers[hi].name) + " over " + layers[lo].name);
            layers[lo].show(engine);
            layers[hi].show(engine);
            Frames(1);
            const test::TextRecorder frame = Draw();
            for (const std::string& top : layers[hi].marks) {
                const int upper = frame.IndexOf(top);
                ASSERT_GE(upper, 0) << top;
                for (const std::string& under : layers[lo].marks) {
                    const int lower = frame.IndexOf(under);
                    // The HUD steps aside under a panel. Everything else is drawn before what
                    // covers it, or not at all where an opaque layer above hides it whole (the
                    // loading screen); never after.
                    if (lo == 0 && hi == 1)
                        EXPECT_EQ(lower, -1) << under;
                    else
                        EXPECT_LT(lower, upper) << under << " under " << top;
                }
            }
            layers[hi].hide(engine);
            layers[lo].hide(engine);
            Frames(1);
        }
}

// The dashboard, the pedals, the pause button, the frame-rate label and the signs' lettering go
// while the pause panel is up and come back with the game.
TEST_F(ScreenLayersTest, TheHudStepsAsideWhileThePausePanelIsUp) {
    const std::vector<std::string> hud{"km/h", "60 KM/h", "Reward: 300$", "FPS:", "GAS", "II"};
    test::TextRecorder driving = Draw();
    for (const std::string& m : hud) EXPECT_GE(driving.IndexOf(m), 0) << m;
    GameplayManager::instance->PauseBtn();
    Frames(3);
    test::TextRecorder paused = Draw();
    EXPECT_GE(paused.IndexOf("PAUSED"), 0);
    for (const std::string& m : hud) EXPECT_EQ(paused.IndexOf(m), -1) << m;
    GameplayManager::instance->ResumeBtn();
    Frames(3);
    test::TextRecorder resumed = Draw();
    for (const std::string& m : hud) EXPECT_GE(resumed.IndexOf(m), 0) << m;
}

}  // namespace
}  // namespace sc
