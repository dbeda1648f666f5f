// Reads the committed car and item models and checks what the game relies on: the node names,
// shared wheel meshes, wheel placement and orientation, materials, and sound mesh data.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tools/cargen/GltfRead.h"

namespace fs = std::filesystem;

namespace {

// Both the car files and the item files are opened from this folder.
const fs::path kModels = fs::path(STUNTCITY_SOURCE_ASSETS) / "models";

// What one car file is expected to hold. The name serves three times: as the file name without
// .glb, as the name of the root node and as the suffix of the test.
struct CarCase {
    const char* name;
    // Length is the body's extent along Z. Height is the body's highest point above y = 0, not the
    // distance from its underside.
    float minLength, maxLength, minHeight, maxHeight;
    // Exhaust0 is required of every car, so this is 1 or 2; with 2 the file must also hold
    // Exhaust1.
    int exhausts;
    // These work both ways: true demands the mount node, false demands that the file has none.
    bool spoiler, scoop;
};

// Garage order; sizes are the ranges a car of that kind should fall in.
const CarCase kCars[] = {
    {"Hatchback", 3.7f, 4.1f, 1.35f, 1.55f, 1, true, false},
    {"Saloon", 4.4f, 4.8f, 1.35f, 1.55f, 1, true, true},
    {"Coupe", 4.2f, 4.7f, 1.15f, 1.35f, 1, true, true},
    {"Pickup", 4.9f, 5.4f, 1.6f, 1.95f, 1, false, true},
    {"Muscle", 4.6f, 5.0f, 1.25f, 1.45f, 2, true, true},
    {"Van", 4.7f, 5.1f, 1.85f, 2.15f, 1, false, false},
};

// GoogleTest finds this by argument-dependent lookup and prints the car's name in failures instead
// of the struct's raw bytes.
void PrintTo(const CarCase& c, std::ostream* os) {
    *os << c.name;
}

// An ASSERT cannot be used in a function that returns a value, so a failed read is only recorded
// and the caller still gets a model, perhaps an empty one. Check that it holds scenes before
// indexing into it.
tinygltf::Model Load(const fs::path& path) {
    tinygltf::Model model;
    tinygltf::TinyGLTF gltf;
    std::string err, warn;
    EXPECT_TRUE(gltf.LoadBinaryFromFile(&model, &err, &warn, path.string())) << path << ": " << err;
    return model;
}

// One mesh's vertex positions placed by a world matrix.
std::vector<glm::vec3> WorldPositions(const tinygltf::Model& m, int mesh, const glm::mat4& world) {
    std::vector<glm::vec3> out;
    for (const auto& prim : m.meshes[size_t(mesh)].primitives) {
        // A primitive without positions makes at() throw, which ends the test.
        const int acc = prim.attributes.at("POSITION");
        const auto* p = cargen::AccessorData<glm::vec3>(m, acc);
        // The fourth component of 1 makes the matrix's translation apply; with 0 the points would
        // only be turned and scaled.
        for (size_t i = 0; i < m.accessors[size_t(acc)].count; ++i)
            out.push_back(glm::vec3(world * glm::vec4(p[i], 1)));
    }
    return out;
}

// One mesh's triangles placed by a world matrix.
std::vector<std::array<glm::vec3, 3>> WorldTriangles(const tinygltf::Model& m, int mesh,
                                                     const glm::mat4& world) {
    std::vector<std::array<glm::vec3, 3>> out;
    for (const auto& prim : m.meshes[size_t(mesh)].primitives) {
        const auto* p = cargen::AccessorData<glm::vec3>(m, prim.attributes.at("POSITION"));
        const auto& ia = m.accessors[size_t(prim.indices)];
        // Only whole triples are taken: with 7 indices the loop runs for 0 and 3, and the seventh
        // is left out.
        for (size_t i = 0; i + 2 < ia.count; i += 3) {
            std::array<glm::vec3, 3> t;
            for (size_t k = 0; k < 3; ++k) {
                // The indices are read at the width the accessor states, since reading 16-bit data
                // as 32-bit would fuse two neighbouring indices into one.
                const size_t v = ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                                     ? cargen::AccessorData<uint16_t>(m, prim.indices)[i + k]
                                     : cargen::AccessorData<uint32_t>(m, prim.indices)[i + k];
                t[k] = glm::vec3(world * glm::vec4(p[v], 1));
            }
            out.push_back(t);
        }
    }
    return out;
}

// Every mesh is well formed: triangles, indices in range, unit normals, finite positions.
void CheckMeshes(const tinygltf::Model& m, const std::string& file, size_t* triangles) {
    // A failing ASSERT returns from this function only: the remaining meshes go unchecked, and the
    // calling test carries on. The triangle count is added to the caller's total, so the caller
    // must start it at zero.
    for (const auto& mesh : m.meshes)
        for (const auto& prim : mesh.primitives) {
            SCOPED_TRACE(file + " mesh " + mesh.name);
            EXPECT_EQ(prim.mode, TINYGLTF_MODE_TRIANGLES);
            ASSERT_TRUE(prim.attributes.count("POSITION") && prim.attributes.count("NORMAL"));
            // A primitive without an index buffer has -1 here, which as a size_t would index far
            // past the accessors.
            ASSERT_GE(prim.indices, 0);
            const size_t verts = m.accessors[size_t(prim.attributes.at("POSITION"))].count;
            EXPECT_EQ(m.accessors[size_t(prim.attributes.at("NORMAL"))].count, verts);
            const auto& ia = m.accessors[size_t(prim.indices)];
            ASSERT_EQ(ia.count % 3, 0u);
            EXPECT_GT(ia.count, 0u);
            *triangles += ia.count / 3;
            // Bad indices are counted and reported once per primitive, which keeps a broken mesh
            // from printing thousands of failures.
            size_t bad = 0;
            for (size_t i = 0; i < ia.count; ++i) {
                const size_t v = ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                                     ? cargen::AccessorData<uint16_t>(m, prim.indices)[i]
                                     : cargen::AccessorData<uint32_t>(m, prim.indices)[i];
                bad += v >= verts;
            }
            // This has to stop the function, because the loops below use the indices to read
            // normals and positions.
            ASSERT_EQ(bad, 0u) << "indices out of range";
            const auto* n = cargen::AccessorData<glm::vec3>(m, prim.attributes.at("NORMAL"));
            const auto* p = cargen::AccessorData<glm::vec3>(m, prim.attributes.at("POSITION"));
            // Winding and normals agree, or a renderer culling back faces would drop the triangle.
            size_t inverted = 0;
            for (size_t i = 0; i + 2 < ia.count; i += 3) {
                size_t v[3];
                for (size_t k = 0; k < 3; ++k)
                    v[k] = ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                               ? cargen::AccessorData<uint16_t>(m, prim.indices)[i + k]
                               : cargen::AccessorData<uint32_t>(m, prim.indices)[i + k];
                // For corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1), so
                // counter-clockwise triangles face the viewer. It is compared with the sum of the
                // three corner normals, which lets a smooth-shaded corner lean away as long as the
                // sum still agrees. A triangle without area gives zero and is not counted.
                const glm::vec3 face = glm::cross(p[v[1]] - p[v[0]], p[v[2]] - p[v[0]]);
                inverted += glm::dot(face, n[v[0]] + n[v[1]] + n[v[2]]) < 0;
            }
            EXPECT_EQ(inverted, 0u) << "triangles wound against their normals";
            size_t badNormals = 0, badPositions = 0;
            for (size_t i = 0; i < verts; ++i) {
                // The tolerance leaves room for float rounding: a length of 1.0005 passes, 1.002
                // does not.
                badNormals += std::abs(glm::length(n[i]) - 1) > 1e-3f;
                badPositions +=
                    !std::isfinite(p[i].x) || !std::isfinite(p[i].y) || !std::isfinite(p[i].z);
            }
            EXPECT_EQ(badNormals, 0u) << "normals not of unit length";
            EXPECT_EQ(badPositions, 0u);
        }
}

// Looks at the mesh's first primitive only. The mesh and material indices must not be negative, so
// callers check the node's mesh first.
const tinygltf::Material& MaterialOf(const tinygltf::Model& m, int mesh) {
    return m.materials[size_t(m.meshes[size_t(mesh)].primitives.at(0).material)];
}

class CarModel : public ::testing::TestWithParam<CarCase> {};

// The checks build on each other: file and scene first, then mesh data, then node names, and only
// then the values read through those nodes. The body's extent, found midway, is later the measure
// for wheels and exhausts.
TEST_P(CarModel, KeepsTheNodeContract) {
    const CarCase& c = GetParam();
    const fs::path file = kModels / (std::string(c.name) + ".glb");
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_LT(fs::file_size(file), 400u * 1024u);
    const tinygltf::Model m = Load(file);
    ASSERT_FALSE(m.scenes.empty());
    // defaultScene is -1 when the file names none, and max then picks scene 0.
    const auto& roots = m.scenes[size_t(std::max(0, m.defaultScene))].nodes;
    ASSERT_EQ(roots.size(), 1u);
    const tinygltf::Node& root = m.nodes[size_t(roots[0])];
    EXPECT_EQ(root.name, c.name);

    size_t triangles = 0;
    CheckMeshes(m, file.string(), &triangles);
    EXPECT_GT(triangles, 1000u);
    EXPECT_LT(triangles, 15000u);

    // No node anywhere mirrors by a negative scale or hides its transform in a matrix.
    for (const auto& n : m.nodes) {
        EXPECT_TRUE(n.matrix.empty()) << n.name;
        // A node that leaves its scale out has an empty list here and passes, as its scale is then
        // 1.
        for (double s : n.scale) EXPECT_GT(s, 0) << n.name;
    }

    // Holds the root's direct children only, as pointers into m.nodes, so the model must stay
    // alive and unchanged while the map is used.
    std::map<std::string, const tinygltf::Node*> child;
    for (int i : root.children) child[m.nodes[size_t(i)].name] = &m.nodes[size_t(i)];
    std::vector<std::string> required = {"Body",       "Trim",     "Glass",      "HeadLights",
                                         "TailLights", "WheelFL",  "WheelFR",    "WheelRL",
                                         "WheelRR",    "Exhaust0", "PlateFront", "PlateRear"};
    // This must stop the test: the lookups below use operator[], which would insert a null pointer
    // for a missing name and then follow it.
    for (const auto& name : required)
        ASSERT_TRUE(child.count(name)) << c.name << " has no " << name;
    EXPECT_EQ(child.count("Exhaust1") == 1, c.exhausts == 2);
    EXPECT_EQ(child.count("SpoilerMount") == 1, c.spoiler);
    EXPECT_EQ(child.count("ScoopMount") == 1, c.scoop);

    const std::pair<const char*, const char*> materials[] = {{"Body", "Paint"},
                                                             {"Trim", "Trim"},
                                                             {"Glass", "Glass"},
                                                             {"HeadLights", "HeadLight"},
                                                             {"TailLights", "TailLight"}};
    for (auto [node, material] : materials) {
        // A node without a mesh has -1, which must not reach MaterialOf.
        ASSERT_GE(child[node]->mesh, 0) << node;
        EXPECT_EQ(MaterialOf(m, child[node]->mesh).name, material) << node;
    }
    const auto& paint = MaterialOf(m, child["Body"]->mesh).pbrMetallicRoughness.baseColorFactor;
    EXPECT_EQ(paint, (std::vector<double>{1, 1, 1, 1})) << "the game tints a white body";
    const auto& head = MaterialOf(m, child["HeadLights"]->mesh).emissiveFactor;
    const auto& tail = MaterialOf(m, child["TailLights"]->mesh).emissiveFactor;
    // Each channel goes up to 1, so a sum above 2 needs a bright, nearly white light: (1, 1, 0.5)
    // passes and pure red fails.
    EXPECT_GT(head[0] + head[1] + head[2], 2.0);
    // Strong red with little green: (1, 0.1, 0) passes, while an orange such as (1, 0.5, 0) fails
    // on the next line.
    EXPECT_GT(tail[0], 0.5);
    EXPECT_LT(tail[1], 0.3);

    // Whole-car extent from the body shell.
    const auto body = WorldPositions(m, child["Body"]->mesh, cargen::NodeMatrix(root));
    // The bounds start inside out, so the first vertex sets both of them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& p : body) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_GE(hi.z - lo.z, c.minLength);
    EXPECT_LE(hi.z - lo.z, c.maxLength);
    // The height is taken from the ground at y = 0, because the body itself hangs clear of it.
    EXPECT_GE(hi.y, c.minHeight);
    EXPECT_LE(hi.y, c.maxHeight);
    EXPECT_NEAR(lo.x, -hi.x, 0.01f) << "symmetric about the centre line";
    EXPECT_GT(lo.y, 0.05f) << "the body clears the ground";

    // Wheels: empty nodes at the centres, one shared tyre and rim mesh, right ones turned about Y.
    int tyreMesh = -1, rimMesh = -1;
    for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
        SCOPED_TRACE(std::string(c.name) + " " + w);
        const tinygltf::Node& wheel = *child[w];
        EXPECT_EQ(wheel.mesh, -1);
        std::map<std::string, int> parts;
        for (int i : wheel.children) parts[m.nodes[size_t(i)].name] = m.nodes[size_t(i)].mesh;
        ASSERT_TRUE(parts.count("Tyre") && parts.count("Rim"));
        // The first wheel sets the reference and the other three must use the same mesh indices,
        // so a file with a copy of the tyre per wheel fails.
        if (tyreMesh < 0) tyreMesh = parts["Tyre"], rimMesh = parts["Rim"];
        EXPECT_EQ(parts["Tyre"], tyreMesh);
        EXPECT_EQ(parts["Rim"], rimMesh);
        EXPECT_EQ(MaterialOf(m, tyreMesh).name, "Tyre");
        EXPECT_EQ(MaterialOf(m, rimMesh).name, "Rim");

        // In "WheelFL" the letter at index 5 tells front from rear and the one at index 6 left
        // from right.
        const bool right = w[6] == 'R', front = w[5] == 'F';
        // Wheels are direct children of the root, so these two matrices give the whole placement.
        // The fourth column of the product is the wheel's centre.
        const glm::mat4 world = cargen::NodeMatrix(root) * cargen::NodeMatrix(wheel);
        const glm::vec3 centre(world[3]);
        // The car faces +Z with its right side towards -X.
        EXPECT_EQ(centre.x < 0, right);
        EXPECT_EQ(centre.z > 0, front);
        // The rim's face (local +X) looks outward on both sides.
        const glm::vec3 out = glm::mat3(world) * glm::vec3(1, 0, 0);
        // A half turn about Y takes (1, 0, 0) to (-1, 0, 0). A mirrored wheel would give the same
        // direction, but the scale check above has already ruled that out.
        EXPECT_NEAR(out.x, right ? -1.0f : 1.0f, 1e-4f);
        EXPECT_NEAR(out.y, 0.0f, 1e-4f);

        const auto tyre = WorldPositions(m, tyreMesh, world);
        float minY = 1e9f, maxR = 0, maxX = 0;
        for (const auto& p : tyre) {
            minY = std::min(minY, p.y);
            // The radius is measured across the axle, in the Y-Z plane, so the tyre's width does
            // not add to it.
            maxR = std::max(maxR, glm::length(glm::vec2(p.y - centre.y, p.z - centre.z)));
            maxX = std::max(maxX, std::abs(p.x));
        }
        EXPECT_NEAR(minY, 0.0f, 0.01f) << "the tyre stands on the ground";
        // A wheel of radius 0.35 has to have its centre at about 0.35 to touch the ground.
        EXPECT_NEAR(centre.y, maxR, 0.01f);
        EXPECT_GE(maxR, 0.32f);
        EXPECT_LE(maxR, 0.40f);
        // The body is symmetric about x = 0, so hi.x is half its width and the absolute value
        // covers both sides.
        EXPECT_LE(maxX, hi.x) << "the wheel stays inside the body's width";
    }

    // Exhausts and the rear plate face backwards, the front plate forwards.
    auto forward = [&](const char* n) {
        // Cutting the matrix to 3x3 drops the translation, leaving the direction in which the
        // node's local +Z points.
        return glm::mat3(cargen::NodeMatrix(root) * cargen::NodeMatrix(*child[n])) *
               glm::vec3(0, 0, 1);
    };
    for (int e = 0; e < c.exhausts; ++e) {
        const std::string name = "Exhaust" + std::to_string(e);
        EXPECT_LT(forward(name.c_str()).z, -0.999f) << name;
        // With the body's rear end at -2.3, the exhaust must lie behind -2.1.
        EXPECT_LT(child[name]->translation.at(2), lo.z + 0.2) << name << " sits at the rear";
    }
    EXPECT_GT(forward("PlateFront").z, 0.999f);
    EXPECT_LT(forward("PlateRear").z, -0.999f);
    // Mounts lie on the body's top surface (the highest paint straight above or below them),
    // spoilers at the back, scoops on the bonnet.
    const auto shell = WorldTriangles(m, child["Body"]->mesh, cargen::NodeMatrix(root));
    // Finds where a vertical line through (x, z) meets the shell and returns the highest hit, so a
    // floor or sill under the bonnet does not win over the paint on top.
    auto surfaceAt = [&](float x, float z) {
        // The body lies wholly above the ground, so -1 can only mean that no triangle was hit, and
        // the comparison with a mount's height then fails.
        float top = -1;
        for (const auto& t : shell) {
            const glm::vec2 a(t[0].x, t[0].z), b(t[1].x, t[1].z), d(t[2].x, t[2].z), p(x, z);
            // Twice the signed area of the triangle seen from above. Its sign cancels in u and v,
            // so either winding works.
            const float area = (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
            // A vertical panel has no area from above, and dividing by it would give useless
            // weights.
            if (std::abs(area) < 1e-12f) continue;
            // u, v and 1 - u - v are the weights of the first, second and third corner. For
            // corners (0,0), (1,0), (0,1) and the point (0.25, 0.25) they are 0.5, 0.25 and 0.25,
            // so corner heights 1, 2 and 3 give 1.75.
            const float u = ((b.x - p.x) * (d.y - p.y) - (d.x - p.x) * (b.y - p.y)) / area;
            const float v = ((d.x - p.x) * (a.y - p.y) - (a.x - p.x) * (d.y - p.y)) / area;
            // A negative weight puts the point outside the triangle; points on an edge count as
            // inside.
            if (u < 0 || v < 0 || u + v > 1) continue;
            top = std::max(top, u * t[0].y + v * t[1].y + (1 - u - v) * t[2].y);
        }
        return top;
    };
    for (auto [name, wanted, rear] :
         {std::tuple{"SpoilerMount", c.spoiler, true}, std::tuple{"ScoopMount", c.scoop, false}}) {
        // The mounts a car should not have were already shown to be absent, and looking one up
        // here would give a null pointer.
        if (!wanted) continue;
        // The index binds before the second product, so this is the root's matrix times the
        // mount's translation column: the mount's world position.
        const glm::vec3 at(cargen::NodeMatrix(root) * cargen::NodeMatrix(*child[name])[3]);
        EXPECT_EQ(at.z < 0, rear) << name;
        // The sample is taken just beside the centre line, since at x = 0 it could fall on an edge
        // shared by both halves, where rounding may put it outside either triangle.
        EXPECT_NEAR(at.y, surfaceAt(0.01f, at.z), 0.01f) << name << " is off the surface";
        const glm::vec3 up =
            glm::mat3(cargen::NodeMatrix(root) * cargen::NodeMatrix(*child[name])) *
            glm::vec3(0, 1, 0);
        // 0.9 is the cosine of about 26 degrees, so a mount may follow a sloping bonnet or boot
        // lid up to that tilt.
        EXPECT_GT(up.y, 0.9f) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Garage, CarModel, ::testing::ValuesIn(kCars),
                         [](const ::testing::TestParamInfo<CarCase>& tp) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // suffixes and needs them unique, so a car's name must keep to that.
                             return std::string(tp.param.name);
                         });

// This limit is tighter than the one for single files: six cars of just under 400 KiB would come
// to nearly 2,400 KiB, above the 2,048 allowed here.
TEST(CarModels, AllSixTogetherStaySmall) {
    uintmax_t total = 0;
    for (const auto& c : kCars) total += fs::file_size(kModels / (std::string(c.name) + ".glb"));
    EXPECT_LT(total, 2u * 1024u * 1024u);
}

TEST(CarModels, ItemFilesHoldTheirNamedParts) {
    const std::pair<const char*, std::vector<std::string>> files[] = {
        {"Rims.glb", {"Rim0", "Rim1", "Rim2", "Rim3", "Rim4", "Rim5"}},
        {"Spoilers.glb", {"Spoiler0", "Spoiler1", "Spoiler2", "Spoiler3"}},
        {"Scoops.glb", {"Scoop0", "Scoop1", "Scoop2"}}};
    for (const auto& [file, names] : files) {
        const tinygltf::Model m = Load(kModels / file);
        size_t triangles = 0;
        CheckMeshes(m, file, &triangles);
        std::vector<std::string> roots;
        for (int r : m.scenes.at(0).nodes) roots.push_back(m.nodes[size_t(r)].name);
        // The whole lists are compared, so an extra, missing or reordered part fails as well as a
        // misnamed one.
        EXPECT_EQ(roots, names) << file;
        for (int r : m.scenes.at(0).nodes) EXPECT_GE(m.nodes[size_t(r)].mesh, 0) << file;
    }
    // Rims are centred on the axle with the same outer size as the cars' own rims.
    const tinygltf::Model rims = Load(kModels / "Rims.glb");
    const tinygltf::Model car = Load(kModels / "Saloon.glb");
    // Measures the mesh in its own coordinates, leaving out the transforms of the nodes that hold
    // it.
    auto extent = [](const tinygltf::Model& m, int mesh) {
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& p : WorldPositions(m, mesh, glm::mat4(1)))
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        return std::pair{lo, hi};
    };
    int carRim = -1;
    // The last node of that name wins, which is fine because the wheels share one rim mesh.
    for (const auto& n : car.nodes)
        if (n.name == "Rim") carRim = n.mesh;
    ASSERT_GE(carRim, 0);
    const auto [clo, chi] = extent(car, carRim);
    for (int r : rims.scenes.at(0).nodes) {
        const auto [lo, hi] = extent(rims, rims.nodes[size_t(r)].mesh);
        // The tops must match, and the next two lines ask for equal reach on either side of the
        // axle, up and down as well as front and back.
        EXPECT_NEAR(hi.y, chi.y, 0.005f);
        EXPECT_NEAR(lo.y, -hi.y, 0.005f);
        EXPECT_NEAR(lo.z, -hi.z, 0.005f);
    }
}

}  // namespace
