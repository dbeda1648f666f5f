#pragma once
// One fixed step of the world, in the order it runs: scene -> Bullet, substeps (gathering contacts
// after each), poses back to the transforms, then events.
#include "platform/physics/bullet/World.h"

namespace sc::physics {

// Code may have moved, resized or retyped colliders since the last step: rebuild them, or glide
// moved static ones over the step as kinematic objects.
void SyncColliders(World& w);
// Body settings, teleports and kinematic targets from code; keeps the last pose for drawing.
void SyncBodies(World& w);
// `dt` in equal substeps no longer than `longest`, gathering contacts after each into w.step.
void RunSubsteps(World& w, float dt, float longest);
// Pairs where both sides rest are skipped: Bullet did not look at them, they stand as they were.
void GatherContacts(World& w, StepContacts& into);
// Sorts what was gathered; the first contact of a pair is kept.
void SortContacts(StepContacts& step);
// Bodies made at rest that lie on something after their first step go to sleep.
void SettleFreshBodies(World& w);
// Simulated poses into the transforms.
void WritePoses(World& w);
// Exits before enters, then new collisions; each checked again as it is delivered, since an
// earlier handler may have switched either side off.
void DeliverTriggerEvents(World& w, const StepContacts& step);
void DeliverCollisionEvents(World& w, const StepContacts& step);

// All of the above (the world must be flushed).
void Step(World& w, float dt, float substepSeconds);

}  // namespace sc::physics
