/*
 * Drives an AudioSource through whole engine frames on a silent backend and checks the gain and
 * playing state that come out. The fixture writes a small mixer file, loads it into Audio, and
 * builds one looping source at volume 0.8 in a group at 0.5. The tests then flip switches or
 * change fields, and tick the engine before reading a gain from the backend.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() {
        // The process id in the name keeps test processes that run side by side off each other's
        // file.
        std::filesystem::path mixer = std::filesystem::temp_directory_path() /
                                      ("mixer-" + std::to_string(::getpid()) + ".json");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // LoadMixer opens it.
        std::ofstream(mixer) << R"({"groups": {"Music": 0.5, "Driving": 1.0}})";
        std::string error;
        EXPECT_TRUE(sound.LoadMixer(mixer, &error)) << error;
        std::filesystem::remove(mixer);
        Scene& s = game.engine().CreateScene("A");
        GameObject& o = s.CreateRoot("Speaker");
        // While the object is inactive the new component does not awake, so its fields are filled
        // in before its life starts.
        o.SetActive(false);
        source = &o.AddComponent<AudioSource>();
        source->clip.path = "sounds/engine_loop.wav";
        source->loop = true;
        source->volume = 0.8f;
        source->outputAudioMixerGroup = "Music";
        o.SetActive(true);
    }
    // This body runs before the members are destroyed, so the engine is still there to be
    // unpaused.
    ~AudioSourceTest() override { Audio::SetPaused(game.engine(), false); }
    test::TestGame game;
    // Must stay declared after game: it is built from game's engine, and reverse destruction then
    // takes it down first.
    Audio sound{game.engine(), std::make_unique<audio::NullAudioBackend>(STUNTCITY_SOURCE_ASSETS)};
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, GainFollowsVolumeGroupAndMute) {
    source->Play();
    game.engine().Tick(1.0 / 60);
    ASSERT_TRUE(source->isPlaying());
    // Volume 0.8 times the Music group's 0.5 gives 0.4.
    EXPECT_NEAR(sound.backend().EffectiveGain(source->voice()), 0.8f * 0.5f, 1e-5);
    source->mute = true;
    game.engine().Tick(1.0 / 60);  // field changes apply at the end of the frame
    EXPECT_EQ(sound.backend().EffectiveGain(source->voice()), 0.0f);
    // Another group, found by name.
    source->mute = false;
    source->outputAudioMixerGroup = "Driving";
    source->Play();
    game.engine().Tick(1.0 / 60);
    EXPECT_TRUE(sound.HasGroup("Driving"));
    EXPECT_FALSE(sound.HasGroup("Nope"));
}

TEST_F(AudioSourceTest, GlobalPauseHoldsAndResumes) {
    source->Play();
    Audio::SetPaused(game.engine(), true);
    game.engine().Tick(1.0 / 60);
    EXPECT_TRUE(Audio::Paused(game.engine()));
    EXPECT_FALSE(source->isPlaying());
    Audio::SetPaused(game.engine(), false);
    game.engine().Tick(1.0 / 60);
    // No second Play is needed: the call made before the pause still counts.
    EXPECT_TRUE(source->isPlaying());
    // Deactivating the object stops its sound.
    source->gameObject().SetActive(false);
    // Checked without a tick in between, so the stop has to take effect inside SetActive.
    EXPECT_FALSE(source->isPlaying());
}

// A full-screen ad's hold, the game's pause and the player's volume are three switches: lifting
// one leaves the others as they were.
TEST_F(AudioSourceTest, AnAdsHoldThePauseAndTheVolumeCompose) {
    source->Play();
    sound.SetMasterVolume(0);  // muted
    sound.SetHeld(true);
    Audio::SetPaused(game.engine(), true);
    game.engine().Tick(1.0 / 60);
    EXPECT_FALSE(source->isPlaying());
    sound.SetHeld(false);
    game.engine().Tick(1.0 / 60);
    EXPECT_FALSE(source->isPlaying()) << "still the game's pause";
    Audio::SetPaused(game.engine(), false);
    sound.SetHeld(true);
    sound.SetMasterVolume(1);  // unmuted under the ad
    game.engine().Tick(1.0 / 60);
    EXPECT_FALSE(source->isPlaying()) << "still the ad's hold";
    sound.SetHeld(false);
    game.engine().Tick(1.0 / 60);
    ASSERT_TRUE(source->isPlaying());
    // Back at 0.4, so the master volume set during the hold was kept and applied.
    EXPECT_NEAR(sound.backend().EffectiveGain(source->voice()), 0.8f * 0.5f, 1e-5);
    sound.SetHeld(true);
    sound.SetMasterVolume(0);
    sound.SetHeld(false);
    game.engine().Tick(1.0 / 60);
    // A master volume of 0 silences the voice but leaves it playing.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(sound.backend().EffectiveGain(source->voice()), 0.0f) << "the mute outlives the ad";
}

TEST_F(AudioSourceTest, BadMixerNamesThePlaceAndKeepsTheGroups) {
    std::filesystem::path bad = std::filesystem::temp_directory_path() /
                                ("badmixer-" + std::to_string(::getpid()) + ".json");
    std::ofstream(bad) << R"({"groups": {"Music": "loud"}})";
    std::string error;
    EXPECT_FALSE(sound.LoadMixer(bad, &error));
    EXPECT_NE(error.find("at /groups/Music: expected a gain"), std::string::npos) << error;
    // The 0.5 comes from the fixture's mixer: a failed load must leave the earlier groups in
    // place.
    EXPECT_FLOAT_EQ(sound.GroupVolume("Music"), 0.5f);
    std::filesystem::remove(bad);
}

}  // namespace
}  // namespace sc
