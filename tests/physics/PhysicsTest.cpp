/*
 * Drives the physics world through engine ticks and checks what comes out: resting positions,
 * event order, query results, drawn poses and body counts. The PhysicsTest fixture owns the game,
 * the physics world and a scene; its helpers build objects there and Steps advances time, while
 * Probe components record the events to compare. Tests that run through several cases build a new
 * scene for each one, so the same positions can be used again. Objects are set up first, then
 * stepped, then checked, since most effects appear with a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// Writes down the physics events its object hears.
class Probe : public Component {
  public:
    // Entries are in the order the callbacks ran, as "enter", "exit" or "hit" and the other
    // object's name, so comparing the whole log checks order and duplicates as well.
    std::vector<std::string> log;
    Collision lastHit;
    enum class Then { Nothing, DestroyOther, DeactivateOther } onEnter = Then::Nothing;
    void OnTriggerEnter(Collider& other) override {
        // Logged before the other object is removed, so that an exit caused by the removal itself
        // comes after its enter.
        log.push_back("enter " + other.gameObject().name);
        if (onEnter == Then::DestroyOther) engine().Destroy(other.gameObject());
        if (onEnter == Then::DeactivateOther) other.gameObject().SetActive(false);
    }
    void OnTriggerExit(Collider& other) override {
        log.push_back("exit " + other.gameObject().name);
    }
    void OnCollisionEnter(Collision& c) override {
        log.push_back("hit " + c.gameObject().name);
        lastHit = c;
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    test::TestGame game;
    // Built on the game's engine, so it is declared after game and destroyed before it. The scene
    // below comes later still, so physics is already there when objects are added.
    Physics physics{game.engine()};
    Scene& scene = game.engine().CreateScene("Physics");

    // A plane whose surface is at y = 0, so a 1 m box resting on it has its centre at y = 0.5.
    GameObject& Ground() {
        GameObject& g = scene.CreateRoot("Ground");
        g.transform().SetLocalScale({40, 1, 40});
        g.AddComponent<ShapeCollider>().shape = geometry::Shape::Plane;
        return g;
    }
    // Gives the object a Rigidbody and a collider of type C, both at default size and mass.
    // Without gravity it stays where it is put, which suits tests that have no ground.
    template <class C = BoxCollider>
    GameObject& Body(const std::string& name, glm::vec3 at, bool gravity = true) {
        GameObject& o = scene.CreateRoot(name);
        o.transform().SetLocalPosition(at);
        o.AddComponent<Rigidbody>().useGravity = gravity;
        o.AddComponent<C>();
        return o;
    }
    // Has no Rigidbody, so it is a static volume that moves only when its transform is set.
    GameObject& Trigger(const std::string& name, glm::vec3 at, glm::vec3 size) {
        GameObject& o = scene.CreateRoot(name);
        o.transform().SetLocalPosition(at);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return o;
    }
    // Each tick is one physics step long, so 50 steps are one second and Steps(1) shows what the
    // very next step does.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) game.engine().Tick(0.02);
    }
};

TEST_F(PhysicsTest, FallingShapesComeToRestOnTheGround) {
    struct Case {
        const char* name;
        geometry::Shape shape;
        float restY;
    };
    for (Case c :
         {Case{"box", geometry::Shape::Box, 0.5f}, Case{"sphere", geometry::Shape::Sphere, 0.5f},
          Case{"ramp", geometry::Shape::Ramp, 0.5f}, Case{"wedge", geometry::Shape::Wedge, 0.5f},
          Case{"cylinder", geometry::Shape::Cylinder, 0.5f}}) {
        SCOPED_TRACE(c.name);
        Scene& s = game.engine().CreateScene(c.name);
        GameObject& g = s.CreateRoot("Ground");
        g.transform().SetLocalScale({40, 1, 40});
        g.AddComponent<ShapeCollider>().shape = geometry::Shape::Plane;
        GameObject& o = s.CreateRoot(c.name);
        o.transform().SetLocalPosition({0, 3, 0});
        auto& rb = o.AddComponent<Rigidbody>();
        o.AddComponent<ShapeCollider>().shape = c.shape;
        // From y = 3 to 0.5 is a fall of 2.5 m, about 0.7 s; the 4 s run here leaves time for
        // bounces and rocking to die out.
        Steps(200);
        EXPECT_NEAR(o.transform().position().y, c.restY, 0.03f);
        EXPECT_NEAR(glm::length(rb.velocity()), 0, 0.05f);
        // Catches a shape that settles at the right height but has slid or rolled aside on the
        // way.
        EXPECT_NEAR(o.transform().position().x, 0, 0.05f);
    }
}

TEST_F(PhysicsTest, ScaleAndCentreShapeTheCollider) {
    Ground();
    GameObject& o = Body("Slab", {0, 4, 0});
    o.transform().SetLocalScale({2, 0.5f, 2});
    o.GetComponent<BoxCollider>()->size = {1, 2, 1};    // 1 m tall once scaled
    o.GetComponent<BoxCollider>()->center = {0, 1, 0};  // the box's bottom at the origin
    Steps(200);
    // The centre is scaled as well: 1 x 0.5 puts it 0.5 m above the origin, and half the scaled
    // height is also 0.5, so the origin itself ends up on the ground.
    EXPECT_NEAR(o.transform().position().y, 0.0f, 0.03f);
}

TEST_F(PhysicsTest, TriggerHearsEnterAndExitOnceAsABodyPassesThrough) {
    Ground();
    GameObject& gate = Trigger("Gate", {0, 1, 0}, {1, 2, 4});
    auto& gateProbe = gate.AddComponent<Probe>();
    GameObject& ball = Body<SphereCollider>("Ball", {-4, 1, 0}, false);
    auto& ballProbe = ball.AddComponent<Probe>();
    ball.GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    // The gate spans x from -0.5 to 0.5. At 5 m/s a ball of radius 0.5 touches it at x = -1 after
    // about 0.6 s and is clear at x = 1 after about 1 s, well within these 2 s.
    Steps(100);
    EXPECT_EQ(gateProbe.log, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballProbe.log, (std::vector<std::string>{"enter Gate", "exit Gate"}));
}

TEST_F(PhysicsTest, TriggerHearsExitWhenTheOtherGoesAway) {
    struct Case {
        const char* name;
        void (*leave)(Engine&, GameObject&);
    };
    for (Case c : {Case{"deactivated", [](Engine&, GameObject&o) { o.SetActive(false); }},
                   Case{"destroyed", [](Engine&e, GameObject&o) { e.Destroy(o); }},
                   Case{"collider disabled", [](Engine&, GameObject&o) {
                            o.GetComponent<Collider>()->SetEnabled(false);
                        }}}) {
        SCOPED_TRACE(c.name);
        game.engine().CreateScene(c.name);
        Scene& s = *game.engine().activeScene();
        GameObject& zone = s.CreateRoot("Zone");
        auto& box = zone.AddComponent<BoxCollider>();
        box.size = {4, 4, 4};
        box.isTrigger = true;
        auto& probe = zone.AddComponent<Probe>();
        GameObject& car = s.CreateRoot("Car");
        // With no gravity the car stays inside the zone by itself, so an exit can only come from
        // c.leave.
        car.AddComponent<Rigidbody>().useGravity = false;
        car.AddComponent<BoxCollider>();
        Steps(3);
        ASSERT_EQ(probe.log, std::vector<std::string>{"enter Car"});
        c.leave(game.engine(), car);
        Steps(3);
        // The probe reads the other object's name when the exit arrives, so even a destroyed car
        // has to be readable until its exit has been delivered.
        EXPECT_EQ(probe.log, (std::vector<std::string>{"enter Car", "exit Car"}));
    }
}

// A body moved from code (a respawn, a restart, a road recovery) leaves the volumes it is no
// longer in and enters the ones it is now in, on the very next step, however it is moved: as a
// dynamic body, while frozen kinematic, or across the switch between the two.
TEST_F(PhysicsTest, ATeleportLeavesAndEntersVolumesOnTheNextStep) {
    using Log = std::vector<std::string>;
    auto volumes = [](const Log& log) {  // the landings are beside the point
        Log out;
        for (const std::string& e : log)
            if (e.rfind("hit ", 0) != 0) out.push_back(e);
        return out;
    };
    // The volumes built below are 10 m wide and span y from 0 to 4. A reaches from x = -5 to 5 and
    // B from 25 to 35, so no position lies in both, and above is clear of both.
    const glm::vec3 inA{0, 0.5f, 0}, inB{30, 0.5f, 0}, above{0, 20, 0};
    struct Move {
        std::vector<glm::vec3> to;  // set one after the other before the step
        // Left empty, the body stays dynamic or kinematic as it was.
        std::optional<bool> frozen;
        int steps = 1;
        // What is expected during this move alone, as the log is cleared before each one.
        Log heard;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
    };
    // In the first case the box falls from y = 20 and its underside meets the top of A after 15.5
    // m, about 1.8 s, so 150 steps are enough. The last case ends 1 m from its start, still inside
    // A, so nothing may be heard: only where the body is when the step runs counts, not the places
    // it was set to in between.
    const Case cases[] = {
        {"out, then dropped back in", {{{above}, {}, 1, {"exit A"}}, {{}, {}, 150, {"enter A"}}}},
        {"straight from one volume into another",
         {{{inB}, {}, 1, {"exit A", "enter B"}}, {{inA}, {}, 1, {"exit B", "enter A"}}}},
        {"frozen and released where it is", {{{}, true, 5, {}}, {{}, false, 5, {}}}},
        {"moved while frozen",
         {{{}, true, 1, {}},
          {{above}, {}, 1, {"exit A"}},
          {{inB}, {}, 1, {"enter B"}},
          {{inA}, false, 1, {"exit B", "enter A"}}}},
        {"out and back before a step", {{{above, inA + glm::vec3(1, 0, 0)}, {}, 1, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene& s = game.engine().CreateScene(c.name);
        GameObject& ground = s.CreateRoot("Ground");
        ground.transform().SetLocalScale({100, 1, 100});
        ground.AddComponent<ShapeCollider>().shape = geometry::Shape::Plane;
        for (auto [name, at] : {std::pair{"A", inA}, std::pair{"B", inB}}) {
            GameObject& v = s.CreateRoot(name);
            v.transform().SetLocalPosition(at + glm::vec3(0, 1.5f, 0));
            auto& box = v.AddComponent<BoxCollider>();
            box.size = {10, 4, 10};
            box.isTrigger = true;
        }
        GameObject& box = s.CreateRoot("Box");
        box.transform().SetLocalPosition(inA);
        auto& body = box.AddComponent<Rigidbody>();
        box.AddComponent<BoxCollider>();
        auto& probe = box.AddComponent<Probe>();
        // Settling first means the enter for A is already behind the box, and a later "enter A"
        // can only come from a move.
        Steps(30);  // resting on the ground inside A
        ASSERT_EQ(volumes(probe.log), Log{"enter A"});
        for (size_t i = 0; i < c.moves.size(); ++i) {
            SCOPED_TRACE("move " + std::to_string(i));
            const Move& m = c.moves[i];
            probe.log.clear();
            for (glm::vec3 p : m.to) box.transform().SetPosition(p);
            // Set after the positions but before the step, so the last move of the frozen case
            // changes both place and kind of body within a single step.
            if (m.frozen) body.isKinematic = *m.frozen;
            Steps(m.steps);
            EXPECT_EQ(volumes(probe.log), m.heard);
        }
    }
}

TEST_F(PhysicsTest, RemovingTheOtherInsideTriggerEnterIsSafe) {
    struct Case {
        Probe::Then then;
        std::vector<std::string> heard;
    };
    // The two orders differ on purpose. Destroy lets both objects enter before either exit is
    // heard, while SetActive(false) brings the exit for A before B has entered.
    for (const Case& c :
         {Case{Probe::Then::DestroyOther, {"enter A", "enter B", "exit A", "exit B"}},
          Case{Probe::Then::DeactivateOther, {"enter A", "exit A", "enter B", "exit B"}}}) {
        // The second entry, "enter B" or "exit A", is the first that tells the two cases apart.
        SCOPED_TRACE(c.heard[1]);
        Scene& s = game.engine().CreateScene("Pickups");
        GameObject& pickup = s.CreateRoot("Pickup");
        auto& box = pickup.AddComponent<BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = true;
        auto& probe = pickup.AddComponent<Probe>();
        probe.onEnter = c.then;
        for (const char* name : {"A", "B"}) {
            GameObject& o = s.CreateRoot(name);
            o.AddComponent<Rigidbody>().useGravity = false;
            o.AddComponent<BoxCollider>();
            // The listener sits on a child, so removing the object from inside the callback takes
            // a component further down the hierarchy with it.
            o.AddChild("Part").AddComponent<Probe>();
        }
        // Brings the new objects into the world without a step, so all three bodies can be counted
        // before the first enter takes one away. In the second case the same count also shows that
        // the earlier scene's pickup is gone.
        physics.Flush();
        ASSERT_EQ(physics.BodyCount(), 3u);
        Steps(5);
        EXPECT_EQ(probe.log, c.heard);
        EXPECT_EQ(physics.BodyCount(), 1u);
    }
}

TEST_F(PhysicsTest, CollisionEnterNamesTheOtherColliderOnBothSides) {
    GameObject& ground = Ground();
    auto& groundProbe = ground.AddComponent<Probe>();
    GameObject& ball = Body<SphereCollider>("Ball", {0, 5.5f, 0});
    auto& ballProbe = ball.AddComponent<Probe>();
    Steps(150);
    // The fall takes about 1 s of the 3 s run; a single entry means that lying on the ground
    // afterwards is not reported as new hits.
    EXPECT_EQ(ballProbe.log, std::vector<std::string>{"hit Ground"});
    EXPECT_EQ(groundProbe.log, std::vector<std::string>{"hit Ball"});
    EXPECT_EQ(ballProbe.lastHit.collider, ground.GetComponent<Collider>());
    // The ground has no Rigidbody, so its side is null, while the ground's own probe is given the
    // ball's body.
    EXPECT_EQ(ballProbe.lastHit.rigidbody, nullptr);
    EXPECT_EQ(groundProbe.lastHit.rigidbody, ball.GetComponent<Rigidbody>());
    // Fell 5 m: about 9.9 m/s, the ground coming up as the ball sees it.
    EXPECT_NEAR(ballProbe.lastHit.relativeVelocity.y, 9.9f, 0.5f);
    EXPECT_NEAR(ballProbe.lastHit.point.y, 0, 0.05f);
    // As the ball hears it, the normal points from the ground up towards the ball.
    EXPECT_GT(ballProbe.lastHit.normal.y, 0.9f);
}

TEST_F(PhysicsTest, RaycastsHonourLayersAndSkipTriggers) {
    GameObject& near = scene.CreateRoot("Near");
    near.transform().SetLocalPosition({0, 0, 5});
    near.AddComponent<BoxCollider>();
    GameObject& far = scene.CreateRoot("Far");
    far.transform().SetLocalPosition({0, 0, 10});
    far.layer = 8;
    far.AddComponent<BoxCollider>();
    Trigger("Zone", {0, 0, 2}, {1, 1, 1});

    struct Case {
        uint32_t mask;
        bool triggers;
        const char* hit;
        float distance;
    };
    // Distances run to the near face, half a metre before each centre: 5 - 0.5 = 4.5, 10 - 0.5 =
    // 9.5 and 2 - 0.5 = 1.5. The mask holds one bit per layer, so layer 8 is 1u << 8. The zone is
    // the closest of the three, yet it is met only when triggers are asked for.
    for (Case c : {Case{kAllLayers, false, "Near", 4.5f}, Case{1u << 8, false, "Far", 9.5f},
                   Case{1u << 3, false, nullptr, 0}, Case{kAllLayers, true, "Zone", 1.5f}}) {
        SCOPED_TRACE(std::to_string(c.mask) + (c.triggers ? " with triggers" : ""));
        RaycastHit hit;
        bool any = physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask, &hit, c.triggers);
        ASSERT_EQ(any, c.hit != nullptr);
        if (!c.hit) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    }
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));  // too short
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, -1}, 100));

    // Sorted by name so that the checks don't depend on the order in which overlaps are returned.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    // The sphere reaches from z = 5.3 to 9.7, just past Near's back face at 5.5 and Far's front
    // face at 9.5.
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 7.5f}, 2.2f)),
              (std::vector<std::string>{"Far", "Near"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 7.5f}, 2.2f, ~(1u << 8))),
              std::vector<std::string>{"Near"});
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 2}, 0.3f).empty());
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 2}, 0.3f, kAllLayers, true)),
              std::vector<std::string>{"Zone"});
}

// What a chase camera casts: its own car, triggers and light props are passed through.
TEST_F(PhysicsTest, SphereCastsStopAtTheirRadiusBeforeWhatTheFilterKeeps) {
    GameObject& car = Body("Car", {0, 0, 0}, false);
    car.GetComponent<Rigidbody>()->mass = 1500;
    GameObject& cone = Body("Cone", {0, 0, 4}, false);
    cone.GetComponent<Rigidbody>()->mass = 4;
    Trigger("Zone", {0, 0, 6}, {2, 2, 2});
    GameObject& wall = scene.CreateRoot("Wall");
    wall.transform().SetLocalPosition({0, 0, 10});
    wall.AddComponent<BoxCollider>().size = {4, 4, 1};
    struct Case {
        const char* name;
        CastFilter filter;
        const char* hit;
        float distance;  // of the sphere's centre
    };
    const Rigidbody* own = car.GetComponent<Rigidbody>();
    // Each distance is the front face less the radius of 0.3: 3.5 gives 3.2 for the cone, 9.5
    // gives 9.2 for the wall and 5 gives 4.7 for the zone. The cast starts inside the car, and
    // even the default filter is expected to report the cone rather than the car. With the limit
    // of 50 the 4 kg cone is passed through, but the wall, which has no Rigidbody, still stops the
    // sphere.
    for (const Case& c : {Case{"everything", {}, "Cone", 3.2f},
                          Case{"past props", {kAllLayers, false, own, 50}, "Wall", 9.2f},
                          Case{"into triggers", {kAllLayers, true, own, 50}, "Zone", 4.7f}}) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(physics.SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 20, c.filter, &hit));
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 0.05f);
    }
    // The sphere would have to travel 9.2 to touch the wall, so a cast of 8 finds nothing.
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 8, {kAllLayers, false, own, 50}));
}

TEST_F(PhysicsTest, RaycastFindsTheChildColliderOfACompoundBody) {
    GameObject& car = Body("Car", {0, 0, 5}, false);
    GameObject& roof = car.AddChild("Roof");
    roof.transform().SetLocalPosition({0, 2, 0});
    roof.layer = 5;
    roof.AddComponent<BoxCollider>();
    RaycastHit hit;
    // At y = 2 the ray goes over the car's own box, which ends at 0.5, and can meet only the roof.
    // The hit names the child's collider but the parent's body.
    ASSERT_TRUE(physics.Raycast({0, 2, 0}, {0, 0, 1}, 100, kAllLayers, &hit));
    EXPECT_EQ(&hit.collider->gameObject(), &roof);
    EXPECT_EQ(hit.rigidbody, car.GetComponent<Rigidbody>());
    // Layers are tested per collider: masking out layer 5 hides the roof and leaves the rest of
    // the same body to be hit below.
    EXPECT_FALSE(physics.Raycast({0, 2, 0}, {0, 0, 1}, 100, ~(1u << 5), &hit));
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, ~(1u << 5), &hit));
    EXPECT_EQ(&hit.collider->gameObject(), &car);
}

// Raises and slides its object 1 m each way over one second, from code.
class Lifter : public Component {
  public:
    bool useMove = false;
    int steps = 0;
    void FixedUpdate() override {
        // 50 steps of 0.02 m make exactly the 1 m, after which the object stands still.
        if (++steps > 50) return;
        // Starts from the current position each step, so a move must have reached the transform
        // before the next FixedUpdate or the total falls short of 1 m. The result is a world
        // position that one branch writes as a local one, which agree as long as the object has no
        // moved parent.
        glm::vec3 p = transform().position() + glm::vec3(0.02f, 0.02f, 0);
        if (useMove)
            gameObject().GetComponent<Rigidbody>()->MovePosition(p);
        else
            transform().SetLocalPosition(p);
    }
};

TEST_F(PhysicsTest, MovingPlatformsCarryWhatRestsOnThem) {
    for (bool kinematicBody : {false, true}) {
        SCOPED_TRACE(kinematicBody ? "kinematic rigidbody" : "static collider");
        Scene& s = game.engine().CreateScene("Lift");
        GameObject& lift = s.CreateRoot("Lift");
        lift.AddComponent<BoxCollider>().size = {6, 1, 6};
        if (kinematicBody) lift.AddComponent<Rigidbody>().isKinematic = true;
        GameObject& box = s.CreateRoot("Box");
        box.transform().SetLocalPosition({0, 1, 0});
        box.AddComponent<Rigidbody>();
        box.AddComponent<BoxCollider>();
        Steps(100);  // settled, asleep
        float y0 = box.transform().position().y;
        // Added after the box has settled, so the lift also has to wake what is sleeping on it.
        lift.AddComponent<Lifter>().useMove = kinematicBody;
        Steps(100);
        EXPECT_NEAR(lift.transform().position().y, 1.0f, 1e-3f);
        EXPECT_NEAR(box.transform().position().y, y0 + 1.0f, 0.05f);
        // Contact with the lift is all that carries the box sideways, so it may lag a little and
        // the tolerance is wider than for the height.
        EXPECT_NEAR(box.transform().position().x, 1.0f, 0.25f);
    }
}

TEST_F(PhysicsTest, TimeScaleZeroStopsTheWorld) {
    GameObject& box = Body("Box", {0, 10, 0});
    Steps(10);
    glm::vec3 at = box.transform().position();
    glm::vec3 v = box.GetComponent<Rigidbody>()->velocity();
    game.engine().time.timeScale = 0;
    Steps(50);
    // Compared exactly: with time stopped not even a tiny drift is allowed, and the kept velocity
    // lets the fall go on once the scale is back at 1.
    EXPECT_EQ(box.transform().position(), at);
    EXPECT_EQ(box.GetComponent<Rigidbody>()->velocity(), v);
    game.engine().time.timeScale = 1;
    Steps(1);
    EXPECT_LT(box.transform().position().y, at.y);
}

TEST_F(PhysicsTest, ExplosionPushesAwayAndUpWithinItsRadius) {
    Ground();
    GameObject& nearBox = Body("Near", {2, 0.5f, 0});
    GameObject& farBox = Body("Far", {-8, 0.5f, 0});
    Steps(50);
    // Radius 5 takes in Near at 2 m but not Far, whose closest face is 7.5 m away. The blast is
    // level with both centres, so Near's upward speed has to come from the lift argument of 1.
    for (GameObject* o : {&nearBox, &farBox})
        o->GetComponent<Rigidbody>()->AddExplosionForce(20, {0, 0.5f, 0}, 5, 1, ForceMode::Impulse);
    // Read before any step, so the impulse must show in the velocity at once.
    glm::vec3 v = nearBox.GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.x, 5);
    EXPECT_GT(v.y, 1);
    EXPECT_LT(glm::length(farBox.GetComponent<Rigidbody>()->velocity()), 1e-3f);
    Steps(10);
    EXPECT_GT(nearBox.transform().position().x, 2.5f);
    EXPECT_GT(nearBox.transform().position().y, 0.6f);
}

TEST_F(PhysicsTest, RenderedPoseIsBetweenTheLastTwoSteps) {
    GameObject& box = Body("Box", {0, 10, 0});
    GameObject& wheel = box.AddChild("Wheel");
    wheel.transform().SetLocalPosition({1, 0, 0});
    Steps(10);
    float before = box.transform().position().y;
    game.engine().Tick(0.02);
    float after = box.transform().position().y;
    ASSERT_LT(after, before);
    game.engine().Tick(0.01);  // half way into the next step
    // Half a step's time is not enough to run a step, so the transform keeps the last pose; the
    // remainder shows only in RenderMatrix, which here blends the last two poses half and half.
    EXPECT_EQ(box.transform().position().y, after);
    glm::mat4 drawn = Physics::RenderMatrix(box);
    EXPECT_NEAR(drawn[3].y, (before + after) / 2, 1e-4f);
    // The wheel has no body of its own and must follow its parent's blended pose, or it would be
    // drawn apart from the box.
    glm::mat4 child = Physics::RenderMatrix(wheel);
    EXPECT_NEAR(child[3].y, (before + after) / 2, 1e-4f);
    EXPECT_NEAR(child[3].x, 1, 1e-4f);
    // A teleport from code is drawn where it lands.
    box.transform().SetLocalPosition({0, 50, 0});
    EXPECT_NEAR(Physics::RenderMatrix(box)[3].y, 50, 1e-4f);
    // What no body moves is drawn at its transform.
    GameObject& still = scene.CreateRoot("Still");
    EXPECT_EQ(Physics::RenderMatrix(still), still.transform().WorldMatrix());
}

// The renderer draws from the pose physics leaves on the transform; once the body is switched
// off or its world goes, nothing is left pointing at it.
TEST(PhysicsDrawing, FramesDrawBodiesBetweenStepsOnlyWhileTheyHaveABody) {
    test::TestGame game;
    // Held by pointer so that the test can end the physics world while the engine and the box live
    // on.
    auto physics = std::make_unique<Physics>(game.engine());
    GameObject& box = game.engine().CreateScene("Drawn").CreateRoot("Box");
    box.transform().SetLocalPosition({0, 10, 0});
    auto& body = box.AddComponent<Rigidbody>();
    box.AddComponent<BoxCollider>();
    box.AddComponent<MeshRenderer>();
    auto drawn = [&] {
        render::FrameData frame;
        CollectFrame(game.engine(), frame);
        return frame.items.at(0).model;
    };
    for (int i = 0; i < 10; ++i) game.engine().Tick(0.02);
    game.engine().Tick(0.01);  // half way into the next step, falling
    EXPECT_EQ(drawn(), Physics::RenderMatrix(box));
    // The box is falling, so a pose between two steps is higher than the transform, which already
    // holds the later one.
    EXPECT_GT(drawn()[3].y, box.transform().position().y + 1e-3f);

    body.SetEnabled(false);
    // No tick comes between switching off and drawing, so SetEnabled itself has to drop the
    // blended pose.
    EXPECT_EQ(drawn(), box.transform().WorldMatrix());

    body.SetEnabled(true);
    // A body switched on again needs fresh steps before there are two poses to blend.
    for (int i = 0; i < 3; ++i) game.engine().Tick(0.02);
    game.engine().Tick(0.01);
    // Makes sure blending is under way again; otherwise the comparison after the reset would prove
    // nothing.
    ASSERT_NE(drawn(), box.transform().WorldMatrix());
    physics.reset();
    EXPECT_EQ(drawn(), box.transform().WorldMatrix());
}

TEST_F(PhysicsTest, ReplacingASceneMidContactLeavesNothingBehind) {
    game.WriteScene("Crash", R"({"objects": [
        {"name": "Ground", "transform": {"scale": [20, 1, 20]},
         "components": [{"type": "ShapeCollider", "fields": {"shape": "plane"}}]},
        {"name": "Zone", "components": [{"type": "BoxCollider",
            "fields": {"isTrigger": true, "size": [4, 4, 4]}}]},
        {"name": "Car", "transform": {"position": [0, 0.5, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"mass": 1200, "drag": 0.1, "angularDrag": 0.1,
                "useGravity": true, "isKinematic": false, "freezeRotation": false}},
            {"type": "BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0, 0]}}],
         "children": [{"name": "Cabin", "components": [
            {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 2, "direction": 2}},
            {"type": "SphereCollider", "fields": {"radius": 0.3, "isTrigger": true}}]}]}
    ]})");
    game.WriteScene("Empty", R"({"objects": []})");
    // The car's box is 1 m tall at y = 0.5, so it starts out touching the ground and inside the
    // zone, and the scene is later replaced with both contacts live.
    game.Load("Crash");
    Steps(20);
    // The solid box and the cabin's capsule share the car's body, while the cabin's trigger sphere
    // counts as a body of its own.
    EXPECT_EQ(physics.BodyCount(), 4u);  // ground, zone, car, the car's trigger
    // Outlives the scene change but has no collider, so the count must still drop to zero.
    game.engine().persistentScene().CreateRoot("Survivor");
    game.Load("Empty");
    Steps(5);
    EXPECT_EQ(physics.BodyCount(), 0u);
    // Loading the same scene again must give the same count, with nothing left over from the first
    // time.
    game.Load("Crash");
    Steps(5);
    EXPECT_EQ(physics.BodyCount(), 4u);
}

TEST_F(PhysicsTest, StaticCollidersAreLookedAtOnlyWhenTheyMoveOrAScriptSetsThem) {
    // A street of 100 posts, and a sign of three boards under one parent.
    for (int i = 0; i < 100; ++i) {
        GameObject& post = scene.CreateRoot("Post" + std::to_string(i));
        post.transform().SetLocalPosition({static_cast<float>(i) * 3, 1, 20});
        post.AddComponent<BoxCollider>();
    }
    GameObject& sign = scene.CreateRoot("Sign");
    for (int i = 0; i < 3; ++i) {
        GameObject& board = sign.AddChild("Board" + std::to_string(i));
        board.transform().SetLocalPosition({static_cast<float>(i) * 2, 0, 0});
        board.AddComponent<BoxCollider>();
    }
    Steps(2);
    // The count is for the latest step: the first of the two took the new colliders in, the second
    // found nothing to do.
    EXPECT_EQ(physics.StaticCollidersSynced(), 0u);
    EXPECT_FALSE(physics.Raycast({2, 10, -40}, {0, -1, 0}, 20));
    // Puts Board1 at (2, 0, -40), right under the ray that has just missed. Three colliders are
    // then synced, one per board, and none of the 100 posts.
    sign.transform().SetLocalPosition({0, 0, -40});  // the parent moves its boards
    Steps(1);
    EXPECT_EQ(physics.StaticCollidersSynced(), 3u);
    EXPECT_TRUE(physics.Raycast({2, 10, -40}, {0, -1, 0}, 20));
    Steps(1);
    EXPECT_EQ(physics.StaticCollidersSynced(), 0u);
    // A board moved under another parent follows it there.
    GameObject& board = *sign.Find("Board2");
    board.SetParent(&scene.CreateRoot("Elsewhere"));
    board.transform().SetLocalPosition({0, 0, 60});
    Steps(1);
    EXPECT_TRUE(physics.Raycast({0, 10, 60}, {0, -1, 0}, 20));
    // Board2 stood at x = 4 under the sign, and its old place must be empty as well.
    EXPECT_FALSE(physics.Raycast({4, 10, -40}, {0, -1, 0}, 20));
    // A script's `set` on a post that stands still takes effect at the next step.
    Component& post = *scene.Find("Post0")->GetComponent<BoxCollider>();
    static_cast<BoxCollider&>(post).size = {1, 1, 30};
    // The post hasn't moved, so the write to its size has to be announced here to be picked up.
    // The new box spans z from 5 to 35, which is why a ray at z = 34 now meets it.
    game.engine().FieldsWritten(post);
    Steps(1);
    EXPECT_EQ(physics.StaticCollidersSynced(), 1u);
    EXPECT_TRUE(physics.Raycast({0, 10, 34}, {0, -1, 0}, 20));
}

TEST_F(PhysicsTest, ABodyAsleepInAStaticTriggerStaysInsideUntilOneOfThemMoves) {
    Ground();
    GameObject& zone = Trigger("Zone", {0, 1, 0}, {6, 2, 6});
    auto& probe = zone.AddComponent<Probe>();
    GameObject& box = Body("Box", {0, 0.5f, 0});
    Steps(300);  // long enough to fall asleep
    ASSERT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
    // One enter in 6 s: falling asleep inside the zone counts neither as leaving nor as entering
    // again.
    EXPECT_EQ(probe.log, std::vector<std::string>{"enter Box"});
    zone.transform().SetLocalPosition({20, 1, 0});  // moved off the sleeping box
    // The box is still asleep, so the exit has to come from the zone's own move.
    Steps(2);
    zone.transform().SetLocalPosition({0, 1, 0});  // and back over it
    Steps(2);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"enter Box", "exit Box", "enter Box"}));
}

// Props set down at rest cost nothing from their first step, yet still fall when they are in the
// air, wake when something runs into them, and do not hear their ground again when they wake.
TEST_F(PhysicsTest, BodiesSetDownAtRestSleepAtOnceAndWakeWhenHit) {
    GameObject& ground = Ground();
    auto& groundProbe = ground.AddComponent<Probe>();
    GameObject& row = Body("Row", {0, 0.5f, 0});
    row.transform().SetLocalScale({4, 1, 1});
    auto& rowProbe = row.AddComponent<Probe>();
    GameObject& high = Body("High", {0, 3, 6});
    Steps(1);
    // One step is enough for the row, which already touches the ground; the other box still has
    // 2.5 m to fall and must stay awake.
    EXPECT_TRUE(row.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_FALSE(high.GetComponent<Rigidbody>()->IsSleeping());
    Steps(100);
    EXPECT_NEAR(high.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(row.transform().position().y, 0.5f, 1e-3f);
    EXPECT_EQ(rowProbe.log, std::vector<std::string>{"hit Ground"});

    GameObject& ball = Body<SphereCollider>("Ball", {-6, 0.5f, 0});
    ball.GetComponent<Rigidbody>()->mass = 5;
    ball.GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    // The ball has 3.5 m to go before it touches the row's end at x = -2, about 0.35 s at 10 m/s,
    // leaving the rest of the 0.8 s for the push.
    Steps(40);
    EXPECT_GT(row.transform().position().x, 0.1f) << "pushed along";
    EXPECT_EQ(rowProbe.log, (std::vector<std::string>{"hit Ground", "hit Ball"}));
    // Counted rather than compared whole, because the ground also hears the other bodies land on
    // it.
    EXPECT_EQ(std::count(groundProbe.log.begin(), groundProbe.log.end(), "hit Row"), 1);
}

TEST_F(PhysicsTest, ColliderChangesFromCodeTakeEffectNextStep) {
    Ground();
    GameObject& box = Body("Box", {0, 0.5f, 0});
    Steps(50);
    box.GetComponent<BoxCollider>()->size = {1, 3, 1};
    // The box may be asleep by now. Grown to 3 m around the same centre it reaches 1 m into the
    // ground, and it has to be awake to be pushed up to its new rest height of 1.5.
    box.GetComponent<Rigidbody>()->WakeUp();
    Steps(100);
    EXPECT_NEAR(box.transform().position().y, 1.5f, 0.05f);
    // Losing its Rigidbody leaves the collider standing, static.
    box.GetComponent<Rigidbody>()->SetEnabled(false);
    box.transform().SetLocalPosition({0, 10, 0});
    Steps(20);
    // Compared exactly, since with its Rigidbody off nothing may pull the box down.
    EXPECT_EQ(box.transform().position().y, 10);
    EXPECT_TRUE(physics.Raycast({0, 20, 0}, {0, -1, 0}, 100));
}

}  // namespace
}  // namespace sc

namespace sc {
namespace {

TEST_F(PhysicsTest, RaycastMeetsLargeGroundsAtTheirSurface) {
    // A city-sized ground slab: its top at y = 0 wherever the ray lands.
    for (float size : {4.0f, 400.0f, 2000.0f}) {
        SCOPED_TRACE(size);
        Scene& s = game.engine().CreateScene("Ground" + std::to_string(static_cast<int>(size)));
        GameObject& g = s.CreateRoot("Slab");
        g.transform().SetLocalPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {size, 1, size};
        // The slab's top is at -0.5 + 0.5 = 0. The last ray starts just inside the smallest slab,
        // whose edge is at 2, and only 5 cm above the surface.
        for (glm::vec3 from :
             {glm::vec3(0, 5, 0), glm::vec3(1.3f, 0.4f, -0.7f), glm::vec3(1.9f, 0.05f, 1.9f)}) {
            RaycastHit hit;
            ASSERT_TRUE(physics.Raycast(from, {0, -1, 0}, 10, kAllLayers, &hit));
            EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
            // The ray points straight down to y = 0, so the distance equals the starting height.
            EXPECT_NEAR(hit.distance, from.y, 0.01f);
        }
    }
}

}  // namespace
}  // namespace sc
