/*
 * Checks the garage's car card in two ways: its stored figures against a fresh physics measurement
 * of the cars, and its texts and bars against figures set by hand. Both tests work on the real
 * garage scene, browse with the selection's arrow functions, and tick the engine before reading
 * the card, which reads its figures again when the shown car changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/CarStats.h"
#include "garage/VehicleSelection.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/CarFigures.h"
#include "tests/TestRegistry.h"
#include "tests/app/RealGame.h"

namespace sc {
namespace {

// The garage's car card on the real scene, against the cars measured again in their physics.
class CarStatsTest : public ::testing::Test, protected test::RealGame {
  protected:
    CarStatsTest() {
        engine.LoadScene("Garage");
        engine.Tick(0);
    }
    CarStats& Card() { return *engine.Find("Canvas/CarSelection/Stats")->GetComponent<CarStats>(); }
};

TEST_F(CarStatsTest, EachCarsFiguresAreItsPhysicsAndTheFasterBarReaches100Sooner) {
    VehicleSelection& garage = *VehicleSelection::instance.get();
    CarStats& card = Card();
    struct Shown {
        std::string name;
        float accelerationBar;
        float measuredSeconds;
    };
    std::vector<Shown> shown;
    for (size_t i = 0; i < garage.Cars.size(); ++i) {
        // The first car is on display from the start, so the arrow is pressed from the second on.
        if (i) garage.RightBtnFun();
        engine.Tick(1.0 / 60);
        const std::string name = garage.Cars[i]->name;
        SCOPED_TRACE(name);
        ASSERT_EQ(card.carName, name);
        std::string error;
        const auto measured =
            MeasureCar(test::TestRegistry(), STUNTCITY_SOURCE_ASSETS, "Cars/" + name, &error);
        ASSERT_TRUE(measured) << error;
        // The stored figures are the physics' own (tools/car_figures writes them).
        ASSERT_LT(i, card.zeroTo100Seconds.size());
        EXPECT_NEAR(card.topSpeedKmh[i], measured->topSpeedKmh, 0.5f);
        EXPECT_NEAR(card.zeroTo100Seconds[i], measured->zeroTo100Seconds, 0.05f);
        EXPECT_NEAR(card.turningCircleM[i], measured->turningCircleM, 0.05f);
        ASSERT_EQ(card.bars.size(), 3u);
        shown.push_back({name, card.bars[1], measured->zeroTo100Seconds});
    }
    // The pairs are compared both ways round; the 1e-3 margin leaves out cars whose bars are
    // practically level.
    for (const Shown& a : shown)
        for (const Shown& b : shown) {
            if (a.accelerationBar > b.accelerationBar + 1e-3f) {
                EXPECT_LT(a.measuredSeconds, b.measuredSeconds) << a.name << " over " << b.name;
            }
        }
}

TEST_F(CarStatsTest, TheCardReadsTheShownCarAndACarWithoutFiguresShowsItsNameAlone) {
    VehicleSelection& garage = *VehicleSelection::instance.get();
    CarStats& card = Card();
    // Figures for two cars only. Car 0 has the higher top speed and the tighter circle but the
    // slower sprint, 6.24 s against 4.0 s, hence bars of 1, 0.2 and 1.
    card.topSpeedKmh = {350, 260};
    card.zeroTo100Seconds = {6.24f, 4.0f};
    card.turningCircleM = {10.04f, 12.0f};
    garage.RightBtnFun();  // a fresh pick makes the card read again
    engine.Tick(1.0 / 60);
    garage.LeftBtnFun();
    engine.Tick(1.0 / 60);
    EXPECT_EQ(card.carName, garage.Cars[0]->name);
    EXPECT_EQ(card.topSpeed, "350 km/h");
    EXPECT_EQ(card.acceleration, "6.2 s");
    EXPECT_EQ(card.handling, "circle 10.0 m");
    // Best of the cars fills the bar, worst fills a fifth.
    EXPECT_EQ(card.bars, (std::vector<float>{1.0f, 0.2f, 1.0f}));
    // Two steps right from car 0 reach car 2, past the end of the two-entry figures, so the bars
    // and the top speed text are empty while the name still shows.
    garage.RightBtnFun();
    garage.RightBtnFun();
    engine.Tick(1.0 / 60);
    EXPECT_EQ(card.carName, garage.Cars[2]->name);
    EXPECT_TRUE(card.bars.empty());
    EXPECT_EQ(card.topSpeed, "");
}

}  // namespace
}  // namespace sc
