// OpenAL Soft reads its settings once per process, at the first OpenAL call, so each scenario
// runs in a fresh copy of this binary: the copy sees STUNTCITY_AUDIO_CHILD during static
// initialisation, runs the scenario before gtest starts, and exits with its verdict.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Log.h"
#include "tests/audio/ToneWav.h"

extern char** environ;

namespace sc::audio {
namespace {

constexpr int kSkip = 77;  // the child could not use the wave driver
constexpr double kToneA = 440, kToneB = 1000;

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

int Fail(const char* why) {
    std::fprintf(stderr, "audio child: %s\n", why);
    return 1;
}

// Voice A keeps sounding; voice B is stopped before the pause and must stay stopped after it.
int WaveScenario(const std::filesystem::path& dir) {
    if (!WriteWav(dir / "a.wav", testing::Tone(kToneA, 1.0)).empty() ||
        !WriteWav(dir / "b.wav", testing::Tone(kToneB, 1.0)).empty())
        return Fail("cannot write the tones");
    auto backend = AudioBackend::CreateDefault(false, dir);
    if (!dynamic_cast<OpenAlBackend*>(backend.get())) return kSkip;
    AudioBackend& audio = *backend;
    const VoiceHandle a = audio.CreateVoice("sfx"), b = audio.CreateVoice("sfx");
    const ClipHandle clipA = audio.LoadClip("a.wav"), clipB = audio.LoadClip("b.wav");
    if (a == kNoHandle || b == kNoHandle || clipA == kNoHandle || clipB == kNoHandle)
        return Fail("setup failed");
    audio.Play(a, clipA, true);
    audio.Play(b, clipB, true);
    Sleep(0.4);
    if (!audio.IsPlaying(a) || !audio.IsPlaying(b)) return Fail("voices are not playing");
    audio.Stop(b);
    Sleep(0.3);
    audio.SetPaused(true);
    if (audio.IsPlaying(a)) return Fail("a voice plays while paused");
    Sleep(0.7);
    audio.SetPaused(false);
    if (!audio.IsPlaying(a) || audio.IsPlaying(b)) return Fail("the wrong voices resumed");
    Sleep(0.5);
    backend.reset();  // closing the device completes the file's header
    return 0;
}

int NoDeviceScenario(const std::filesystem::path& dir) {
    Log::SetEcho(false);
    auto backend = AudioBackend::CreateDefault(false, dir);
    if (!dynamic_cast<NullAudioBackend*>(backend.get())) return Fail("expected the silent backend");
    int lines = 0;
    for (const auto& l : Log::Lines()) lines += l == "sound: no audio device, running silent";
    return lines == 1 ? 0 : Fail("expected the no-device line once");
}

const int kChildRan = [] {
    const char* scenario = std::getenv("STUNTCITY_AUDIO_CHILD");
    if (!scenario) return 0;
    alarm(30);  // a wedged device must fail the test, not hang it
    const std::filesystem::path dir = std::getenv("STUNTCITY_AUDIO_DIR");
    const std::string name = scenario;
    std::fflush(nullptr);
    _exit(name == "wave" ? WaveScenario(dir) : name == "nodevice" ? NoDeviceScenario(dir) : 2);
}();

// Runs a scenario in a fresh process with `extraEnv` added; returns its exit code.
int RunChild(const std::string& scenario, const std::filesystem::path& dir,
             std::vector<std::string> extraEnv) {
    extraEnv.push_back("STUNTCITY_AUDIO_CHILD=" + scenario);
    extraEnv.push_back("STUNTCITY_AUDIO_DIR=" + dir.string());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("ALSOFT_", 0) != 0 && kv.rfind("STUNTCITY_AUDIO_", 0) != 0) env.push_back(kv);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=-*";
    char* argv[] = {self, filter, nullptr};

    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execve(self, argv, envp.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Goertzel power of one frequency, per sample.
double PowerAt(const std::vector<double>& x, size_t begin, size_t end, double hz, int rate) {
    const double k = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double s1 = 0, s2 = 0;
    for (size_t i = begin; i < end; ++i) {
        const double s0 = x[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double n = static_cast<double>(end - begin);
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / (n * n);
}

TEST(OpenAlBackend, WaveDriverHearsPlayingVoicesAndSilenceWhilePaused) {
    testing::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const auto out = dir.path / "out.wav";
    const auto conf = dir.path / "alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 22050\n"
                        << "[wave]\nfile = " << out.string() << "\n";

    const int code =
        RunChild("wave", dir.path, {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf.string()});
    if (code == kSkip) GTEST_SKIP() << "OpenAL Soft's wave driver opened no device here";
    ASSERT_EQ(code, 0) << "the child scenario failed (see its stderr)";

    const WavResult written = ReadWav(out);
    ASSERT_TRUE(written.ok()) << written.error;
    const Wav& w = written.wav;
    std::vector<double> mono(w.Frames());
    for (size_t f = 0; f < mono.size(); ++f) {
        double sum = 0;
        for (int c = 0; c < w.channels; ++c)
            sum += w.samples[f * static_cast<size_t>(w.channels) + static_cast<size_t>(c)];
        mono[f] = sum / w.channels / 32768.0;
    }

    // Loudness in 10 ms windows; find the longest quiet run between two loud stretches.
    const size_t win = static_cast<size_t>(w.sampleRate) / 100;
    std::vector<bool> loud;
    for (size_t at = 0; at + win <= mono.size(); at += win) {
        double e = 0;
        for (size_t i = at; i < at + win; ++i) e += mono[i] * mono[i];
        loud.push_back(std::sqrt(e / static_cast<double>(win)) > 0.02);
    }
    size_t first = 0;
    while (first < loud.size() && !loud[first]) ++first;
    size_t last = loud.size();
    while (last > first && !loud[last - 1]) --last;
    ASSERT_LT(first, last) << "the file holds no sound at all";
    size_t gapBegin = 0, gapLength = 0;
    for (size_t i = first; i < last;) {
        size_t j = i;
        while (j < last && !loud[j]) ++j;
        if (j - i > gapLength) {
            gapBegin = i;
            gapLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    // Paused for 0.7 s; allow for a mixer running late under a loaded machine.
    EXPECT_GE(gapLength, 30u) << "no silence while paused";
    EXPECT_LE(gapLength, 120u);

    // Before the pause both tones sounded; after it only the voice that was playing came back.
    const size_t before = first * win, pause = gapBegin * win, after = (gapBegin + gapLength) * win,
                 end = last * win;
    ASSERT_GT(pause - before, win * 20);
    ASSERT_GT(end - after, win * 20);
    const double bBefore = PowerAt(mono, before, before + win * 20, kToneB, w.sampleRate);
    const double aAfter = PowerAt(mono, after, end, kToneA, w.sampleRate);
    const double bAfter = PowerAt(mono, after, end, kToneB, w.sampleRate);
    EXPECT_GT(bBefore, 1e-4) << "the second voice was never heard";
    EXPECT_GT(aAfter, 1e-4) << "the playing voice did not resume";
    EXPECT_LT(bAfter, aAfter * 1e-3) << "a voice stopped before the pause came back";
}

TEST(OpenAlBackend, FallsBackToSilenceWhenNoDeviceOpens) {
    testing::TempDir dir;
    EXPECT_EQ(
        RunChild("nodevice", dir.path, {"ALSOFT_DRIVERS=no-such-driver", "ALSOFT_CONF=/dev/null"}),
        0);
}

TEST(OpenAlBackend, HeadlessNeverTouchesTheDevice) {
    Log::Clear();
    auto backend = AudioBackend::CreateDefault(true, {});
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(backend.get()), nullptr);
    EXPECT_FALSE(Log::Contains("sound:"));
}

}  // namespace
}  // namespace sc::audio
