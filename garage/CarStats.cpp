/*
 * Turns the selected car's figures into text and bar lengths, and paints them as a card. Update
 * rebuilds the strings and bars only when the selected index changes, and DrawUi paints whatever
 * Update left. An empty name means no card, and anything but three bars means the name alone.
 */
#include "garage/CarStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "garage/VehicleSelection.h"
#include "platform/core/GameObject.h"

namespace sc {

namespace {

// Where `v` stands between the worst and the best of `all`: 0.2 at the worst, 1 at the best.
float Bar(const std::vector<float>& all, float v, bool higherIsBetter) {
    // The list must not be empty, as both iterators are dereferenced; Update checks the index
    // against each list's size first. For speeds 200, 250 and 300, the car at 250 has share 0.5
    // and bar 0.6. For times 5, 6 and 9 s, where lower is better, the car at 6 has share 0.25 and
    // bar 0.8.
    const auto [lo, hi] = std::minmax_element(all.begin(), all.end());
    // Cars that are all equal each get a full bar, and the division below never meets zero.
    if (*hi - *lo < 1e-6f) return 1;
    const float share = (v - *lo) / (*hi - *lo);
    return 0.2f + 0.8f * (higherIsBetter ? share : 1 - share);
}

std::string Fixed(float v, int decimals, const char* unit) {
    char s[32];
    std::snprintf(s, sizeof s, "%.*f %s", decimals, static_cast<double>(v), unit);
    return s;
}

}  // namespace

void CarStats::Update() {
    const VehicleSelection* sel = selection.get();
    const int index = sel ? sel->carindex : -1;
    // A figure changed while the same car stays selected does not show until the index changes.
    if (index == shown_) return;
    shown_ = index;
    // Everything is cleared before the checks, so an early return cannot leave the last car's
    // figures on the card.
    carName.clear();
    topSpeed.clear();
    acceleration.clear();
    handling.clear();
    bars.clear();
    if (!sel || index < 0 || static_cast<size_t>(index) >= sel->Cars.size()) return;
    if (const GameObject* car = sel->Cars[static_cast<size_t>(index)].get()) carName = car->name;
    const auto i = static_cast<size_t>(index);
    // A car the figures do not cover shows its name alone.
    if (i >= topSpeedKmh.size() || i >= zeroTo100Seconds.size() || i >= turningCircleM.size())
        return;
    topSpeed = Fixed(topSpeedKmh[i], 0, "km/h");
    acceleration = Fixed(zeroTo100Seconds[i], 1, "s");
    handling = "circle " + Fixed(turningCircleM[i], 1, "m");
    bars = {Bar(topSpeedKmh, topSpeedKmh[i], true),
            Bar(zeroTo100Seconds, zeroTo100Seconds[i], false),
            Bar(turningCircleM, turningCircleM[i], false)};
}

void CarStats::DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) {
    if (carName.empty()) return;
    const glm::vec4 panel{0.08f, 0.11f, 0.18f, 0.86f}, white{1, 1, 1, 1},
        dim{0.72f, 0.78f, 0.88f, 1}, track{1, 1, 1, 0.14f}, fill{0.98f, 0.76f, 0.2f, 1};
    painter.FillRect(rect, panel, 14 * scale);
    const float pad = 16 * scale;
    painter.TextBold({rect.x + pad, rect.y + 8 * scale, rect.w - 2 * pad, 40 * scale}, carName,
                     30 * scale, white, render::TextAlign::Left, render::TextVAlign::Middle);
    if (bars.size() != 3) return;
    const char* labels[3] = {"TOP SPEED", "0-100 KM/H", "HANDLING"};
    const std::string* values[3] = {&topSpeed, &acceleration, &handling};
    for (int row = 0; row < 3; ++row) {
        // Offsets are in unscaled units, while `rect` is already in the painter's. Rows start at
        // 56, 102 and 148, and the last bar ends at 148 + 24 + 10 = 182, so the card needs at
        // least that height times `scale`.
        const float y = rect.y + (56 + row * 46) * scale;
        const render::Rect label{rect.x + pad, y, rect.w - 2 * pad, 20 * scale};
        painter.Text(label, labels[row], 16 * scale, dim, render::TextAlign::Left,
                     render::TextVAlign::Middle);
        painter.TextBold(label, *values[row], 17 * scale, white, render::TextAlign::Right,
                         render::TextVAlign::Middle);
        const render::Rect bar{rect.x + pad, y + 24 * scale, rect.w - 2 * pad, 10 * scale};
        painter.FillRect(bar, track, 5 * scale);
        // `bars` is a public, reflected field that others can set, so the clamp keeps the fill
        // inside its track.
        const float share = std::clamp(bars[static_cast<size_t>(row)], 0.0f, 1.0f);
        painter.FillRect({bar.x, bar.y, bar.w * share, bar.h}, fill, 5 * scale);
    }
}

}  // namespace sc
