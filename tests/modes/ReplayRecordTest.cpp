/*
 * Checks that a replay record survives its text form and that damaged text is refused. Sample
 * builds a repeatable record from a step count, and both tests start from it. One encodes, decodes
 * and compares field by field; the other spoils either the fields before encoding or the text
 * afterwards, then expects Decode to fail without touching its output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "modes/ReplayRecord.h"

namespace sc {
namespace {

ReplayRecord Sample(size_t steps) {
    ReplayRecord r;
    r.mode = "Parking";
    r.level = 3;
    r.car = 2;
    r.start = {{3, 0.55f, 0}, glm::angleAxis(0.3f, glm::vec3(0, 1, 0))};
    for (size_t i = 0; i < steps; ++i) {
        const float f = static_cast<float>(i);
        // The fmod values stay in [0, 1) and the sine within 0.999 of zero, so an unaltered sample
        // holds no input beyond full.
        r.steps.push_back({std::fmod(f * 0.37f, 1.0f), std::fmod(f * 0.11f, 1.0f),
                           std::sin(f) * 0.999f, i % 3 == 0, i % 5 == 0});
        // The last step gets a pose even off the regular spacing; the single condition keeps it
        // from being stored twice when both apply, as with one step.
        if (i % ReplayRecord::kPoseEvery == 0 || i + 1 == steps)
            r.poses.push_back({{f, 0.5f, -f}, glm::angleAxis(f * 0.01f, glm::vec3(0, 1, 0))});
    }
    r.finish = {steps * 1.0f, 0.5f, 2};
    return r;
}

TEST(ReplayRecordTest, EncodesAndDecodesEveryInputExactly) {
    for (size_t steps : {1u, 2u, 3u, 4u, 7u, 1000u}) {
        SCOPED_TRACE(steps);
        const ReplayRecord in = Sample(steps);
        ASSERT_EQ(in.poses.size(), ReplayRecord::PoseCount(steps));
        ReplayRecord out;
        std::string why;
        ASSERT_TRUE(ReplayRecord::Decode(in.Encode(), out, why)) << why;
        EXPECT_EQ(out.mode, in.mode);
        EXPECT_EQ(out.level, in.level);
        EXPECT_EQ(out.car, in.car);
        ASSERT_EQ(out.steps.size(), steps);
        for (size_t i = 0; i < steps; ++i) {
            // Bit for bit: a replay must give the car the very same numbers.
            EXPECT_EQ(std::memcmp(&out.steps[i].steer, &in.steps[i].steer, 4), 0);
            EXPECT_EQ(out.steps[i].throttle, in.steps[i].throttle);
            EXPECT_EQ(out.steps[i].brake, in.steps[i].brake);
            EXPECT_EQ(out.steps[i].boost, in.steps[i].boost);
            EXPECT_EQ(out.steps[i].handbrake, in.steps[i].handbrake);
        }
        EXPECT_EQ(out.finish, in.finish);
        // Between stored poses the ghost moves smoothly; at the ends it holds.
        EXPECT_EQ(out.PoseAt(0).position, in.poses.front().position);
        EXPECT_EQ(out.PoseAt(1e9).position, in.poses.back().position);
        // A stored pose has its step number as x, so a straight blend at step 1 must give 1.
        if (steps >= 4) {
            EXPECT_NEAR(out.PoseAt(1).position.x, 1.0f, 1e-4f);
        }
    }
}

TEST(ReplayRecordTest, RefusesDamagedRecordsWithAReason) {
    const std::string good = Sample(10).Encode();
    auto poke = [&](size_t at, char c) {
        std::string s = good;
        s[at] = c;
        return s;
    };
    ReplayRecord nan = Sample(4);
    nan.steps[2].steer = std::numeric_limits<float>::quiet_NaN();
    ReplayRecord wild = Sample(4);
    wild.steps[1].throttle = 2;
    // Four steps store poses at least for steps 0 and 3, so poses[1] exists.
    ReplayRecord flat = Sample(4);
    flat.poses[1].rotation = glm::quat(0, 0, 0, 0);
    ReplayRecord none = Sample(0);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another prefix", "run2:" + good.substr(5)},
        {"not base64", poke(20, '*')},
        {"cut short", good.substr(0, good.size() - 8)},
        {"one block more", good + "AAAA"},
        {"a step that is not a number", nan.Encode()},
        {"throttle beyond full", wild.Encode()},
        {"a rotation of zero length", flat.Encode()},
        {"no steps", none.Encode()},
        {"padding inside", poke(12, '=')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayRecord out;
        // The sample's level is 3, so 99 survives only if a refused Decode has not written its
        // level.
        out.level = 99;
        std::string why;
        EXPECT_FALSE(ReplayRecord::Decode(c.text, out, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(out.level, 99);  // left as it was
    }
}

}  // namespace
}  // namespace sc
