/*
 * Shows one car's speed, gear and revs in a small panel. LateUpdate copies the car's state into
 * the public fields, and DrawUi paints from those, looking the car up again only for its redline
 * and to draw nothing when there is none.
 */
#include "platform/vehicle/Dashboard.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"

namespace sc {

// Without a set car, the first active one found is kept until a controllable one replaces it, so a
// car nobody controls can still be shown. Null when no car is active.
CarController* Dashboard::CurrentCar() const {
    if (CarController* c = car.get()) return c;
    CarController* any = nullptr;
    engine().ForEachActive<CarController>([&any](CarController& c) {
        if (!any || (c.canControl && !any->canControl)) any = &c;
    });
    return any;
}

void Dashboard::LateUpdate() {
    CarController* c = CurrentCar();
    Rigidbody* rb = c ? c->gameObject().GetComponent<Rigidbody>() : nullptr;
    // The length of the whole velocity, so reversing reads positive and falling counts too.
    KMH = rb ? glm::length(rb->velocity()) * 3.6f : 0.0f;
    RPM = c ? c->engineRPM : 0.0f;
    // A stopped engine shows N even while the car is reversing.
    gear = !c || !c->engineRunning ? "N" : c->reversing ? "R" : "D";
}

void Dashboard::DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) {
    if (!visible || !CurrentCar()) return;
    const float w = 230 * scale, h = 92 * scale;
    // At scale 1 in a 1280 by 720 rect at the origin, the panel starts at 525, 612.
    render::Rect panel{rect.x + (rect.w - w) / 2, rect.y + rect.h - h - 16 * scale, w, h};
    painter.FillRect(panel, {0.05f, 0.06f, 0.08f, 0.7f}, 10 * scale);
    render::Rect num{panel.x, panel.y + 4 * scale, panel.w * 0.62f, panel.h * 0.62f};
    painter.TextBold(num, std::to_string(static_cast<int>(std::lround(KMH))), 44 * scale,
                     {1, 1, 1, 1}, render::TextAlign::Right, render::TextVAlign::Middle);
    render::Rect unit{num.x + num.w + 6 * scale, num.y, panel.w * 0.3f, num.h};
    painter.Text(unit, "km/h\n" + gear, 18 * scale, {0.8f, 0.85f, 0.9f, 1}, render::TextAlign::Left,
                 render::TextVAlign::Middle);
    // Rev bar, red past 85 % of the redline.
    CarController* c = CurrentCar();
    // A redline of zero leaves the bar empty, and revs above the redline cannot push it past its
    // track. At 3500 of 7000 it fills half.
    float share = c->maxEngineRPM > 0 ? std::min(RPM / c->maxEngineRPM, 1.0f) : 0.0f;
    render::Rect bar{panel.x + 14 * scale, panel.y + panel.h - 24 * scale, panel.w - 28 * scale,
                     10 * scale};
    painter.FillRect(bar, {1, 1, 1, 0.15f}, 4 * scale);
    render::Rect fill = bar;
    fill.w *= share;
    painter.FillRect(fill,
                     share > 0.85f ? glm::vec4(0.95f, 0.25f, 0.2f, 1) : glm::vec4(0.3f, 0.8f, 1, 1),
                     4 * scale);
}

}  // namespace sc
