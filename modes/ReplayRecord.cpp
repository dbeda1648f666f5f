/*
 * Turns a run record into one line of text and back. Encode lays the fields out as bytes through
 * Writer, then adds a prefix and base64; Decode undoes this through Reader and checks as it goes.
 * The layout lives only in the matching order of calls on both sides, so a field added to one must
 * be added to the other at the same place. PoseAt blends between the stored poses.
 */
#include "modes/ReplayRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace sc {

namespace {

constexpr const char* kPrefix = "run1:";
constexpr const char* kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four letters, and '=' fills a short last group. The single byte 1 splits into
// the 6-bit values 0 and 16, giving "AQ==".
std::string ToBase64(const std::vector<uint8_t>& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = static_cast<uint32_t>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<uint32_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

bool FromBase64(std::string_view in, std::vector<uint8_t>& out) {
    if (in.size() % 4 != 0) return false;
    std::array<int, 256> value;
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = i;
    out.clear();
    out.reserve(in.size() / 4 * 3);
    for (size_t i = 0; i < in.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(in[i + static_cast<size_t>(k)]);
            // Padding is taken only as the last one or two characters of the whole text. Elsewhere
            // '=' has the value -1 and fails, as does a letter after padding ("AB=C").
            if (c == '=' && i + 4 == in.size() && k >= 2) {
                v[k] = 0;
                ++pad;
            } else if (pad > 0 || value[c] < 0) {
                return false;
            } else {
                v[k] = value[c];
            }
        }
        const uint32_t n = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return true;
}

class Writer {
  public:
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    void U32(uint32_t v) {
        // Lowest byte first, whatever the machine: 0x01020304 goes out as 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int v) { U32(static_cast<uint32_t>(v)); }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Vec(glm::vec3 v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Quat(glm::quat q) {
        F32(q.w);
        F32(q.x);
        F32(q.y);
        F32(q.z);
    }
};

// Holds a reference, so the bytes must outlive it. Once ok is false it stays false and reads give
// 0 or the identity rotation, which lets Decode read several fields and test ok once.
class Reader {
  public:
    explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
    bool ok = true;
    size_t left() const { return b_.size() - at_; }
    uint8_t U8() {
        if (!Need(1)) return 0;
        return b_[at_++];
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b_[at_++]) << (8 * i);
        return v;
    }
    int I32() { return static_cast<int>(U32()); }
    // A finite float within `most` either way.
    float F32(float most) {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        // NaN compares false with everything, so the range test alone would let it through.
        if (!std::isfinite(f) || std::abs(f) > most) ok = false;
        return ok ? f : 0;
    }
    glm::vec3 Vec() {
        constexpr float kWorld = 1e5f;
        // Separate declarators are evaluated left to right, which keeps the reads in Writer's
        // order; as arguments of one call their order would be unspecified.
        const float x = F32(kWorld), y = F32(kWorld), z = F32(kWorld);
        return {x, y, z};
    }
    glm::quat Quat() {
        const float w = F32(1.01f), x = F32(1.01f), y = F32(1.01f), z = F32(1.01f);
        glm::quat q(w, x, y, z);
        // Each part may reach 1.01 to leave room for rounding; the length as a whole must still be
        // within 0.01 of 1.
        if (std::abs(glm::length(q) - 1) > 0.01f) ok = false;
        return ok ? q : glm::quat(1, 0, 0, 0);
    }

  private:
    bool Need(size_t n) {
        if (!ok || left() < n) ok = false;
        return ok;
    }
    const std::vector<uint8_t>& b_;
    size_t at_ = 0;
};

}  // namespace

size_t ReplayRecord::PoseCount(size_t stepCount) {
    if (stepCount == 0) return 0;
    // Step 0, every kPoseEvery-th, and the last when it falls between.
    const size_t every = (stepCount - 1) / kPoseEvery + 1;
    // 8 steps (0 to 7) keep 0, 3 and 6, and 7 % 3 = 1 adds step 7: four poses. With 7 steps, step
    // 6 is already the last, so three are enough.
    return every + ((stepCount - 1) % kPoseEvery != 0 ? 1 : 0);
}

ReplayRecord::Pose ReplayRecord::PoseAt(double step) const {
    if (poses.empty()) return start;
    if (step <= 0) return poses.front();
    const double last = static_cast<double>(steps.size() - 1);
    if (step >= last) return poses.back();
    const double slot = step / kPoseEvery;
    const size_t i = static_cast<size_t>(slot);
    if (i + 1 >= poses.size()) return poses.back();
    // The last pose may sit closer than kPoseEvery steps after the one before.
    const double from = static_cast<double>(i) * kPoseEvery;
    // With 8 steps the poses stand at 0, 3, 6 and 7: step 6.5 gives i = 2, to = 7 and t = 0.5,
    // where a fixed spacing would give 0.17.
    const double to = i + 2 == poses.size() ? last : from + kPoseEvery;
    const float t = static_cast<float>((step - from) / std::max(to - from, 1e-9));
    Pose p;
    p.position = glm::mix(poses[i].position, poses[i + 1].position, t);
    p.rotation = glm::slerp(poses[i].rotation, poses[i + 1].rotation, t);
    return p;
}

std::string ReplayRecord::Encode() const {
    Writer w;
    w.U8(static_cast<uint8_t>(std::min<size_t>(mode.size(), 64)));
    for (size_t i = 0; i < std::min<size_t>(mode.size(), 64); ++i)
        w.U8(static_cast<uint8_t>(mode[i]));
    w.I32(level);
    w.I32(car);
    w.Vec(start.position);
    w.Quat(start.rotation);
    w.Vec(finish);
    w.U32(layout);
    w.U32(static_cast<uint32_t>(steps.size()));
    for (const Step& s : steps) {
        w.F32(s.throttle);
        w.F32(s.brake);
        w.F32(s.steer);
        w.U8(static_cast<uint8_t>((s.boost ? 1 : 0) | (s.handbrake ? 2 : 0)));
    }
    // No pose count is written. Decode works it out from the step count, so poses must hold
    // PoseCount(steps.size()) entries or the text is refused on reading.
    for (const Pose& p : poses) {
        w.Vec(p.position);
        w.Quat(p.rotation);
    }
    return kPrefix + ToBase64(w.bytes);
}

bool ReplayRecord::Decode(const std::string& text, ReplayRecord& out, std::string& why) {
    const std::string_view prefix(kPrefix);
    if (text.compare(0, prefix.size(), prefix) != 0) {
        why = "not a run record (it does not start with \"run1:\")";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!FromBase64(std::string_view(text).substr(prefix.size()), bytes)) {
        why = "its text is not base64";
        return false;
    }
    Reader r(bytes);
    ReplayRecord rec;
    const uint8_t modeLength = r.U8();
    for (uint8_t i = 0; i < modeLength && r.ok; ++i) {
        const char c = static_cast<char>(r.U8());
        // Digits and spaces lie below 'A', so a mode name containing them would encode but not
        // decode.
        if (c < 'A' || c > 'z') r.ok = false;
        rec.mode += c;
    }
    rec.level = r.I32();
    rec.car = r.I32();
    rec.start.position = r.Vec();
    rec.start.rotation = r.Quat();
    rec.finish = r.Vec();
    rec.layout = r.U32();
    const uint32_t count = r.U32();
    if (!r.ok) {
        why = "its header is cut short or out of range";
        return false;
    }
    if (rec.level < 0 || rec.car < 0 || count == 0 || count > kMostSteps) {
        why = "its level, car or step count is out of range";
        return false;
    }
    constexpr size_t kStepBytes = 13, kPoseBytes = 28;
    const size_t poseCount = PoseCount(count);
    // Checked before either resize, so a wrong count cannot claim more memory than the text
    // accounts for. A step is three floats and a flag byte (13), a pose seven floats (28).
    if (r.left() != count * kStepBytes + poseCount * kPoseBytes) {
        why = "its length does not match its " + std::to_string(count) + " steps";
        return false;
    }
    rec.steps.resize(count);
    for (Step& s : rec.steps) {
        s.throttle = r.F32(1);
        s.brake = r.F32(1);
        s.steer = r.F32(1);
        const uint8_t flags = r.U8();
        // Encode sets only bits 0 and 1, so 3 is the highest valid value.
        if (flags > 3) r.ok = false;
        s.boost = flags & 1;
        s.handbrake = flags & 2;
        if (!r.ok) break;
    }
    // F32(1) accepts -1 to 1, which is right for steering; throttle and brake must also not be
    // negative.
    if (!r.ok || std::any_of(rec.steps.begin(), rec.steps.end(),
                             [](const Step& s) { return s.throttle < 0 || s.brake < 0; })) {
        why = "a step's input is out of range";
        return false;
    }
    rec.poses.resize(poseCount);
    for (Pose& p : rec.poses) {
        p.position = r.Vec();
        p.rotation = r.Quat();
        if (!r.ok) break;
    }
    if (!r.ok) {
        why = "a pose is out of range";
        return false;
    }
    // The caller's record changes only here, so a refused text leaves it as it was.
    out = std::move(rec);
    return true;
}

}  // namespace sc
