// A player drives the real city with the keyboard alone, as the program's loop runs it: the idle
// timer never asks while keys are down, it asks once after 20 s with no input, and every
// full-screen ad leaves the car where it was and as fast as it was.
//
// The suite drives 14 s with shorter timers. For the full check:
//   STUNTCITY_DRIVE_MINUTES=10 build/release/stuntcity-tests --gtest_filter='CityKeyboardDrive*'
// drives that long with the scene's own timers and prints the counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "modes/GameplayManager.h"
#include "platform/ads/AdsProvider.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiSystem.h"
#include "program/FrameDriver.h"
#include "services/AdsManager.h"
#include "services/GameplayAdTimer.h"
#include "services/TouchAdTimer.h"
#include "tests/app/RealGame.h"

namespace sc {
namespace {

// Keys only, as a player at the keyboard: round the downtown block clockwise in the right-hand
// lanes, steering with A and D toward a point 12 m ahead on the lane and keeping to about
// 50 km/h with W and S, slower into the corners.
class KeyboardDriver {
  public:
    void Drive(Engine& e, const GameObject& car, float kmh) {
        static const glm::vec2 corners[] = {{4, 4}, {4, 196}, {196, 196}, {196, 4}};
        const glm::vec3 p3 = car.transform().position(), f = car.transform().forward();
        const glm::vec2 p{p3.x, p3.z};
        auto segment = [&](int i) { return std::pair{corners[i % 4], corners[(i + 1) % 4]}; };
        auto [a, b] = segment(leg_);
        const float length = glm::length(b - a);
        const glm::vec2 dir = (b - a) / length;
        float along = glm::dot(p - a, dir);
        if (along > length - 4) {
            leg_ = (leg_ + 1) % 4;
            return Drive(e, car, kmh);
        }
        // The point 12 m ahead on the lane, round the corner when it is that near.
        const float reach = along + 12;
        const glm::vec2 target =
            reach <= length ? a + dir * reach
                            : b + glm::normalize(segment(leg_ + 1).second - b) * (reach - length);
        const glm::vec2 to = target - p;
        // Positive: the point lies to the right of the heading (+x is right of +z).
        const float off = std::atan2(f.z * to.x - f.x * to.y, f.x * to.x + f.z * to.y);
        const bool corner = length - along < 30;
        Set(e, "D", off > 0.05f);
        Set(e, "A", off < -0.05f);
        Set(e, "W", kmh < (corner ? 22 : 50));
        Set(e, "S", kmh > (corner ? 32 : 65));
    }
    void Release(Engine& e) {
        for (const char* k : {"W", "A", "S", "D"}) Set(e, k, false);
    }

  private:
    static void Set(Engine& e, const char* key, bool down) {
        e.input.SetKey(key, down);
        e.input.UpdateDrivingFromKeys(0, 0, 0, false, false);
    }
    int leg_ = 0;
};

class CityKeyboardDriveTest : public ::testing::Test, protected test::RealGame {
  protected:
    CityKeyboardDriveTest() {
        test::EnterScene(engine, "CityGameplay");
        AdsManager::instance->disableAds = false;
    }
    void Frame() {
        engine.input.BeginFrame();
        RunFrame(engine, ui, nullptr, 1.0 / 60);
    }

    Physics physics{engine};
    Audio audio{engine, std::make_unique<audio::NullAudioBackend>(STUNTCITY_SOURCE_ASSETS)};
    UiSystem ui{engine};
};

TEST_F(CityKeyboardDriveTest, KeysKeepTheIdleAdAwayAndEveryAdLeavesTheCarAsItWas) {
    const char* minutes = std::getenv("STUNTCITY_DRIVE_MINUTES");
    const bool full = minutes != nullptr;
    const double driveSeconds = full ? std::atof(minutes) * 60 : 14;
    auto* timer = GameplayManager::instance->gameObject().GetComponent<GameplayAdTimer>();
    ASSERT_NE(timer, nullptr);
    auto ads = AdsProvider::Of(engine);
    if (!full) {
        // Shorter than the scene's: the timer asks every 6.4 s instead of every 108.1 s, the idle
        // timer after 8 s instead of 20, two full-screen ads may come 3 s apart, every load fills.
        timer->minuteCount = 0;
        timer->secondCount = 7;
        timer->ShowAd();
        TouchAdTimer::instance->maxTimeWithoutTouch = 8;
        ads->settings().frequencyCapSeconds = 3;
        ads->settings().interstitial.fillRate = 1;
    }
    const double cap = ads->settings().frequencyCapSeconds;
    GameObject* notice = AdsManager::instance->adLoadingBG.get();
    ASSERT_NE(notice, nullptr);
    TouchAdTimer& idle = *TouchAdTimer::instance;
    GameObject& car = *GameplayManager::instance->PlayerCar;
    Rigidbody& body = *car.GetComponent<Rigidbody>();
    KeyboardDriver driver;

    glm::vec3 openedAt{}, openedVelocity{};
    bool covered = false, noticeUp = false;
    int timerRequests = 0, idleRequests = 0, notices = 0, shown = 0, keptStill = 0;
    double lastClose = -1e9, idleRequestAt = -1;
    float longestIdle = 0, fastest = 0, speedAtAds = 0;
    // One frame of the program's loop, and what it did.
    auto frame = [&] {
        const float idleBefore = idle.timeSinceLastTouch;
        const bool timerWasRunning =
            timer->_minCount != timer->minuteCount || timer->_secCount != timer->secondCount;
        Frame();
        // A request reloads the timer's counts.
        timerRequests += timerWasRunning && timer->_minCount == timer->minuteCount &&
                         timer->_secCount == timer->secondCount;
        const bool idleAsked =
            idleBefore > idle.maxTimeWithoutTouch - 0.1f && idle.timeSinceLastTouch < idleBefore;
        if (idleAsked) {
            ++idleRequests;
            idleRequestAt = engine.time.time;
        }
        notices += notice->activeSelf() && !noticeUp;
        noticeUp = notice->activeSelf();
        const bool nowCovered = ads->CoversGame();
        if (nowCovered && !covered) {
            openedAt = car.transform().position();
            openedVelocity = body.velocity();
            ++shown;
            speedAtAds += glm::length(openedVelocity) * 3.6f;
        }
        if (!nowCovered && covered) {
            lastClose = engine.time.unscaledTime;
            const bool same =
                car.transform().position() == openedAt && body.velocity() == openedVelocity;
            EXPECT_TRUE(same) << "ad " << shown;
            keptStill += same;
        }
        covered = nowCovered;
    };

    // On the keys, then on until the cap would let an ad through when the idle timer asks.
    const double idleMax = idle.maxTimeWithoutTouch;
    while (engine.time.time < driveSeconds || noticeUp || covered ||
           engine.time.unscaledTime - lastClose < cap - idleMax + 5) {
        const float kmh = glm::length(body.velocity()) * 3.6f;
        fastest = std::max(fastest, kmh);
        driver.Drive(engine, car, kmh);
        frame();
        longestIdle = std::max(longestIdle, idle.timeSinceLastTouch);
    }
    EXPECT_EQ(idleRequests, 0);
    EXPECT_LT(longestIdle, 2.0f);  // a frame with no key down is the odd one
    EXPECT_GT(fastest, 40.0f);     // it drove
    EXPECT_EQ(timerRequests, static_cast<int>(engine.time.time / (full ? 108.1 : 6.4)));
    if (!full) {
        EXPECT_EQ(shown, timerRequests);  // every load fills here, and the cap is short
    }
    const int shownDriving = shown;

    // Hands off, with the city's ad timer left out so that what asks is the idle timer: once,
    // its idle time (20 s in the scene) after the last key.
    timer->SetEnabled(false);
    driver.Release(engine);
    const double releasedAt = engine.time.time;
    const float idleAtRelease = idle.timeSinceLastTouch;  // the last frame may have had no key
    while (engine.time.time - releasedAt < idleMax + 1 || noticeUp || covered) frame();
    EXPECT_EQ(idleRequests, 1);
    EXPECT_NEAR(idleRequestAt - releasedAt + idleAtRelease, idleMax, 0.05);
    if (!full) {
        EXPECT_EQ(shown, shownDriving + 1);
    }
    EXPECT_EQ(keptStill, shown);
    std::printf(
        "city drive: %.0f s of game on the keys (top %.0f km/h, longest idle %.2f s): %d "
        "requests from the city's ad timer, %d from the idle timer %.2f s after the last key; %d "
        "notices, %d full-screen ads (%d while driving), %d of them leaving the car where and as "
        "fast as it was (%.0f km/h on average when they opened)\n",
        releasedAt, fastest, longestIdle, timerRequests, idleRequests,
        idleRequestAt - releasedAt + idleAtRelease, notices, shown, shownDriving, keptStill,
        shown ? speedAtAds / shown : 0.0f);
}

}  // namespace
}  // namespace sc
