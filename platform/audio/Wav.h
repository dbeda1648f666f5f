#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sc::audio {

// Interleaved 16-bit PCM; 8-bit files are widened on reading.
struct Wav {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0;
    }
};

struct WavResult {
    Wav wav;
    std::string error;  // empty on success; names the file and what is wrong
    bool ok() const { return error.empty(); }
};

// PCM 8/16-bit, mono or stereo (plain or extensible header). Never throws.
WavResult ReadWav(const std::filesystem::path& file);
// `name` only labels the error messages.
WavResult ParseWav(std::string_view bytes, std::string_view name);

std::string EncodeWav(const Wav& wav);  // 16-bit PCM
// Returns "" or an error naming the file.
std::string WriteWav(const std::filesystem::path& file, const Wav& wav);

}  // namespace sc::audio
