/*
 * Reads and writes WAV files as 16-bit PCM samples. ReadWav loads the whole file into memory and
 * hands it to ParseWav, which walks the chunks: the fmt chunk goes through ReadFormat, and the
 * data chunk after it is turned into samples. Errors come back as text, with an empty string
 * meaning success. Writing goes through WriteWav, which checks the channels and rate before
 * EncodeWav builds the bytes. Numbers are put together byte by byte, so the machine's byte order
 * does not matter.
 */
#include "platform/audio/Wav.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace sc::audio {
namespace {

// The caller makes sure four bytes are there. Each goes through uint8_t first, since char may be
// signed and 0xFF would otherwise spread into the upper bits.
uint32_t Le32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

struct Format {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
};

constexpr uint16_t kPcm = 1;
constexpr uint16_t kExtensible = 0xFFFE;

// "" when the fmt chunk describes something we can play.
std::string ReadFormat(std::string_view c, Format& f) {
    if (c.size() < 16)
        return "fmt chunk too short (" + std::to_string(c.size()) + " bytes, need 16)";
    uint16_t tag = Le16(c, 0);
    if (tag == kExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (c.size() < 26) return "extensible fmt chunk too short";
        tag = Le16(c, 24);
    }
    if (tag != kPcm) return "unsupported encoding " + std::to_string(tag) + " (only PCM is read)";
    f.channels = Le16(c, 2);
    // A rate beyond the int range turns negative here and fails the range test below, which is why
    // that message prints the raw value.
    f.sampleRate = static_cast<int>(Le32(c, 4));
    f.bits = Le16(c, 14);
    const int blockAlign = Le16(c, 12);
    if (f.channels == 0) return "zero channels";
    if (f.channels > 2) return std::to_string(f.channels) + " channels (only mono and stereo)";
    if (f.sampleRate <= 0 || f.sampleRate > 384000)
        return "bad sample rate " + std::to_string(Le32(c, 4));
    if (f.bits != 8 && f.bits != 16) return std::to_string(f.bits) + "-bit samples (only 8 and 16)";
    // 16-bit stereo needs 2 * 16 / 8 = 4 bytes a frame. ParseWav steps through the data by that
    // size, so a header that disagrees would misplace the samples.
    if (blockAlign != f.channels * f.bits / 8)
        return "block align " + std::to_string(blockAlign) + " does not match " +
               std::to_string(f.channels) + " channel(s) of " + std::to_string(f.bits) + " bits";
    return {};
}

}  // namespace

WavResult ParseWav(std::string_view b, std::string_view name) {
    WavResult r;
    auto fail = [&](const std::string& what) {
        // Clears the audio so that a failed result carries none of it.
        r.wav = {};
        r.error = std::string(name) + ": " + what;
        return r;
    };
    if (b.size() < 12)
        return fail("truncated header (" + std::to_string(b.size()) + " bytes, not a WAV file)");
    if (b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return fail("not a WAV file (no RIFF/WAVE header)");

    std::optional<Format> format;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const uint64_t size = Le32(b, at + 4);
        at += 8;
        const uint64_t left = b.size() - at;
        if (id == "fmt ") {
            if (size > left) return fail("truncated fmt chunk");
            Format f;
            std::string e = ReadFormat(b.substr(at, size), f);
            if (!e.empty()) return fail(e);
            format = f;
        } else if (id == "data") {
            if (!format) return fail("data chunk comes before the fmt chunk");
            // Tested before the resize, so the memory taken depends on the file's real length and
            // not on what its header claims.
            if (size > left)
                return fail("truncated data (header says " + std::to_string(size) +
                            " bytes, file has " + std::to_string(left) + ")");
            const size_t bytesPerSample = static_cast<size_t>(format->bits / 8);
            const size_t frameBytes = bytesPerSample * static_cast<size_t>(format->channels);
            // 7 bytes of 16-bit stereo give 7 / 4 = 1 frame, and the last 3 bytes go unread.
            const size_t frames =
                static_cast<size_t>(size) / frameBytes;  // a partial last frame is dropped
            if (frames == 0) return fail("no samples");
            r.wav.channels = format->channels;
            r.wav.sampleRate = format->sampleRate;
            r.wav.samples.resize(frames * static_cast<size_t>(format->channels));
            for (size_t i = 0; i < r.wav.samples.size(); ++i) {
                const size_t p = at + i * bytesPerSample;
                // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
                // and 255 becomes 32512. 16-bit ones are already signed and keep their bits.
                r.wav.samples[i] =
                    bytesPerSample == 1
                        ? static_cast<int16_t>((static_cast<uint8_t>(b[p]) - 128) * 256)
                        : static_cast<int16_t>(Le16(b, p));
            }
            return r;
        }
        // Nothing can follow a chunk that runs past the end; the error below then says which chunk
        // was not found.
        if (size > left) break;
        // A chunk of 5 bytes moves on by 6.
        at += static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    return fail(format ? "no data chunk" : "no fmt chunk");
}

WavResult ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        WavResult r;
        r.error = file.string() + ": cannot open";
        return r;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        WavResult r;
        r.error = file.string() + ": read error";
        return r;
    }
    return ParseWav(bytes, file.string());
}

std::string EncodeWav(const Wav& wav) {
    const uint32_t dataBytes = static_cast<uint32_t>(wav.samples.size() * 2);
    const uint16_t channels = static_cast<uint16_t>(wav.channels);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // 36 is what follows this field besides the samples: 4 for WAVE, 8 + 16 for fmt and 8 for the
    // data header.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, kPcm);
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(wav.sampleRate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    Put32(out, static_cast<uint32_t>(wav.sampleRate) * channels * 2);
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (int16_t s : wav.samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

std::string WriteWav(const std::filesystem::path& file, const Wav& wav) {
    if (wav.channels < 1 || wav.channels > 2 || wav.sampleRate <= 0)
        return file.string() + ": refusing to write " + std::to_string(wav.channels) +
               " channel(s) at " + std::to_string(wav.sampleRate) + " Hz";
    const std::string bytes = EncodeWav(wav);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so a late write error shows up in the test below, as does a
    // failed open.
    out.close();
    if (!out) return file.string() + ": cannot write";
    return {};
}

}  // namespace sc::audio
