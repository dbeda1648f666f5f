/*
 * Checks the silent backend's bookkeeping of clips, voices, one-shots and gains by stepping
 * simulated time instead of waiting. The fixture gives each test a fresh backend over a temporary
 * folder with a half-second and a two-second tone. Time moves through Run, which feeds Update in
 * 50 ms steps, so the checks are placed clear of the moment a clip ends.
 */
#include <gtest/gtest.h>

#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "tests/audio/ToneWav.h"

namespace sc::audio {
namespace {

class NullAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // WriteWav returns an empty string on success and the error text otherwise.
        ASSERT_EQ(WriteWav(dir.path / "half.wav", testing::Tone(440, 0.5)), "");
        ASSERT_EQ(WriteWav(dir.path / "two.wav", testing::Tone(220, 2.0)), "");
        half = audio.LoadClip("half.wav");
        two = audio.LoadClip("two.wav");
        ASSERT_NE(half, kNoHandle);
        ASSERT_NE(two, kNoHandle);
    }
    void Run(double seconds) {
        // The 1e-9 margin stops rounding in t from adding a step: Run(0.3) makes six updates, not
        // seven.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) audio.Update(0.05f);
    }

    // Declared before audio, which takes its path on construction; the folder is also removed
    // after the backend is gone.
    testing::TempDir dir;
    NullAudioBackend audio{dir.path};
    ClipHandle half = kNoHandle, two = kNoHandle;
};

TEST_F(NullAudio, ClipsAreCachedByPathAndFailuresLoggedOnce) {
    EXPECT_EQ(audio.LoadClip("half.wav"), half);
    EXPECT_FLOAT_EQ(audio.ClipLength(half), 0.5f);
    EXPECT_FLOAT_EQ(audio.ClipLength(kNoHandle), 0.0f);

    // The error is expected here, so it is kept off the console; clearing the log makes the count
    // below exact.
    Log::SetEcho(false);
    Log::Clear();
    EXPECT_EQ(audio.LoadClip("sounds/missing.wav"), kNoHandle);
    // The failure is remembered for the path, so the second request gives no second log line.
    EXPECT_EQ(audio.LoadClip("sounds/missing.wav"), kNoHandle);
    Log::SetEcho(true);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("sounds/missing.wav"), std::string::npos);
}

TEST_F(NullAudio, GlobalPauseResumesExactlyWhatWasSounding) {
    const VoiceHandle kept = audio.CreateVoice();
    const VoiceHandle stoppedBefore = audio.CreateVoice();
    const VoiceHandle stoppedDuring = audio.CreateVoice();
    const VoiceHandle startedDuring = audio.CreateVoice();
    const VoiceHandle idle = audio.CreateVoice();
    audio.Play(kept, two, false);
    audio.Play(stoppedBefore, two, true);
    audio.Play(stoppedDuring, two, true);
    audio.Stop(stoppedBefore);

    audio.SetPaused(true);
    audio.Stop(stoppedDuring);
    audio.Play(startedDuring, half, false);
    EXPECT_TRUE(audio.IsPaused());
    for (VoiceHandle v : {kept, stoppedBefore, stoppedDuring, startedDuring, idle})
        EXPECT_FALSE(audio.IsPlaying(v));

    // Time spent paused must not use up the clips.
    Run(5.0);
    audio.SetPaused(false);
    // kept does not loop and its clip lasts 2 s, so it could not have survived the 5 s if its
    // clock had run.
    EXPECT_TRUE(audio.IsPlaying(kept));
    EXPECT_TRUE(audio.IsPlaying(startedDuring));
    EXPECT_FALSE(audio.IsPlaying(stoppedBefore));
    EXPECT_FALSE(audio.IsPlaying(stoppedDuring));
    EXPECT_FALSE(audio.IsPlaying(idle));
    Run(1.0);
    // One second in, kept has about a second left, while the 0.5 s clip started under the pause
    // has run out.
    EXPECT_TRUE(audio.IsPlaying(kept));
    EXPECT_FALSE(audio.IsPlaying(startedDuring));
}

TEST_F(NullAudio, ClipsEndAfterTheirLengthScaledByPitchUnlessLooping) {
    const VoiceHandle once = audio.CreateVoice();
    const VoiceHandle fast = audio.CreateVoice();
    const VoiceHandle looped = audio.CreateVoice();
    // Pitch 2 halves the playing time: 0.5 s becomes 0.25 s, over before the first check at 0.3 s.
    // The voice at normal pitch lasts until between 0.3 s and 0.6 s.
    audio.SetPitch(fast, 2.0f);
    audio.Play(once, half, false);
    audio.Play(fast, half, false);
    audio.Play(looped, half, true);
    Run(0.3);
    EXPECT_TRUE(audio.IsPlaying(once));
    EXPECT_FALSE(audio.IsPlaying(fast));
    Run(0.3);
    EXPECT_FALSE(audio.IsPlaying(once));
    // A clip that runs out also lets go of the voice's current clip.
    EXPECT_EQ(audio.CurrentClip(once), kNoHandle);
    Run(3.0);
    EXPECT_TRUE(audio.IsPlaying(looped));
    EXPECT_EQ(audio.CurrentClip(looped), half);
}

TEST_F(NullAudio, OneShotsOverlapEndAfterTheirLengthAndStopWithTheirVoice) {
    const VoiceHandle car = audio.CreateVoice();
    audio.PlayOneShot(car, half);
    audio.PlayOneShot(car, two);
    // This overload takes a position instead of a voice, yet the sound shares the same pool and
    // count.
    audio.PlayOneShot(glm::vec3(1, 2, 3), half);
    EXPECT_TRUE(audio.IsPlaying(car));
    EXPECT_EQ(audio.ActiveOneShots(), 3u);
    Run(0.6);
    // After 0.6 s both half-second sounds are over and the two-second one remains.
    EXPECT_EQ(audio.ActiveOneShots(), 1u);
    // The voice was given no clip through Play; a running one-shot is enough to make it count as
    // playing.
    EXPECT_TRUE(audio.IsPlaying(car));
    audio.Stop(car);
    EXPECT_FALSE(audio.IsPlaying(car));
    EXPECT_EQ(audio.ActiveOneShots(), 0u);

    audio.PlayOneShot(car, half);
    Run(0.45);
    EXPECT_TRUE(audio.IsPlaying(car));
    Run(0.1);
    EXPECT_FALSE(audio.IsPlaying(car));

    // A full pool cuts the oldest rather than growing.
    for (size_t i = 0; i < NullAudioBackend::kOneShotSlots + 5; ++i) audio.PlayOneShot(car, half);
    // Five more were started than there are slots, and the count stays at the limit.
    EXPECT_EQ(audio.ActiveOneShots(), NullAudioBackend::kOneShotSlots);
}

TEST_F(NullAudio, EffectiveGainIsVolumeTimesGroupTimesMute) {
    const VoiceHandle music = audio.CreateVoice("music");
    const VoiceHandle sfx = audio.CreateVoice("sfx");
    const VoiceHandle ungrouped = audio.CreateVoice();
    audio.SetVolume(music, 0.5f);
    audio.SetGroupVolume("music", 0.4f);
    // 0.5 times 0.4 gives 0.2; sfx has neither value set, so both factors stand at 1.
    EXPECT_FLOAT_EQ(audio.EffectiveGain(music), 0.2f);
    EXPECT_FLOAT_EQ(audio.EffectiveGain(sfx), 1.0f);
    audio.SetMute(music, true);
    EXPECT_FLOAT_EQ(audio.EffectiveGain(music), 0.0f);
    audio.SetMute(music, false);
    EXPECT_FLOAT_EQ(audio.EffectiveGain(music), 0.2f);
    audio.SetGroupVolume("", 0.0f);  // the unnamed group is a group like any other
    EXPECT_FLOAT_EQ(audio.EffectiveGain(ungrouped), 0.0f);
    // A negative volume ends up as silence, not as a negative gain.
    audio.SetVolume(sfx, -3.0f);
    EXPECT_FLOAT_EQ(audio.EffectiveGain(sfx), 0.0f);
}

TEST_F(NullAudio, UnknownAndDestroyedHandlesAreIgnored) {
    const VoiceHandle v = audio.CreateVoice();
    audio.Play(v, two, true);
    audio.PlayOneShot(v, half);
    audio.DestroyVoice(v);
    // Destroying a voice ends its one-shots as well as its clip.
    EXPECT_EQ(audio.ActiveOneShots(), 0u);
    // Three kinds of bad handle: one already destroyed, the null handle, and a number not handed
    // out here.
    for (VoiceHandle bad : {v, kNoHandle, 999}) {
        audio.Play(bad, half, false);
        audio.PlayOneShot(bad, half);
        audio.SetVolume(bad, 1);
        audio.Stop(bad);
        audio.DestroyVoice(bad);
        EXPECT_FALSE(audio.IsPlaying(bad));
        EXPECT_FLOAT_EQ(audio.EffectiveGain(bad), 0.0f);
    }
    const VoiceHandle w = audio.CreateVoice();
    EXPECT_NE(w, v);  // handles are not reused, so a stale one cannot reach a new voice
    // The voice is valid this time but the clip is unknown, so nothing starts.
    audio.Play(w, 12345, false);
    EXPECT_FALSE(audio.IsPlaying(w));
    EXPECT_EQ(audio.ActiveOneShots(), 0u);
}

}  // namespace
}  // namespace sc::audio
