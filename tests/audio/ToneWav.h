/*
 * Makes sine tones in memory and gives tests a temporary folder that cleans up after itself.
 */
#pragma once
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "platform/audio/Wav.h"

namespace sc::audio::testing {

inline Wav Tone(double hz, double seconds, int rate = 22050, int channels = 1,
                double amplitude = 0.4) {
    Wav w;
    w.sampleRate = rate;
    w.channels = channels;
    // The cast drops a part frame: 0.01 s at 22050 Hz is 220.5, so 220 frames.
    const auto frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i) {
        const double v =
            amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        // Channels are interleaved and carry the same value; the default amplitude peaks near
        // 13107.
        for (int c = 0; c < channels; ++c)
            w.samples.push_back(static_cast<int16_t>(std::lround(v * 32767)));
    }
    return w;
}

// A fresh folder under /tmp, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "stuntcity-audio-XXXXXX").string();
        // mkdtemp writes the final name into tmpl itself; if it fails, path stays empty.
        if (char* p = mkdtemp(tmpl.data())) path = p;
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing out of the destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // A copy would remove the same folder a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

}  // namespace sc::audio::testing
