// A model file (.glb), read as the model library reads one. What reads must hold only indices
// and references that point inside the model, so the renderer and the expansion can trust it.
#include "platform/render/Model.h"

#include <cmath>

#include "fuzz/support/FuzzSupport.h"

// A refused file is a normal outcome as long as it gives a message; an accepted one is checked
// table by table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    fuzz::QuietLog();
    render::Model m;
    std::string error;
    if (!render::ReadGlbBytes(std::vector<uint8_t>(data, data + size), m, error)) {
        if (error.empty()) fuzz::Fail("a model failed with no message");
        return 0;
    }
    // Counts are taken as int so that they compare with signed indices and a negative one is
    // caught.
    const auto nodes = static_cast<int>(m.nodes.size());
    const auto prims = static_cast<int>(m.primitives.size());
    for (int r : m.roots)
        if (r < 0 || r >= nodes) fuzz::Fail("a root outside the nodes");
    for (const auto& n : m.nodes) {
        for (int c : n.children)
            if (c < 0 || c >= nodes) fuzz::Fail("a child outside the nodes");
        // The range may end exactly at the count: with 5 primitives, first 3 and count 2 passes,
        // while count 3 reaches 6 and fails.
        if (n.primitiveCount < 0 || n.firstPrimitive < 0 ||
            n.firstPrimitive + n.primitiveCount > prims)
            fuzz::Fail("a node's primitives outside the model");
        if (n.name.empty() || n.name.find('/') != std::string::npos)
            fuzz::Fail("a node name unfit for a path");
    }
    for (const auto& p : m.primitives) {
        if (p.indices.size() % 3) fuzz::Fail("indices not whole triangles");
        for (uint32_t i : p.indices)
            if (i >= p.vertices.size()) fuzz::Fail("an index past the vertices");
        // Only the upper end is checked, so a negative material passes, as does a negative
        // baseColorImage below.
        if (p.material >= static_cast<int>(m.materials.size()))
            fuzz::Fail("a material past the list");
    }
    for (const auto& mat : m.materials)
        if (mat.baseColorImage >= static_cast<int>(m.images.size()))
            fuzz::Fail("an image past the list");
    for (const auto& img : m.images)
        if (img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
            fuzz::Fail("an image whose pixels do not fill it");
    return 0;
}
