/*
 * Checks which object counts as the player's car behind a collider, for a hull under a root with
 * the tag and the body in different places. Each case builds its own small scene, asks
 * PlayerCarBehind and compares the name of the object it returns; IsPlayerCollider must agree with
 * it in every case.
 */
#include <gtest/gtest.h>

#include <string>

#include "modes/PlayerTag.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// Every trigger and hit asks the same question of a collider on a child of some root.
TEST(PlayerTag, TheCarBehindAColliderIsItsOwnTaggedObjectOrTheTaggedBodyItRides) {
    struct Case {
        const char* what;
        bool rootTagged, rootBody, hullTagged;
        const char* car;  // the object named, or "" for none
    };
    const Case cases[] = {
        {"a car: the tagged root's body carries an untagged hull", true, true, false, "Car"},
        {"a tagged collider on a plain root", false, false, true, "Hull"},
        {"a tagged root without a body claims no child", true, false, false, ""},
        {"an untagged body", false, true, false, ""},
    };
    for (const Case& c : cases) {
        test::TestGame game;
        Scene& scene = game.engine().CreateScene("T");
        GameObject& root = scene.CreateRoot("Car");
        if (c.rootTagged) root.tag = "Player";
        if (c.rootBody) root.AddComponent<Rigidbody>();
        GameObject& hull = root.AddChild("Hull");
        if (c.hullTagged) hull.tag = "Player";
        const Collider& collider = hull.AddComponent<BoxCollider>();
        GameObject* car = PlayerCarBehind(collider);
        // No car is read as an empty name, so a null result matches the empty entries of the
        // table.
        EXPECT_EQ(car ? car->name : "", c.car) << c.what;
        EXPECT_EQ(IsPlayerCollider(collider), car != nullptr) << c.what;
    }
}

}  // namespace
}  // namespace sc
