// Synthesises the game's sounds into assets/sounds/ (or the folder given as the first argument).
// Everything is mono 16-bit at 22050 Hz: small files, and plenty for these sounds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Signal = std::vector<double>;

Signal Make(double seconds, const std::function<double(double t)>& f) {
    Signal s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = f(static_cast<double>(i) / kRate);
    return s;
}

// Deterministic white noise, so regenerating gives byte-identical files.
struct Noise {
    uint32_t state = 0x12345678u;
    double operator()() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

// One-pole low-pass with a cutoff that may change per sample.
struct LowPass {
    double y = 0;
    double operator()(double x, double cutoffHz) {
        const double a = 1.0 - std::exp(-kTau * cutoffHz / kRate);
        y += a * (x - y);
        return y;
    }
};

double Sine(double hz, double t) {
    return std::sin(kTau * hz * t);
}

// Attack-then-exponential-decay envelope.
double Pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// Short fades so one-shots start and end without a click.
void Fade(Signal& s, double in, double out) {
    const size_t ni = static_cast<size_t>(in * kRate), no = static_cast<size_t>(out * kRate);
    for (size_t i = 0; i < ni && i < s.size(); ++i) s[i] *= static_cast<double>(i) / ni;
    for (size_t i = 0; i < no && i < s.size(); ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / no;
}

bool Write(const std::filesystem::path& dir, const char* name, Signal s, double peak) {
    double top = 1e-9;
    for (double v : s) top = std::max(top, std::abs(v));
    sc::audio::Wav wav;
    wav.sampleRate = kRate;
    wav.channels = 1;
    wav.samples.reserve(s.size());
    for (double v : s)
        wav.samples.push_back(
            static_cast<int16_t>(std::lround(std::clamp(v / top * peak, -1.0, 1.0) * 32767.0)));
    const std::string error = sc::audio::WriteWav(dir / name, wav);
    if (!error.empty()) {
        std::fprintf(stderr, "gen_sounds: %s\n", error.c_str());
        return false;
    }
    std::printf("%s  %.2f s\n", (dir / name).string().c_str(), wav.Seconds());
    return true;
}

Signal Click() {
    Noise noise;
    return Make(0.04, [&](double t) {
        return (0.6 * Sine(2200, t) + 0.4 * noise() * std::exp(-t / 0.002)) *
               Pluck(t, 0.0005, 0.008);
    });
}

// Two low, slightly detuned square-ish pulses, darkened: reads as "no".
Signal Locked() {
    LowPass lp;
    Signal s = Make(0.34, [&](double t) {
        const bool on = t < 0.14 || (t > 0.18 && t < 0.32);
        const double sq = std::tanh(4.0 * Sine(110, t)) + 0.5 * std::tanh(4.0 * Sine(116.5, t));
        return lp(on ? sq : 0.0, 900);
    });
    Fade(s, 0.003, 0.02);
    return s;
}

// E6 then B6 with a few bell partials.
Signal Unlocked() {
    auto bell = [](double hz, double t) {
        return Pluck(t, 0.003, 0.35) * (Sine(hz, t) + 0.35 * Sine(2 * hz, t) +
                                        0.12 * Sine(3.01 * hz, t) * std::exp(-t / 0.08));
    };
    Signal s = Make(0.9, [&](double t) { return bell(1318.5, t) + bell(1975.5, t - 0.12); });
    Fade(s, 0.001, 0.1);
    return s;
}

// Exactly one second, and every component completes whole cycles in it, so the loop point is
// seamless at any pitch the car applies.
Signal EngineLoop() {
    return Make(1.0, [](double t) {
        double v = 0;
        const double amps[] = {1.0, 0.6, 0.45, 0.3, 0.18, 0.12, 0.07};
        for (int h = 1; h <= 7; ++h) v += amps[h - 1] * Sine(55.0 * h, t + 0.013 * h);
        const double firing = 0.8 + 0.2 * Sine(27, t);  // cylinder pulses
        return std::tanh(1.3 * v * firing);
    });
}

// Makes a loop of noise seamless: the last 0.1 s is cross-faded into the start and cut off, so
// the sample before the loop point runs on into the one after it.
void LoopSeam(Signal& s) {
    const size_t x = kRate / 10;
    for (size_t i = 0; i < x; ++i) {
        const double w = static_cast<double>(i) / static_cast<double>(x);
        s[i] = w * s[i] + (1 - w) * s[s.size() - x + i];
    }
    s.resize(s.size() - x);
}

// Tyre squeal: a wavering high tone over hissing rubber, 0.9 s.
Signal TyreSkid() {
    Noise noise;
    LowPass lp, hp;
    Signal s = Make(1.0, [&](double t) {
        const double squeal = Sine(1100, t) + 0.5 * Sine(1650 + 40 * Sine(6, t), t);
        const double n = noise();
        const double hiss = n - hp(n, 1500);
        return 0.6 * squeal * (0.8 + 0.2 * Sine(9, t)) + 0.7 * lp(hiss, 5000);
    });
    LoopSeam(s);
    return s;
}

// The boost: a turbine whine over a rushing low-passed roar, 0.9 s.
Signal Boost() {
    Noise noise;
    LowPass lp;
    Signal s = Make(1.0, [&](double t) {
        const double whine = Sine(2400, t) + 0.4 * Sine(3600, t) + 0.25 * Sine(1200, t);
        const double roar = lp(noise(), 700);
        return 0.35 * whine + 2.5 * roar + 0.4 * Sine(110, t);
    });
    LoopSeam(s);
    return s;
}

// Noise through a low-pass whose cutoff rises and falls with the loudness.
Signal Whoosh() {
    Noise noise;
    LowPass a, b;
    return Make(0.7, [&](double t) {
        const double shape = std::sin(std::numbers::pi * t / 0.7);
        const double env = shape * shape;
        const double cutoff = 300 + 2500 * env;
        return env * b(a(noise(), cutoff), cutoff);
    });
}

// B5 then E6 with a square-ish edge, the classic pickup.
Signal Coin() {
    Signal s = Make(0.42, [](double t) {
        const double hz = t < 0.07 ? 987.8 : 1318.5;
        const double tone = std::tanh(2.5 * Sine(hz, t));
        return tone * (t < 0.07 ? 1.0 : Pluck(t - 0.07, 0.001, 0.12));
    });
    Fade(s, 0.001, 0.03);
    return s;
}

// A low thump, a noise burst and some clanging metal partials.
Signal Crash() {
    Noise noise;
    LowPass lp;
    Signal s = Make(1.1, [&](double t) {
        const double thump =
            Sine(55 * (1.0 + 1.5 * std::exp(-t / 0.03)), t) * Pluck(t, 0.002, 0.12);
        const double burst = lp(noise(), 600 + 5000 * std::exp(-t / 0.1)) * Pluck(t, 0.001, 0.22);
        const double metal =
            (Sine(523, t) + Sine(811, t) + 0.7 * Sine(1397, t) + 0.5 * Sine(2113, t)) *
            Pluck(t, 0.002, 0.18) * 0.25;
        return 1.2 * thump + 1.6 * burst + metal;
    });
    Fade(s, 0.0005, 0.15);
    return s;
}

// Four soft chords, 2 s each, cross-faded with cos^2 windows that wrap around the 8 s loop. Note
// frequencies are rounded to 1/8 Hz so each completes whole cycles and the loop is seamless.
Signal MenuMusic() {
    constexpr double kLength = 8.0, kSlot = 2.0;
    auto loopHz = [](double hz) { return std::round(hz * 8.0) / 8.0; };
    const std::vector<std::vector<double>> chords = {
        {130.81, 261.63, 329.63, 392.00, 493.88},  // Cmaj7
        {110.00, 220.00, 261.63, 329.63, 392.00},  // Am7
        {87.31, 174.61, 220.00, 261.63, 329.63},   // Fmaj7
        {98.00, 196.00, 246.94, 293.66, 329.63},   // G6
    };
    return Make(kLength, [&](double t) {
        double v = 0;
        for (size_t k = 0; k < chords.size(); ++k) {
            const double centre = kSlot * static_cast<double>(k) + kSlot / 2;
            double d = std::fmod(std::abs(t - centre), kLength);
            d = std::min(d, kLength - d);
            if (d >= kSlot) continue;
            const double c = std::cos(std::numbers::pi * d / (2 * kSlot));
            const double w = c * c;
            for (size_t n = 0; n < chords[k].size(); ++n) {
                const double hz = loopHz(chords[k][n]);
                const double amp = n == 0 ? 0.8 : 0.5;
                // Two voices a quarter hertz apart give the slow chorus of a pad.
                v += w * amp * (Sine(hz, t) + 0.6 * Sine(hz + 0.25, t) + 0.15 * Sine(2 * hz, t));
            }
        }
        return v;
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path("assets/sounds");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "gen_sounds: cannot create %s: %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    bool ok = true;
    ok &= Write(dir, "click.wav", Click(), 0.7);
    ok &= Write(dir, "locked.wav", Locked(), 0.6);
    ok &= Write(dir, "unlocked.wav", Unlocked(), 0.7);
    ok &= Write(dir, "engine_loop.wav", EngineLoop(), 0.6);
    ok &= Write(dir, "whoosh.wav", Whoosh(), 0.6);
    ok &= Write(dir, "coin.wav", Coin(), 0.6);
    ok &= Write(dir, "crash.wav", Crash(), 0.85);
    ok &= Write(dir, "menu_music.wav", MenuMusic(), 0.45);
    ok &= Write(dir, "tyre_skid.wav", TyreSkid(), 0.5);
    ok &= Write(dir, "boost.wav", Boost(), 0.55);
    return ok ? 0 : 1;
}
