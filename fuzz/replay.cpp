// A level's best-run record as the save store hands it back (modes/ReplayRecord). The first byte
// picks the form: odd, the rest is the stored text as is; even, the rest is the record's bytes,
// written as a stored text would carry them, so the fuzzer reaches past the text's encoding.
// A record that decodes must hold only what a run can: inputs in range, a pose for every few
// steps, and it must encode to itself.
#include <cmath>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "modes/ReplayRecord.h"

namespace {

std::string AsStoredText(const uint8_t* data, size_t size) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "run1:";
    for (size_t i = 0; i < size; i += 3) {
        uint32_t v = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < size) v |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < size) v |= data[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < size ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < size ? alphabet[v & 63] : '=';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    if (size == 0) return 0;
    const std::string text = data[0] & 1
                                 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                 : AsStoredText(data + 1, size - 1);
    ReplayRecord r;
    std::string why;
    if (!ReplayRecord::Decode(text, r, why)) {
        if (why.empty()) fuzz::Fail("a refused record gave no reason");
        return 0;
    }
    if (r.steps.empty() || r.steps.size() > ReplayRecord::kMostSteps) fuzz::Fail("step count");
    if (r.poses.size() != ReplayRecord::PoseCount(r.steps.size())) fuzz::Fail("pose count");
    for (const auto& s : r.steps)
        if (!(s.throttle >= 0 && s.throttle <= 1 && s.brake >= 0 && s.brake <= 1 && s.steer >= -1 &&
              s.steer <= 1))
            fuzz::Fail("an input out of range");
    const double last = static_cast<double>(r.steps.size());
    for (double step : {-1.0, 0.0, 0.5, last / 3, last / 2 + 0.25, last - 1, last + 5}) {
        const ReplayRecord::Pose p = r.PoseAt(step);
        if (!std::isfinite(p.position.x + p.position.y + p.position.z) ||
            std::abs(glm::length(p.rotation) - 1) > 0.02f)
            fuzz::Fail("a ghost pose that is not one");
    }
    ReplayRecord again;
    if (!ReplayRecord::Decode(r.Encode(), again, why) || again.Encode() != r.Encode())
        fuzz::Fail("a decoded record does not encode to itself: " + why);
    return 0;
}
