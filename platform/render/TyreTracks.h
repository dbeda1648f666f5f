#pragma once
#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/RenderTypes.h"

namespace sc {

// A fixed number of things kept newest first: adding to a full ring replaces the oldest, so the
// memory never grows however long a car skids.
template <class T>
class Ring {
  public:
    explicit Ring(size_t capacity) : items_(capacity) {}
    void Add(const T& item) {
        if (items_.empty()) return;
        items_[next_] = item;
        next_ = (next_ + 1) % items_.size();
        count_ = std::min(count_ + 1, items_.size());
    }
    size_t size() const { return count_; }
    size_t capacity() const { return items_.size(); }
    // i = 0 is the newest.
    const T& operator[](size_t i) const {
        return items_[(next_ + items_.size() - 1 - i) % items_.size()];
    }
    T& operator[](size_t i) { return items_[(next_ + items_.size() - 1 - i) % items_.size()]; }
    void Clear() { count_ = next_ = 0; }

  private:
    std::vector<T> items_;
    size_t next_ = 0, count_ = 0;
};

// What a car's tyres leave behind, drawn at high quality: dark marks on the road where a tyre
// slides (strips joined from one point to the next, fading out over markSeconds) and puffs of
// smoke from a hard skid or a burnout (rising, spreading and thinning over smokeSeconds). The car
// controller makes one as a child of each car and says every frame what each wheel does; marks
// and puffs are kept in world space, in rings of kMarkSegments and kSmokePuffs.
class TyreTracks : public Component {
  public:
    static constexpr size_t kMarkSegments = 1024, kSmokePuffs = 64;
    static constexpr int kWheels = 4;

    float markSeconds = 30;     // a mark fades to nothing over this many game seconds
    float markWidth = 0.24f;    // m, the tread's width
    float markOpacity = 0.55f;  // of a mark left by a tyre sliding fully
    float smokeSeconds = 1.8f;  // a puff's life
    float smokePerSecond = 26;  // puffs a fully sliding wheel gives off

    // Wheel `wheel` touches the ground at `contact` (world), across the car along `side` (unit,
    // the car's right), with the road's normal `up`, sliding by `slide` (0 grips .. 1 slides
    // fully). A sliding tyre extends its mark; a gripping one ends it.
    void Tyre(int wheel, glm::vec3 contact, glm::vec3 side, glm::vec3 up, float slide);
    // A puff of smoke at `at`, drifting with `velocity` (m/s), at `amount` of full strength.
    void Puff(glm::vec3 at, glm::vec3 velocity, float amount);
    // Sends smoke from a wheel sliding by `slide` at `at` for `dt` seconds (none below a hard
    // skid).
    void SmokeFrom(int wheel, glm::vec3 at, glm::vec3 velocity, float slide, float dt);

    // The marks' and puffs' triangles as they look now; puffs face a camera with these axes.
    void AppendTriangles(std::vector<render::EffectVertex>& marks,
                         std::vector<render::EffectVertex>& smoke, glm::vec3 cameraRight,
                         glm::vec3 cameraUp) const;

    struct Segment {
        glm::vec3 fromLeft, fromRight, toLeft, toRight;
        float born = 0;      // game time
        float strength = 0;  // 0..1
    };
    struct Smoke {
        glm::vec3 position{0}, velocity{0};
        float born = 0, amount = 0;
    };
    const Ring<Segment>& marks() const { return marks_; }
    const Ring<Smoke>& puffs() const { return puffs_; }
    // A mark's opacity at game time `now` (fades linearly; 0 once markSeconds old).
    float MarkOpacity(const Segment& s, float now) const;

    void Update() override;

    SC_REFLECT(TyreTracks) {
        t.SC_FIELD(markSeconds)
            .SC_FIELD(markWidth)
            .SC_FIELD(markOpacity)
            .SC_FIELD(smokeSeconds)
            .SC_FIELD(smokePerSecond);
    }

  private:
    float Now() const;
    struct Trail {
        bool on = false;
        glm::vec3 left{0}, right{0};
        float smokeDue = 0;  // puffs owed, a fraction carried between frames
    };
    std::array<Trail, kWheels> trails_{};
    Ring<Segment> marks_{kMarkSegments};
    Ring<Smoke> puffs_{kSmokePuffs};
};

}  // namespace sc
