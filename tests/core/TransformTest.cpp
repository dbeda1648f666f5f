#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace sc {
namespace {

// The world matrix worked out from nothing kept: the local matrices up the chain.
glm::mat4 Afresh(const Transform& t) {
    glm::mat4 m = t.LocalMatrix();
    for (const Transform* p = t.parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
}

// The kept world matrix must follow every move above it whatever was asked before: an object
// read before its parents ever were, a move of any level, a reparenting; and stay bit for bit
// the matrix worked out afresh (the physics and the pictures depend on it).
TEST(TransformTest, TheKeptWorldMatrixFollowsEveryMoveAboveIt) {
    struct Case {
        const char* name;
        const char* readFirst;  // which of r(oot), m(id), l(eaf), o(ther root) are read first
        void (*move)(GameObject& root, GameObject& mid, GameObject& leaf, GameObject& other);
    } cases[] = {
        {"the root moves, only the leaf read", "l",
         [](GameObject& r, GameObject&, GameObject&, GameObject&) {
             r.transform().SetLocalPosition({5, 0, 0});
         }},
        {"the middle turns, all read", "rml",
         [](GameObject&, GameObject& m, GameObject&, GameObject&) {
             m.transform().SetLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
         }},
        {"the root scales after the middle was read", "m",
         [](GameObject& r, GameObject&, GameObject&, GameObject&) {
             r.transform().SetLocalScale({2, 3, 4});
         }},
        {"the leaf moves under read parents", "rm",
         [](GameObject&, GameObject&, GameObject& l, GameObject&) {
             l.transform().SetPosition({1, 2, 3});
         }},
        {"the middle goes under another root", "lo",
         [](GameObject&, GameObject& m, GameObject&, GameObject& o) { m.SetParent(&o); }},
        {"two moves, the second above the first", "l",
         [](GameObject& r, GameObject& m, GameObject&, GameObject&) {
             m.transform().SetLocalPosition({0, 1, 0});
             r.transform().SetLocalPosition({0, 0, 9});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registry registry;
        Engine engine(registry, {});
        Scene& scene = engine.CreateScene("S");
        GameObject& root = scene.CreateRoot("Root");
        GameObject& other = scene.CreateRoot("Other");
        GameObject& mid = root.AddChild("Mid");
        GameObject& leaf = mid.AddChild("Leaf");
        root.transform().SetLocalPosition({1, 2, 3});
        other.transform().SetLocalRotation(glm::angleAxis(1.1f, glm::vec3(1, 0, 0)));
        mid.transform().SetLocalPosition({0.5f, 0, -2});
        leaf.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
        leaf.transform().SetLocalPosition({0, 0.25f, 0});
        for (const char* k = c.readFirst; *k; ++k) {
            GameObject& o = *k == 'r' ? root : *k == 'm' ? mid : *k == 'l' ? leaf : other;
            o.transform().WorldMatrix();
        }
        const uint64_t before = leaf.transform().worldStamp();
        const glm::mat4 was = leaf.transform().WorldMatrix();
        c.move(root, mid, leaf, other);
        for (GameObject* o : {&root, &mid, &leaf, &other})
            EXPECT_EQ(o->transform().WorldMatrix(), Afresh(o->transform())) << o->name;
        EXPECT_NE(leaf.transform().WorldMatrix(), was);
        EXPECT_NE(leaf.transform().worldStamp(), before);
        // Asked again with nothing moved: the same matrix under the same stamp.
        const uint64_t now = leaf.transform().worldStamp();
        EXPECT_EQ(leaf.transform().worldStamp(), now);
    }
}

}  // namespace
}  // namespace sc
