#include "platform/render/gl/ShadowFit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace sc::render::gl {

glm::mat4 ShadowFit::TextureMatrix() const {
    const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    return bias * viewProj;
}

bool ShadowFit::Touches(const glm::vec3& c, float r) const {
    const glm::vec4 p = viewProj * glm::vec4(c, 1.0f);
    // Clip space is -1..1 over 2 * radius across; depth is mapped from the far range below.
    const float rx = r / radius;
    return std::abs(p.x) <= 1.0f + rx && std::abs(p.y) <= 1.0f + rx && std::abs(p.z) <= 1.0f + rx;
}

ShadowFit FitShadow(const CameraData& camera, float aspect, glm::vec3 toLight, float distance,
                    int mapSize, float casterReach) {
    ShadowFit f;
    const glm::mat4 world = glm::inverse(camera.view);
    const glm::vec3 eye(world[3]), forward = -glm::normalize(glm::vec3(world[2]));
    const float tanY = std::tan(glm::radians(std::clamp(camera.fovDegrees, 1.0f, 179.0f)) * 0.5f);
    const float tanX = tanY * std::max(aspect, 1e-3f);
    const float nearD = std::max(camera.nearClip, 1e-3f);
    const float farD = std::clamp(distance, nearD * 2.0f, std::max(camera.farClip, nearD * 2.0f));
    // The smallest sphere around the slice between the near plane and `farD`: its centre lies on
    // the view axis where it is as far from the near corners as from the far ones (k = half
    // diagonal over depth, squared), held inside the slice.
    const float k2 = tanX * tanX + tanY * tanY;
    float z = 0.5f * (nearD + farD) * (1.0f + k2);
    z = std::clamp(z, nearD, farD);
    const float farCorner = std::sqrt((farD - z) * (farD - z) + k2 * farD * farD);
    const float nearCorner = std::sqrt((z - nearD) * (z - nearD) + k2 * nearD * nearD);
    f.radius = std::max(farCorner, nearCorner);
    f.texel = 2.0f * f.radius / static_cast<float>(std::max(mapSize, 1));

    const glm::vec3 L = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    const glm::vec3 up = std::abs(L.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Light space about the origin, so snapping the centre to texels is one rounding per axis.
    const glm::mat4 axes = glm::lookAt(glm::vec3(0), -L, up);
    glm::vec3 c = glm::vec3(axes * glm::vec4(eye + forward * z, 1.0f));
    c.x = std::floor(c.x / f.texel) * f.texel;
    c.y = std::floor(c.y / f.texel) * f.texel;
    f.center = glm::vec3(glm::inverse(axes) * glm::vec4(c, 1.0f));
    // Looking down -z: from the sphere's top toward the sun plus the reach, to its bottom.
    const glm::mat4 proj =
        glm::ortho(c.x - f.radius, c.x + f.radius, c.y - f.radius, c.y + f.radius,
                   -(c.z + f.radius + casterReach), -(c.z - f.radius));
    f.viewProj = proj * axes;
    return f;
}

}  // namespace sc::render::gl
