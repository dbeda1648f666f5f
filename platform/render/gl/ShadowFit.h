#pragma once
#include <glm/glm.hpp>

#include "platform/render/RenderTypes.h"

namespace sc::render::gl {

// The sun's shadow map for one frame: an orthographic view along the light around a sphere that
// holds the camera's view out to `distance`, so the map covers everything near enough to show a
// shadow whichever way the camera turns. Its centre moves in whole texels, so shadow edges stand
// still while the camera moves; it reaches `casterReach` metres further toward the sun, so tall
// buildings outside the view still cast into it.
struct ShadowFit {
    glm::mat4 viewProj{1.0f};  // world to the map's clip space (-1..1 in x, y and z)
    glm::vec3 center{0};       // of the covered sphere
    float radius = 0;
    float texel = 0;  // metres per texel across the map

    // World to texture coordinates (0..1) and depth (0..1).
    glm::mat4 TextureMatrix() const;
    // Whether a sphere could cast into the map (or lie in it).
    bool Touches(const glm::vec3& c, float r) const;
};

// `aspect` is the view's width over its height; `toLight` points at the sun.
ShadowFit FitShadow(const CameraData& camera, float aspect, glm::vec3 toLight, float distance,
                    int mapSize, float casterReach = 200.0f);

}  // namespace sc::render::gl
