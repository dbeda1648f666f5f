/*
 * Checks the WAV reader and writer, first on bytes built in memory and then on files. Chunk, Fmt
 * and Riff nest to spell out a file field by field, while Valid supplies an encoded file whose
 * header bytes can be patched or cut. A failed parse must return no samples and an error text that
 * starts with the name passed in, and the tests look for a fragment of that text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/Wav.h"
#include "tests/audio/ToneWav.h"

namespace sc::audio {
namespace {

using testing::Tone;

// WAV numbers are little-endian, low byte first: 0xFFFE is stored as FE FF.
void Put16(std::string& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}
// Low half first, so 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(std::string& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v & 0xFFFF));
    Put16(b, static_cast<uint16_t>(v >> 16));
}
// Overwrites two bytes in place and leaves the length alone; at + 1 must lie inside b.
void Set16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
// The size field counts the body without its pad byte: "abc" gives size 3 but takes 4 + 4 + 3 + 1
// = 12 bytes.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id;
    Put32(c, static_cast<uint32_t>(body.size()));
    c += body;
    if (body.size() % 2) c.push_back('\0');
    return c;
}
// Builds the 16-byte basic fmt body. The last three fields are derived or checked together: 44100
// Hz stereo at 16 bits gives 176400 bytes per second and 4 bytes per frame.
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, static_cast<uint16_t>(channels * bits / 8));
    Put16(f, bits);
    return f;
}
std::string Riff(const std::string& chunks) {
    std::string b = "RIFF";
    // The RIFF size covers the four letters of "WAVE" and the chunks, but not the eight bytes
    // before them.
    Put32(b, static_cast<uint32_t>(4 + chunks.size()));
    return b + "WAVE" + chunks;
}

// A valid 16-bit mono file: channels at byte 22, bits at 34, data size at 40.
std::string Valid() {
    return EncodeWav(Tone(440, 0.01));
}

TEST(Wav, RoundTripsMonoAndStereo) {
    for (int channels : {1, 2}) {
        const Wav in = Tone(440, 0.25, 22050, channels);
        const WavResult out = ParseWav(EncodeWav(in), "x.wav");
        ASSERT_TRUE(out.ok()) << out.error;
        EXPECT_EQ(out.wav.channels, channels);
        EXPECT_EQ(out.wav.sampleRate, 22050);
        // The samples are compared exactly, since 16-bit PCM stores them without loss.
        EXPECT_EQ(out.wav.samples, in.samples);
        // 0.25 s is 5512.5 frames, cut to 5512, so the length reads about 0.00002 s short.
        EXPECT_NEAR(out.wav.Seconds(), 0.25, 1e-4);
    }
}

TEST(Wav, Widens8BitAndSkipsOtherChunksWithPadding) {
    // An odd-sized LIST chunk before fmt must be skipped with its pad byte.
    const std::string bytes = Riff(Chunk("LIST", "abc") + Chunk("fmt ", Fmt(1, 1, 8000, 8)) +
                                   Chunk("data", std::string{'\x00', '\x80', '\xFF'}));
    const WavResult r = ParseWav(bytes, "u8.wav");
    ASSERT_TRUE(r.ok()) << r.error;
    // 8-bit WAV samples are unsigned with 128 as the middle: subtract 128 and multiply by 256, so
    // 0 gives -32768, 0x80 gives 0 and 0xFF gives 127 * 256 = 32512.
    EXPECT_EQ(r.wav.samples, (std::vector<int16_t>{-32768, 0, 32512}));
    EXPECT_EQ(r.wav.sampleRate, 8000);
}

TEST(Wav, ReadsExtensiblePcmHeader) {
    // What recorders (and OpenAL Soft's wave writer) produce: tag 0xFFFE, PCM sub-format GUID.
    std::string fmt = Fmt(0xFFFE, 2, 44100, 16);
    // The 22 bytes that follow are 2 for valid bits, 4 for the mask and 16 for the sub-format, of
    // which the first 2 hold the encoding.
    Put16(fmt, 22);  // extension size
    Put16(fmt, 16);  // valid bits
    Put32(fmt, 3);   // channel mask
    Put16(fmt, 1);   // sub-format: PCM
    // The length must be given: the literal begins with a zero byte and would otherwise end there.
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    std::string data;
    for (int16_t s : {100, -100, 200, -200}) Put16(data, static_cast<uint16_t>(s));
    const WavResult r = ParseWav(Riff(Chunk("fmt ", fmt) + Chunk("data", data)), "ext.wav");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.wav.channels, 2);
    // Four samples over two channels make two frames.
    EXPECT_EQ(r.wav.Frames(), 2u);
}

TEST(Wav, MalformedDataGivesAnErrorNamingFileAndFault) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    std::string zeroChannels = Valid();
    Set16(zeroChannels, 22, 0);
    std::string wideSamples = Valid();
    Set16(wideSamples, 34, 24);
    std::string fiveChannels = Valid();
    Set16(fiveChannels, 22, 5);
    std::string longData = Valid();
    // Claims 60000 data bytes where the file holds 440. Only the low half of the size is patched,
    // as the high half is already zero.
    Set16(longData, 40, 60000);
    // The cuts are chosen by offset: 10 bytes end inside the 12-byte RIFF header, and 30 end
    // inside the fmt body, which spans bytes 20 to 35.
    const Case cases[] = {
        {"empty", "", "truncated header"},
        {"truncated header", Valid().substr(0, 10), "truncated header"},
        {"wrong magic", "RIFX" + Valid().substr(4), "not a WAV file"},
        {"not WAVE", Valid().replace(8, 4, "AVI "), "not a WAV file"},
        {"zero channels", zeroChannels, "zero channels"},
        {"five channels", fiveChannels, "5 channels"},
        {"24-bit", wideSamples, "24-bit"},
        {"float", Riff(Chunk("fmt ", Fmt(3, 1, 22050, 16)) + Chunk("data", "ab")),
         "unsupported encoding 3"},
        {"truncated fmt", Valid().substr(0, 30), "truncated fmt"},
        {"fmt too short", Riff(Chunk("fmt ", "abcd")), "fmt chunk too short"},
        {"no fmt", Riff(Chunk("LIST", "ab")), "no fmt chunk"},
        {"no data", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16))), "no data chunk"},
        {"data before fmt", Riff(Chunk("data", "ab") + Chunk("fmt ", Fmt(1, 1, 22050, 16))),
         "before the fmt"},
        {"truncated data", longData, "truncated data"},
        {"empty data", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + Chunk("data", "")), "no samples"},
        {"zero rate", Riff(Chunk("fmt ", Fmt(1, 1, 0, 16)) + Chunk("data", "ab")),
         "bad sample rate"},
    };
    for (const Case& c : cases) {
        const WavResult r = ParseWav(c.bytes, "sounds/bad.wav");
        EXPECT_FALSE(r.ok()) << c.what;
        // Finding the text at position 0 makes this a test for a prefix.
        EXPECT_EQ(r.error.rfind("sounds/bad.wav: ", 0), 0u) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
        EXPECT_TRUE(r.wav.samples.empty()) << c.what;
    }
}

TEST(Wav, FileErrorsNameThePath) {
    testing::TempDir dir;
    EXPECT_NE(ReadWav(dir.path / "missing.wav").error.find("missing.wav: cannot open"),
              std::string::npos);

    const auto file = dir.path / "tone.wav";
    ASSERT_EQ(WriteWav(file, Tone(440, 0.1)), "");
    EXPECT_TRUE(ReadWav(file).ok());
    // WriteWav does not create missing parent folders; it reports the failure.
    EXPECT_NE(WriteWav(dir.path / "no" / "such" / "dir.wav", Tone(440, 0.1)).find("cannot write"),
              std::string::npos);
    // A default Wav has no samples, and writing it is turned down even though the path is good.
    EXPECT_NE(WriteWav(file, Wav{}).find("refusing"), std::string::npos);
}

}  // namespace
}  // namespace sc::audio
