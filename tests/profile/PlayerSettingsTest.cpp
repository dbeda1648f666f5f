/*
 * Tests that player settings survive a save and load, and that bad stored values are replaced by
 * defaults without stopping the load. Save writes what differs from the defaults, and Load starts
 * from the defaults and applies what the store holds. Load adds one message to the problems list
 * for each value it refuses and leaves the store as it was. Key and pad bindings go through the
 * same path, with the extra rule that two actions may not share a key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/SaveStore.h"
#include "profile/PlayerSettings.h"

namespace sc {
namespace {

TEST(PlayerSettings, WhatIsSavedReadsBackAndDefaultsWriteNothing) {
    auto store = SaveStore::InMemory();
    PlayerSettings().Save(*store);
    EXPECT_TRUE(store->All().empty()) << "a new install stores no settings";

    PlayerSettings s;
    s.soundVolume = 35;
    s.engineVolume = 0;
    s.muted = true;
    s.steeringSensitivity = 70;
    s.autoThrottle = true;
    s.graphicsQuality = "low";
    s.showFps = false;
    s.fullscreen = true;
    s.cameraView = 2;
    // Throttle and brake swapped: each key is where the other's default was.
    ASSERT_TRUE(s.bindings.Bind(Action::Throttle, 0, ""));
    ASSERT_TRUE(s.bindings.Bind(Action::Brake, 0, "W"));
    ASSERT_TRUE(s.bindings.Bind(Action::Throttle, 0, "S"));
    // Slot 2 is the pad control, stored as PadPause; slots 0 and 1 are the keys stored under the
    // Key names without and with the Alt ending.
    ASSERT_TRUE(s.bindings.Bind(Action::Pause, 2, ""));
    s.Save(*store);
    EXPECT_EQ(store->ReadText("KeyThrottle"), "S");
    EXPECT_EQ(store->ReadText("PadPause"), "");
    EXPECT_FALSE(store->Contains("KeyThrottleAlt")) << "unchanged slots stay unstored";
    std::vector<std::string> problems;
    EXPECT_EQ(PlayerSettings::Load(*store, &problems), s);
    EXPECT_TRUE(problems.empty()) << problems.front();
    // ShowFps and CameraView read their one value straight from the store, without a full Load.
    EXPECT_FALSE(PlayerSettings::ShowFps(store.get()));
    EXPECT_EQ(PlayerSettings::CameraView(store.get()), 2);

    // Back to letting the renderer choose: the quality key goes.
    s.graphicsQuality.clear();
    // The earlier Save stored "low", so this one has to erase the key; merely skipping a default
    // value would bring "low" back at the next load.
    s.Save(*store);
    EXPECT_FALSE(store->Contains("GraphicsQuality"));
}

TEST(PlayerSettings, ABadStoredValueIsRefusedByNameAndItsDefaultKept) {
    struct Case {
        const char* key;
        SaveStore::Value stored;
        const char* message;
    };
    // The cases cover numbers out of range, the wrong type, unknown names and a clash. In the last
    // one "Up" is a valid key, but the throttle holds it by default, so stored bindings are
    // checked against defaults as well as against other stored ones.
    const Case cases[] = {
        {"SoundVolume", 250,
         "settings: SoundVolume holds 250, not a volume from 0 to 100; using 100"},
        {"EngineVolume", -1,
         "settings: EngineVolume holds -1, not a volume from 0 to 100; using 100"},
        {"SoundMuted", std::string("yes"),
         "settings: SoundMuted holds the text \"yes\", not 0 or 1; using 0"},
        {"SteeringSensitivity", 20,
         "settings: SteeringSensitivity holds 20, not a sensitivity from 50 to 150; using 100"},
        {"CameraView", 3, "settings: CameraView holds 3, not a view from 0 to 2; using 0"},
        {"ShowFps", 2, "settings: ShowFps holds 2, not 0 or 1; using 1"},
        {"GraphicsQuality", std::string("ultra"),
         "settings: GraphicsQuality holds the text \"ultra\", not \"low\" or \"high\"; the "
         "renderer chooses"},
        {"GraphicsQuality", 1,
         "settings: GraphicsQuality holds 1, not \"low\" or \"high\"; the renderer chooses"},
        {"KeyThrottle", std::string("Hyper"),
         "settings: KeyThrottle holds the text \"Hyper\", not the name of a key; using \"W\""},
        {"KeyBoost", 7, "settings: KeyBoost holds 7, not the name of a key; using \"Left Shift\""},
        {"PadBrake", std::string("W"),
         "settings: PadBrake holds the text \"W\", not the name of a pad control; using \"Left "
         "Trigger\""},
        {"KeyBrake", std::string("Up"),
         "settings: KeyBrake holds \"Up\", which THROTTLE has; using \"S\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto store = SaveStore::InMemory();
        // Writes the value with the type the case holds, so that a wrong type reaches Load as it
        // is.
        if (const auto* i = std::get_if<int32_t>(&c.stored))
            store->WriteInt(c.key, *i);
        else
            store->WriteText(c.key, std::get<std::string>(c.stored));
        std::vector<std::string> problems;
        // Equality with a default object shows that the refused value changed no other setting.
        EXPECT_EQ(PlayerSettings::Load(*store, &problems), PlayerSettings());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], c.message);
        EXPECT_EQ(store->All().at(c.key), c.stored) << "the stored value is left as it was";
    }
}

TEST(PlayerSettings, TwoStoredBindingsOfOneKeyKeepTheFirst) {
    auto store = SaveStore::InMemory();
    store->WriteText("KeyThrottle", "K");
    store->WriteText("KeyBrake", "K");
    // The brake's default is free, so the brake falls back on it; the steering's default is
    // taken by the throttle's stored key, so that slot is left empty.
    store->WriteText("KeyThrottleAlt", "Left");
    store->WriteText("KeySteerLeftAlt", "Left");
    std::vector<std::string> problems;
    const PlayerSettings s = PlayerSettings::Load(*store, &problems);
    // The throttle is settled before the brake and the steering, so it keeps both of its stored
    // keys.
    EXPECT_EQ(s.bindings.Get(Action::Throttle, 0), "K");
    EXPECT_EQ(s.bindings.Get(Action::Brake, 0), "S");
    EXPECT_EQ(s.bindings.Get(Action::Throttle, 1), "Left");
    EXPECT_EQ(s.bindings.Get(Action::SteerLeft, 1), "");
    // One message for each refused slot; the throttle's own keys raise none.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "settings: KeyBrake holds \"K\", which THROTTLE has; using \"S\"");
    EXPECT_EQ(problems[1],
              "settings: KeySteerLeftAlt holds \"Left\", which THROTTLE has; leaving it empty");
}

}  // namespace
}  // namespace sc
