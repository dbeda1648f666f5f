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

nlohmann::json* FindComponent(nlohmann::json& object, const std::string& type) {
    if (object.contains("components"))
        for (auto& c : object["components"])
            if (c.value("type", "") == type) return &c;
    if (object.contains("children"))
        for (auto& child : object["children"])
            if (nlohmann::json* found = FindComponent(child, type)) return found;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string assets = argc > 1 ? argv[1] : "assets";
    const std::string path = assets + "/scenes/Garage.json";
    std::ifstream in(path);
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (scene.is_discarded()) {
        std::fprintf(stderr, "car_figures: %s does not parse\n", path.c_str());
        return 1;
    }
    nlohmann::json* selection = nullptr;
    nlohmann::json* stats = nullptr;
    for (auto& root : scene["objects"]) {
        if (!selection) selection = FindComponent(root, "VehicleSelection");
        if (!stats) stats = FindComponent(root, "CarStats");
    }
    if (!selection || !stats) {
        std::fprintf(stderr, "car_figures: %s has no VehicleSelection or no CarStats\n",
                     path.c_str());
        return 1;
    }
    const sc::Registry registry = sc::BuildRegistry();
    nlohmann::json top = nlohmann::json::array(), accel = top, circle = top;
    for (const auto& car : (*selection)["fields"]["Cars"]) {
        // The garage's cars are the car prefabs of the same name ("Garage/Cars/Coupe").
        const std::string name = car.get<std::string>().substr(car.get<std::string>().rfind('/') + 1);
        std::string error;
        const auto f = sc::MeasureCar(registry, assets, "Cars/" + name, &error);
        if (!f) {
            std::fprintf(stderr, "car_figures: %s\n", error.c_str());
            return 1;
        }
        std::printf("%-10s %4.0f km/h  0-100 %.2f s  circle %.2f m\n", name.c_str(),
                    static_cast<double>(f->topSpeedKmh), static_cast<double>(f->zeroTo100Seconds),
                    static_cast<double>(f->turningCircleM));
        top.push_back(f->topSpeedKmh);
        accel.push_back(std::round(f->zeroTo100Seconds * 100) / 100);
        circle.push_back(std::round(f->turningCircleM * 100) / 100);
    }
    (*stats)["fields"]["topSpeedKmh"] = top;
    (*stats)["fields"]["zeroTo100Seconds"] = accel;
    (*stats)["fields"]["turningCircleM"] = circle;
    std::ofstream(path) << scene.dump(2) << "\n";
    return 0;
}
