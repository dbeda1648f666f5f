// Reading back a written glTF model: node poses and accessor data, for the preview and the tests.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cargen {

// Rebuilds a node's local matrix as translation times rotation times scale, skipping absent
// fields, and reads accessor values straight from the model's buffers.
inline glm::mat4 NodeMatrix(const tinygltf::Node& n) {
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]),
                                      float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Adds the view's and the accessor's byte offsets. T must match the stored component type, values
// must be tightly packed, and the pointer lasts only while the buffer's data is unchanged.
template <typename T>
const T* AccessorData(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[size_t(accessor)];
    const auto& v = m.bufferViews[size_t(a.bufferView)];
    return reinterpret_cast<const T*>(m.buffers[size_t(v.buffer)].data.data() + v.byteOffset +
                                      a.byteOffset);
}

inline uint32_t Index(const tinygltf::Model& m, int accessor, size_t i) {
    const auto& a = m.accessors[size_t(accessor)];
    // Other types are read as 32-bit, which fits the two widths ToModel writes.
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
        return AccessorData<uint16_t>(m, accessor)[i];
    return AccessorData<uint32_t>(m, accessor)[i];
}

}  // namespace cargen
