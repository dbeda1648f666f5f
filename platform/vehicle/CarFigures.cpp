/*
 * Measures a car by driving it in a private engine at a fixed time step, on one flat ground plane.
 * Two runs follow each other, a launch and then a full-lock circle, each on a newly instantiated
 * car that has first settled with no input. The runs steer the car only through the engine's
 * driving input and read back its speed and pose after each tick. A run that cannot give a figure
 * ends the whole measurement with a reason.
 */
#include "platform/vehicle/CarFigures.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/CarController.h"

namespace sc {

namespace {

constexpr double kStep = 1.0 / 60;

// Adding 0.5 rounds to the nearest tick, so a quotient just under a whole number loses none: 1.5 s
// gives 90 ticks.
void Run(Engine& engine, double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5); i < n; ++i) engine.Tick(kStep);
}

}  // namespace

std::optional<CarFigures> MeasureCar(const Registry& registry, const std::filesystem::path& assets,
                                     const std::string& prefab, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<CarFigures> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    Engine::Options options;
    options.assets = assets;
    options.seed = 1;
    Engine engine(registry, options);
    Physics physics(engine);
    Scene& scene = engine.CreateScene("CarFigures");
    GameObject& ground = scene.CreateRoot("Ground");
    ground.transform().SetLocalScale({4000, 1, 4000});
    ground.AddComponent<ShapeCollider>().shape = geometry::Shape::Plane;

    // Each run starts from a fresh car settled on its wheels.
    CarController* car = nullptr;
    // Destroys the previous car, so pointers and references into it must be taken again after each
    // call. Clearing the input keeps the last run's throttle from driving the new car while it
    // settles.
    auto spawn = [&]() -> bool {
        std::string why;
        if (car) engine.Destroy(car->gameObject());
        GameObject* o = engine.Instantiate(prefab, scene, &why);
        car = o ? o->GetComponent<CarController>() : nullptr;
        if (!car) return false;
        o->transform().SetLocalPosition({0, 0.6f, 0});
        engine.input.driving = {};
        Run(engine, 1.5);
        return true;
    };
    if (!spawn()) return fail("\"" + prefab + "\" is not a car");

    CarFigures f;
    f.topSpeedKmh = car->maxSpeed;

    engine.input.driving = {1, 0, 0, false, false};
    int steps = 0;
    // The settling ticks are not counted. 372 ticks here make 6.2 s.
    while (car->ForwardSpeed() * 3.6f < 100) {
        if (++steps > 60 * 60) return fail("\"" + prefab + "\" does not reach 100 km/h");
        engine.Tick(kStep);
    }
    f.zeroTo100Seconds = static_cast<float>(steps * kStep);

    // Full lock at a walking pace: the path's length over the heading it turned through is the
    // circle's radius (at the car's middle).
    if (!spawn()) return fail("\"" + prefab + "\" is not a car");
    Transform& body = car->transform();
    auto yaw = [&body] { return std::atan2(body.forward().x, body.forward().z); };
    float arc = 0, turned = 0, lastYaw = 0;
    glm::vec3 last{0};
    // The first four seconds only bring the car into a steady circle; the position and heading are
    // still stored each tick, so the first measured step spans one tick.
    for (int i = 0; i < 60 * 8; ++i) {
        // Eases off past a walking pace so the circle is the steering's, not the tyres' slide.
        engine.input.driving = {car->ForwardSpeed() * 3.6f > 8 ? 0.0f : 0.3f, 0, 1, false, false};
        engine.Tick(kStep);
        const glm::vec3 at = body.position();
        if (i > 60 * 4) {
            arc += glm::length(glm::vec2(at.x - last.x, at.z - last.z));
            // The remainder keeps a step across the ±pi seam small: from 3.13 to -3.13 counts as
            // about +0.02, not -6.26.
            turned += std::remainder(yaw() - lastYaw, 2 * glm::pi<float>());
        }
        last = at;
        lastYaw = yaw();
    }
    // Also keeps the division below away from zero.
    if (std::abs(turned) < 0.5f) return fail("\"" + prefab + "\" does not turn at full lock");
    // An arc of 20 m over 4 radians is a radius of 5 m, so a circle 10 m across.
    f.turningCircleM = 2 * arc / std::abs(turned);
    return f;
}

}  // namespace sc
