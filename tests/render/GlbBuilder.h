/*
 * Builds a tinygltf model in memory, piece by piece, and serialises it as a binary glTF file.
 * Vertex data, indices and encoded pictures all land in one shared buffer, each described by its
 * own buffer view. The adding calls return an index that later calls take, so things are made
 * bottom up: texture, material, mesh, then node, with a parent node before its children. Two
 * ready-made shapes at the end supply geometry for simple cases.
 */
#pragma once
// Small binary glTF files for tests, written with tinygltf's own writer: meshes, nodes, materials
// and pictures added one call each, in the file's own (glTF) coordinates.
#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace sc::test {

class GlbBuilder {
  public:
    // Accessor and Texture write to buffers[0] and Node to scenes[0] without checking, so both
    // must exist from the start.
    GlbBuilder() {
        m_.asset.version = "2.0";
        m_.buffers.emplace_back();
        m_.scenes.emplace_back();
        m_.defaultScene = 0;
    }

    // Appends raw elements to the one buffer and describes them; returns the accessor.
    int Accessor(const void* data, size_t bytes, int componentType, int type, size_t count) {
        // Pads to a multiple of four so that floats start aligned. Three 16-bit indices take 6
        // bytes, so two zeros follow before the next view starts at 8.
        auto& buf = m_.buffers[0].data;
        while (buf.size() % 4) buf.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        // Read after the padding and before the insert; at any other moment the view would point
        // at the wrong bytes.
        view.byteOffset = buf.size();
        view.byteLength = bytes;
        const auto* p = static_cast<const uint8_t*>(data);
        buf.insert(buf.end(), p, p + bytes);
        m_.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(m_.bufferViews.size()) - 1;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        m_.accessors.push_back(a);
        return static_cast<int>(m_.accessors.size()) - 1;
    }

    // Normals, uvs and indices may be left empty, which omits them from the primitive. Where
    // present, normals and uvs need one entry per position.
    struct Geometry {
        std::vector<glm::vec3> positions, normals;
        std::vector<glm::vec2> uvs;
        std::vector<uint16_t> indices;
    };

    // A mesh of one primitive per geometry, each with its material (-1: none).
    int Mesh(const std::string& name, const std::vector<std::pair<Geometry, int>>& parts) {
        tinygltf::Mesh mesh;
        mesh.name = name;
        for (const auto& [g, material] : parts) {
            tinygltf::Primitive p;
            p.mode = TINYGLTF_MODE_TRIANGLES;
            p.material = material;
            p.attributes["POSITION"] =
                Accessor(g.positions.data(), g.positions.size() * 12, TINYGLTF_COMPONENT_TYPE_FLOAT,
                         TINYGLTF_TYPE_VEC3, g.positions.size());
            if (!g.normals.empty())
                p.attributes["NORMAL"] =
                    Accessor(g.normals.data(), g.normals.size() * 12, TINYGLTF_COMPONENT_TYPE_FLOAT,
                             TINYGLTF_TYPE_VEC3, g.normals.size());
            if (!g.uvs.empty())
                p.attributes["TEXCOORD_0"] =
                    Accessor(g.uvs.data(), g.uvs.size() * 8, TINYGLTF_COMPONENT_TYPE_FLOAT,
                             TINYGLTF_TYPE_VEC2, g.uvs.size());
            // Without indices the primitive keeps tinygltf's -1, and each three vertices in turn
            // form a triangle. Two-byte indices limit a geometry to what uint16_t can address.
            if (!g.indices.empty())
                p.indices = Accessor(g.indices.data(), g.indices.size() * 2,
                                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                                     g.indices.size());
            mesh.primitives.push_back(p);
        }
        m_.meshes.push_back(mesh);
        return static_cast<int>(m_.meshes.size()) - 1;
    }

    // A node under `parent` (-1: a root of the scene).
    int Node(const std::string& name, int mesh = -1, glm::vec3 t = glm::vec3(0),
             glm::vec4 rotationXyzw = {0, 0, 0, 1}, glm::vec3 s = glm::vec3(1), int parent = -1) {
        tinygltf::Node n;
        n.name = name;
        n.mesh = mesh;
        // Values equal to the glTF defaults stay out of the file, so a reader has to supply them
        // itself.
        if (t != glm::vec3(0)) n.translation = {t.x, t.y, t.z};
        // glTF stores x, y, z, w, while glm::quat's constructor takes w first, so callers pass the
        // components separately.
        if (rotationXyzw != glm::vec4(0, 0, 0, 1))
            n.rotation = {rotationXyzw.x, rotationXyzw.y, rotationXyzw.z, rotationXyzw.w};
        if (s != glm::vec3(1)) n.scale = {s.x, s.y, s.z};
        m_.nodes.push_back(n);
        int index = static_cast<int>(m_.nodes.size()) - 1;
        // The parent must be an index already returned by Node. It is looked up after the
        // push_back, which may have moved the nodes.
        if (parent < 0)
            m_.scenes[0].nodes.push_back(index);
        else
            m_.nodes[static_cast<size_t>(parent)].children.push_back(index);
        return index;
    }

    // Colours are written as linear factors with no conversion. Without `blend` the alpha mode
    // stays OPAQUE, under which glTF ignores the alpha.
    int Material(const std::string& name, glm::vec4 baseLinear, glm::vec3 emissiveLinear = {},
                 int texture = -1, bool blend = false) {
        tinygltf::Material mat;
        mat.name = name;
        mat.pbrMetallicRoughness.baseColorFactor = {baseLinear.r, baseLinear.g, baseLinear.b,
                                                    baseLinear.a};
        mat.emissiveFactor = {emissiveLinear.r, emissiveLinear.g, emissiveLinear.b};
        mat.pbrMetallicRoughness.baseColorTexture.index = texture;
        if (blend) mat.alphaMode = "BLEND";
        m_.materials.push_back(mat);
        return static_cast<int>(m_.materials.size()) - 1;
    }

    // A PNG of w x h RGBA pixels kept in the buffer; returns the texture that shows it.
    int Texture(int w, int h, const std::vector<uint8_t>& rgba) {
        // Encoded into a separate vector first, because the view needs the compressed length.
        // `rgba` must hold w * h * 4 bytes, 16 for a 2 x 2 picture.
        std::vector<uint8_t> png;
        stbi_write_png_to_func(
            [](void* ctx, void* data, int size) {
                auto* out = static_cast<std::vector<uint8_t>*>(ctx);
                out->insert(out->end(), static_cast<uint8_t*>(data),
                            static_cast<uint8_t*>(data) + size);
            },
            &png, w, h, 4, rgba.data(), w * 4);
        auto& buf = m_.buffers[0].data;
        while (buf.size() % 4) buf.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buf.size();
        view.byteLength = png.size();
        buf.insert(buf.end(), png.begin(), png.end());
        m_.bufferViews.push_back(view);
        tinygltf::Image image;
        image.bufferView = static_cast<int>(m_.bufferViews.size()) - 1;
        image.mimeType = "image/png";
        m_.images.push_back(image);
        tinygltf::Texture tex;
        tex.source = static_cast<int>(m_.images.size()) - 1;
        m_.textures.push_back(tex);
        return static_cast<int>(m_.textures.size()) - 1;
    }

    // Lets a test change or deliberately break the model before Bytes serialises it; the edits
    // stay in the builder.
    tinygltf::Model& model() { return m_; }

    std::vector<uint8_t> Bytes() {
        // Rounds the buffer up to a multiple of four: 13 bytes become 16, and 16 stay 16, so
        // repeated calls add nothing.
        m_.buffers[0].data.resize((m_.buffers[0].data.size() + 3) / 4 * 4);
        std::stringstream out;
        tinygltf::TinyGLTF writer;
        // The flags turn pretty printing off and binary output on.
        writer.WriteGltfSceneToStream(&m_, out, false, true);
        std::string s = out.str();
        return {s.begin(), s.end()};
    }
    void Write(const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        auto bytes = Bytes();
        // The temporary stream closes at the end of this statement, so the file can be read as
        // soon as Write returns.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

  private:
    tinygltf::Model m_;
};

// One triangle in the z = 0 plane facing +z (counter-clockwise seen from +z), with uvs.
inline GlbBuilder::Geometry Triangle() {
    // The edges (1,0,0) and (0,1,0) cross to (0,0,1), matching the normals. Picture rows run
    // downwards in glTF, so v is 1 - y.
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
            {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
            {{0, 1}, {1, 1}, {0, 0}},
            {0, 1, 2}};
}

// A square of side 2 around the origin in the z = 0 plane, facing +z, uvs over the whole picture.
inline GlbBuilder::Geometry Square() {
    // Both triangles share the diagonal from (-1,-1) to (1,1) and wind the same way. With v = (1 -
    // y) / 2, the top corners get v = 0.
    return {{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
            {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
            {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
            {0, 1, 2, 0, 2, 3}};
}

}  // namespace sc::test
