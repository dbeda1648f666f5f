// Measures every garage car in its own physics and writes the figures into the garage's CarStats:
//   build/dev/car_figures [ASSETS]      (then build/dev/scenefmt assets/scenes/Garage.json)
// Run it again after a car's tuning changes; the garage's test measures again and fails until then.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/vehicle/CarFigures.h"
#include "program/Game.h"

namespace {

// The first object of `tree` for which `match` holds, depth first.
template <class Match>
nlohmann::ordered_json* Find(nlohmann::ordered_json& tree, const Match& match) {
    if (match(tree)) return &tree;
    if (tree.contains("children"))
        for (auto& child : tree["children"])
            if (nlohmann::ordered_json* found = Find(child, match)) return found;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string assets = argc > 1 ? argv[1] : "assets";
    const std::string path = assets + "/scenes/Garage.json";
    std::ifstream in(path);
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(in, nullptr, false);
    if (scene.is_discarded()) {
        std::fprintf(stderr, "car_figures: %s does not parse\n", path.c_str());
        return 1;
    }
    // The cars are VehicleSelection's; the card is the Stats object of the car-selection screen,
    // which the scene wires (and gives the figures) through the screen's overrides.
    nlohmann::ordered_json* cars = nullptr;
    nlohmann::ordered_json* card = nullptr;
    for (auto& root : scene["objects"]) {
        if (nlohmann::ordered_json* o = Find(root, [](const nlohmann::ordered_json& j) {
                if (j.contains("components"))
                    for (const auto& c : j["components"])
                        if (c.value("type", "") == "VehicleSelection") return true;
                return false;
            }))
            for (auto& c : (*o)["components"])
                if (c.value("type", "") == "VehicleSelection") cars = &c["fields"]["Cars"];
        if (nlohmann::ordered_json* o = Find(root, [](const nlohmann::ordered_json& j) {
                return j.value("prefab", "") == "Garage/CarSelection";
            }))
            card = &(*o)["overrides"]["./Stats"]["CarStats"];
    }
    if (!cars || !card) {
        std::fprintf(stderr,
                     "car_figures: %s has no VehicleSelection cars or no Garage/CarSelection\n",
                     path.c_str());
        return 1;
    }
    const sc::Registry registry = sc::BuildRegistry();
    nlohmann::ordered_json top = nlohmann::ordered_json::array(), accel = top, circle = top;
    for (const auto& car : *cars) {
        // The garage's cars are the car prefabs of the same name ("Garage/Cars/Coupe").
        const std::string name =
            car.get<std::string>().substr(car.get<std::string>().rfind('/') + 1);
        std::string error;
        const auto f = sc::MeasureCar(registry, assets, "Cars/" + name, &error);
        if (!f) {
            std::fprintf(stderr, "car_figures: %s\n", error.c_str());
            return 1;
        }
        std::printf("%-10s %4.0f km/h  0-100 %.2f s  circle %.2f m\n", name.c_str(),
                    static_cast<double>(f->topSpeedKmh), static_cast<double>(f->zeroTo100Seconds),
                    static_cast<double>(f->turningCircleM));
        auto hundredths = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
        top.push_back(hundredths(f->topSpeedKmh));
        accel.push_back(hundredths(f->zeroTo100Seconds));
        circle.push_back(hundredths(f->turningCircleM));
    }
    (*card)["topSpeedKmh"] = top;
    (*card)["zeroTo100Seconds"] = accel;
    (*card)["turningCircleM"] = circle;
    std::ofstream(path) << scene.dump(2) << "\n";
    return 0;
}
