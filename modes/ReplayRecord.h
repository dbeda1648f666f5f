#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace sc {

// One finished run of a level: the inputs the car was given at every physics step, and the car's
// pose every few steps for drawing it as a ghost. Kept in the save store as text, so a record is
// outside input when read back: Decode checks every byte and refuses what does not fit.
struct ReplayRecord {
    struct Step {
        float throttle = 0, brake = 0, steer = 0;
        bool boost = false, handbrake = false;
    };
    struct Pose {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };

    static constexpr int kPoseEvery = 3;                  // steps between two ghost poses
    static constexpr uint32_t kMostSteps = 50 * 60 * 20;  // twenty minutes of physics steps

    std::string mode;  // "Parking", "Stunts"
    int level = 0;
    int car = 0;
    Pose start;
    // A digest of the level's solid pieces where the run was driven: a level rebuilt since
    // reads as another level.
    uint32_t layout = 0;
    std::vector<Step> steps;
    std::vector<Pose> poses;  // after step 0, kPoseEvery, 2 * kPoseEvery, ... and the last
    glm::vec3 finish{0};      // where the car stood when the level ended

    // The pose after step `step` (0-based), between the stored ones.
    Pose PoseAt(double step) const;

    std::string Encode() const;
    // False with `why` for anything but a record Encode wrote.
    static bool Decode(const std::string& text, ReplayRecord& out, std::string& why);
    // How many poses a record of `stepCount` steps holds.
    static size_t PoseCount(size_t stepCount);
};

}  // namespace sc
