/*
 * Checks how a car's own sounds are collected, routed to a mixer group, muted and brought back,
 * using a real car prefab over a null audio backend. The cases put a car in an empty scene, tick
 * the engine at 60 frames a second, then read the mixer's source list, the mute flags and the
 * backend's gain. The list fills about a fifth of a second after a car appears, so a case has to
 * run past that point before muting has any effect. With a garage browser in the scene the same
 * step leaves the sources muted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/vehicle/CarController.h"
#include "program/Game.h"
#include "props/CarAudioMixer.h"

namespace sc {
namespace {

// Stands in for the garage's car browser, which the mixer knows only by its registered name.
class GarageBrowserProbe : public Component {
  public:
    using Self = GarageBrowserProbe;
    static constexpr const char* kTypeName = "VehicleSelection";
    static void Reflect(TypeBuilder<GarageBrowserProbe>&) {}
};

// The game's registry and one garage probe, for this suite alone.
const Registry& RegistryWithGarage() {
    // Built on the first call and static, so the reference handed to an engine stays good after
    // the function returns.
    static Registry r = [] {
        Registry reg = BuildRegistry();
        reg.Add<GarageBrowserProbe>();
        return reg;
    }();
    return r;
}

class CarAudioMixerTest : public ::testing::Test {
  protected:
    CarAudioMixerTest() { Log::Clear(); }
    // Takes off any pause a case left on. The body runs before the members are destroyed, so the
    // engine and its audio still exist here.
    ~CarAudioMixerTest() override { Audio::SetPaused(engine, false); }
    Engine engine{RegistryWithGarage(), [] {
                      Engine::Options o;
                      o.assets = STUNTCITY_SOURCE_ASSETS;
                      o.seed = 9;
                      return o;
                  }()};
    Audio sound{engine, std::make_unique<audio::NullAudioBackend>(STUNTCITY_SOURCE_ASSETS)};
    Scene& scene = engine.CreateScene("Drive");

    GameObject& Car() {
        std::string error;
        GameObject* car = engine.Instantiate("Cars/Hatchback", scene, &error);
        EXPECT_NE(car, nullptr) << error;
        return *car;
    }
    static CarAudioMixer& Mixer(GameObject& car) { return *car.GetComponent<CarAudioMixer>(); }
    // Rounds to whole frames of 1/60 s: 0.12 s is 7.2 frames and runs 7.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    }
    // Asks the backend rather than the mute flag, so a mute is checked where it takes effect.
    float Gain(AudioSource& s) { return sound.backend().EffectiveGain(s.voice()); }
};

TEST_F(CarAudioMixerTest, TheCarsOwnSoundsAreRoutedToDrivingAfterAFifthOfASecond) {
    GameObject& car = Car();
    CarAudioMixer& mixer = Mixer(car);
    EXPECT_EQ(CarAudioMixer::instance, &mixer);
    ASSERT_EQ(mixer.group.size(), 1u);
    EXPECT_EQ(mixer.group[0], "Driving");
    // Nine frames leave the list empty; six more reach 0.25 s, so the two checks bracket the fifth
    // of a second.
    Run(0.15);
    EXPECT_TRUE(mixer.audioSource.empty());
    // Muting before the sources are found has nothing to act on.
    mixer.PauseCarAudio();
    Run(0.1);
    ASSERT_EQ(mixer.audioSource.size(), 3u);  // engine, tyres, boost
    for (auto& s : mixer.audioSource) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->outputAudioMixerGroup, "Driving");
        EXPECT_FALSE(s->mute);
        EXPECT_EQ(&s->gameObject().parent()->transform(), &car.transform());
    }
    AudioSource& engineSound = *car.Find("EngineSound")->GetComponent<AudioSource>();
    EXPECT_TRUE(engineSound.spatial);
    EXPECT_TRUE(engineSound.isPlaying());
    EXPECT_GT(Gain(engineSound), 0);
    // Put away and brought back (a respawn, the garage's browser): it sounds again.
    car.SetActive(false);
    Run(0.1);
    EXPECT_FALSE(engineSound.isPlaying());
    car.SetActive(true);
    Run(0.1);
    EXPECT_TRUE(engineSound.isPlaying());
}

TEST_F(CarAudioMixerTest, AMutedCarStaysMutedAcrossAPauseAndResume) {
    GameObject& car = Car();
    CarAudioMixer& mixer = Mixer(car);
    Run(0.3);
    AudioSource& engineSound = *car.Find("EngineSound")->GetComponent<AudioSource>();
    ASSERT_GT(Gain(engineSound), 0);
    mixer.PauseCarAudio();  // the level ended
    Run(0.1);
    EXPECT_EQ(Gain(engineSound), 0);
    EXPECT_TRUE(engineSound.isPlaying());  // silenced, not stopped
    Audio::SetPaused(engine, true);        // the pause menu, and back
    Run(0.1);
    Audio::SetPaused(engine, false);
    Run(0.1);
    // Pause and mute are separate states: lifting the pause must leave the mute on until
    // ResumeCarAudio.
    EXPECT_TRUE(engineSound.mute);
    EXPECT_EQ(Gain(engineSound), 0);
    mixer.ResumeCarAudio();  // the respawn
    Run(0.1);
    EXPECT_GT(Gain(engineSound), 0);
}

TEST_F(CarAudioMixerTest, CarsInTheGarageAreSilentAFifthOfASecondAfterTheyAppear) {
    GameObject& garage = scene.CreateRoot("Garage");
    garage.AddComponent<GarageBrowserProbe>();
    GameObject& a = Car();
    Run(0.1);
    GameObject& b = Car();  // shown later, as the browser moves on
    // Car a is now 6 + 7 = 13 frames old, about 0.22 s, and b only 7, about 0.12 s: the wait runs
    // from a car's own appearance, not from the scene's start.
    Run(0.12);
    EXPECT_EQ(Mixer(a).audioSource.size(), 3u);
    for (auto& s : Mixer(a).audioSource) EXPECT_TRUE(s->mute);
    EXPECT_TRUE(Mixer(b).audioSource.empty());
    Run(0.1);
    ASSERT_EQ(Mixer(b).audioSource.size(), 3u);
    for (auto& s : Mixer(b).audioSource) EXPECT_TRUE(s->mute);
}

}  // namespace
}  // namespace sc
