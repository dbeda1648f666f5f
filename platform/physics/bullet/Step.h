#pragma once
// One fixed step of the world, in the order it runs: scene -> Bullet, substeps (gathering contacts
// after each), poses back to the transforms, then events.
#include <map>

#include "platform/physics/bullet/World.h"

namespace sc::physics {

struct Contact {
    uint64_t a = 0, b = 0;  // ids: a handler may switch either off before its turn
    glm::vec3 point{0};
    glm::vec3 normal{0};  // from b toward a
    glm::vec3 velocityA{0}, velocityB{0};
};

// What touched at some substep of this step, by collider pair.
struct StepContacts {
    std::map<PairKey, std::pair<uint64_t, uint64_t>> overlapping;  // a trigger on either side
    std::map<PairKey, Contact> touching;                           // the first contact seen
};

// Code may have moved, resized or retyped colliders since the last step: rebuild them, or glide
// moved static ones over the step as kinematic objects.
void SyncColliders(World& w);
// Body settings, teleports and kinematic targets from code; keeps the last pose for drawing.
void SyncBodies(World& w);
// `dt` in equal substeps no longer than `longest`, gathering contacts after each.
StepContacts RunSubsteps(World& w, float dt, float longest);
void GatherContacts(World& w, StepContacts& into);
// Simulated poses into the transforms.
void WritePoses(World& w);
// Exits before enters, then new collisions; each checked again as it is delivered, since an
// earlier handler may have switched either side off.
void DeliverTriggerEvents(World& w, const StepContacts& step);
void DeliverCollisionEvents(World& w, const StepContacts& step);

// All of the above (the world must be flushed).
void Step(World& w, float dt, float substepSeconds);

}  // namespace sc::physics
