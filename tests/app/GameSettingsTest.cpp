/*
 * Checks GameSettings by what it leaves in three places: the gains of a silent mixer, the engine's
 * flags and key bindings, and the in-memory store. The fixture makes two voices at volume 1 in
 * different mixer groups, so a voice's gain is its group level times the stored settings. Stored
 * values have to be written before Wake, because the tests expect them to be in effect as soon as
 * it returns, with no frame run.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/GameSettings.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// The long-lived settings object in a tiny scene, with the silent mixer's bookkeeping to read.
class GameSettingsTest : public ::testing::Test {
  protected:
    GameSettingsTest() {
        std::filesystem::path mixer = std::filesystem::temp_directory_path() /
                                      ("mixer-settings-" + std::to_string(::getpid()) + ".json");
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before LoadMixer opens it.
        std::ofstream(mixer) << R"({"groups": {"Music": 0.5, "Driving": 0.9}})";
        EXPECT_TRUE(sound.LoadMixer(mixer));
        std::filesystem::remove(mixer);
        music = backend().CreateVoice("Music");
        engineVoice = backend().CreateVoice("Driving");
        backend().SetVolume(music, 1);
        backend().SetVolume(engineVoice, 1);
    }
    GameSettings& Wake() {
        GameObject& o = game.engine().CreateScene("A").CreateRoot("Settings");
        return o.AddComponent<GameSettings>();
    }
    audio::AudioBackend& backend() { return sound.backend(); }
    test::TestGame game;
    // Declared after `game`, so it is built on a live engine and destroyed before that engine.
    Audio sound{game.engine(), std::make_unique<audio::NullAudioBackend>(STUNTCITY_SOURCE_ASSETS)};
    audio::VoiceHandle music = -1, engineVoice = -1;
};

TEST_F(GameSettingsTest, MuteSilencesTheWholeMixerAndVolumesScaleIt) {
    game.store().WriteInt("SoundVolume", 50);
    game.store().WriteInt("EngineVolume", 20);
    GameSettings& g = Wake();
    EXPECT_NEAR(backend().EffectiveGain(music), 0.5f * 0.5f, 1e-5);
    // The group level, the engine slider and the master volume multiply: 0.9 * 0.2 * 0.5 = 0.09,
    // while music skips the 0.2 and gets 0.25.
    EXPECT_NEAR(backend().EffectiveGain(engineVoice), 0.9f * 0.2f * 0.5f, 1e-5)
        << "the engine and skid slider trims the cars' group alone";

    g.ToggleMute();
    EXPECT_EQ(backend().EffectiveGain(music), 0);
    EXPECT_EQ(backend().EffectiveGain(engineVoice), 0);
    EXPECT_EQ(game.store().ReadInt("SoundMuted"), 1);
    g.ToggleMute();
    EXPECT_NEAR(backend().EffectiveGain(music), 0.25f, 1e-5);
    EXPECT_EQ(game.store().ReadInt("SoundMuted"), 0);
}

TEST_F(GameSettingsTest, StoredSettingsTakeEffectWhenTheRunStartsAndABadOneIsLogged) {
    game.store().WriteText("KeyThrottle", "K");
    game.store().WriteText("GraphicsQuality", "high");
    game.store().WriteInt("Fullscreen", 1);
    game.store().WriteInt("SoundMuted", 7);
    Wake();
    Engine& e = game.engine();
    EXPECT_EQ(e.input.bindings.Get(Action::Throttle, 0), "K");
    EXPECT_EQ(e.graphicsQuality, Engine::GraphicsQuality::High);
    EXPECT_TRUE(e.fullscreen);
    EXPECT_GT(backend().EffectiveGain(music), 0) << "a bad mute flag keeps the sound on";
    EXPECT_TRUE(Log::Contains("settings: SoundMuted holds 7, not 0 or 1; using 0"));
    // The fallback to 0 applies to the running game only; the stored 7 is left alone.
    EXPECT_EQ(game.store().ReadInt("SoundMuted"), 7);

    // F11 at the window: the setting follows it and is stored.
    e.fullscreen = false;
    // One frame is enough for the component to notice the changed flag and write it.
    e.Tick(1.0 / 60);
    EXPECT_EQ(game.store().ReadInt("Fullscreen"), 0);
}

}  // namespace
}  // namespace sc
