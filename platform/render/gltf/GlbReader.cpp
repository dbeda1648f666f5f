// The only file that sees tinygltf: it parses the container and the JSON, and everything it hands
// back (offsets, counts, indices, array lengths) is checked here before a byte is read.
#include <stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <memory>
#include <unordered_set>

#include "platform/core/Json.h"
#include "platform/render/Model.h"

namespace sc::render {
namespace {

// At this side a picture decodes to 4096 x 4096 x 4 bytes, or 64 MiB.
constexpr int kMaxImageSide = 4096;
constexpr size_t kMaxFileBytes = size_t{512} << 20;
// An accessor with no buffer view has no bytes behind it to limit its count, so this cap
// (67,108,864) is what bounds the arrays sized from it. It also keeps vertex numbers well within
// `uint32_t`.
constexpr size_t kMaxElements = size_t{1} << 26;

std::string Num(size_t n) {
    return std::to_string(n);
}

// Pictures are decoded here (PNG or JPEG through stb) so their size is checked before the pixels
// are allocated; tinygltf would take any size.
bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* loading) {
    int w = 0, h = 0, n = 0;
    const std::string which = "image " + std::to_string(index);
    // tinygltf checks a picture's buffer view and buffer exist, not that the view lies inside the
    // buffer; the model it is filling already holds both.
    const auto* model = static_cast<const tinygltf::Model*>(loading);
    // `loading` is the model ReadGlbBytes registers along with this callback. The offset is
    // compared first so that the subtraction cannot wrap, and the length must fit an int because
    // the decoder takes its size as one.
    if (model && image->bufferView >= 0) {
        const auto& view = model->bufferViews[static_cast<size_t>(image->bufferView)];
        const auto& data = model->buffers[static_cast<size_t>(view.buffer)].data;
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
            view.byteLength > static_cast<size_t>(std::numeric_limits<int>::max())) {
            if (err)
                *err += which + ": buffer view " + std::to_string(image->bufferView) +
                        " runs past its buffer";
            return false;
        }
    }
    // This reads only the picture's header, giving the size for the limit below without decoding
    // any pixels.
    if (!bytes || size <= 0 || !stbi_info_from_memory(bytes, size, &w, &h, &n)) {
        if (err) *err += which + ": not a PNG or JPEG picture";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        if (err)
            *err += which + ": " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels (at most " + std::to_string(kMaxImageSide) + " a side)";
        return false;
    }
    // The 4 asks for RGBA whatever the file holds, so `n` still reports the file's own channel
    // count and must not be used to size the pixels.
    std::unique_ptr<stbi_uc, void (*)(void*)> px(stbi_load_from_memory(bytes, size, &w, &h, &n, 4),
                                                 stbi_image_free);
    if (!px) {
        if (err) *err += which + ": " + stbi_failure_reason();
        return false;
    }
    // Converter::Images tests these fields to tell a decoded picture from one that was never
    // filled, so they must describe exactly the bytes copied below.
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image.assign(px.get(), px.get() + static_cast<size_t>(w) * h * 4);
    return true;
}

// A .glb carries its buffers and pictures; nothing outside it is read.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& p, void*) {
    return p;
}
// The message is appended to tinygltf's error text, which ReadGlbBytes passes on as the reason the
// load failed.
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "refers to the outside file \"" + path + "\" (a .glb must carry everything)";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// An accessor's elements, checked to lie inside its buffer view and buffer.
struct View {
    // Component and Index test this before reading, so `count` can be above zero while there are
    // no bytes at all.
    const uint8_t* base = nullptr;  // null: every element is zero (an accessor with no view)
    size_t stride = 0, count = 0;
    int componentType = 0, components = 0;
    bool normalized = false;
};

// Bytes per component; 0 marks a type the reader does not know, which Accessor turns into an
// error.
int ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Matrix element types fall to 0 here and are refused by Accessor, as nothing in the converter
// reads them.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        default:
            return 0;
    }
}

// Fills `v` and returns an empty string, or returns what is wrong. `v` must come in fresh, because
// `base` is left alone when the accessor has no buffer view. After success, any element below
// `count` can be read without further range checks; the values themselves are still unchecked.
std::string Accessor(const tinygltf::Model& m, int index, View& v) {
    const std::string which = "accessor " + std::to_string(index);
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
        return which + " does not exist";
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) return which + " is sparse (not supported)";
    const int size = ComponentSize(a.componentType);
    v.components = ComponentCount(a.type);
    if (size == 0 || v.components == 0) return which + " has an unknown component or element type";
    v.componentType = a.componentType;
    v.normalized = a.normalized;
    v.count = a.count;
    if (v.count > kMaxElements) return which + ": " + Num(v.count) + " elements is too many";
    const size_t element = static_cast<size_t>(size) * static_cast<size_t>(v.components);
    v.stride = element;
    // glTF defines an accessor without a buffer view as all zeros, so this is a success with a
    // null `base`.
    if (a.bufferView < 0) return {};
    if (static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
        return which + ": buffer view " + std::to_string(a.bufferView) + " does not exist";
    const tinygltf::BufferView& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m.buffers.size())
        return which + ": buffer view " + std::to_string(a.bufferView) + " names no buffer";
    const auto& data = m.buffers[static_cast<size_t>(bv.buffer)].data;
    if (bv.byteOffset > data.size() || bv.byteLength > data.size() - bv.byteOffset)
        return which + ": buffer view " + std::to_string(a.bufferView) + " runs past its buffer";
    // A stride of 0 means tightly packed, so the element size set above stands. A given stride may
    // not be smaller than the element, and 252 is the most glTF allows.
    if (bv.byteStride != 0) {
        if (bv.byteStride < element || bv.byteStride > 252)
            return which + ": byte stride " + Num(bv.byteStride) + " does not fit its elements";
        v.stride = bv.byteStride;
    }
    if (a.byteOffset > bv.byteLength) return which + " runs past its buffer view";
    // The last element needs only its own bytes, not a whole stride. For 24 float triples at
    // offset 12 with stride 32, the end is 12 + 32 * 23 + 12 = 760. An empty accessor is skipped
    // because `count - 1` would wrap.
    if (v.count > 0) {
        // Count and stride are bounded above, so the sum cannot wrap.
        const uint64_t end = uint64_t{a.byteOffset} + uint64_t{v.stride} * (v.count - 1) + element;
        if (end > bv.byteLength) return which + " runs past its buffer view";
    }
    v.base = data.data() + bv.byteOffset + a.byteOffset;
    return {};
}

// Copies the bytes instead of casting the pointer, since an element may lie at an address not
// aligned for `T`.
template <class T>
T Load(const uint8_t* p) {
    T x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// Reads component `c` of element `i` as a float; the caller keeps `i` below `count` and `c` below
// `components`. `scale` is only a flag for normalized integers: an unsigned byte of 255 reads as
// 1.0 when it is set and as 255.0 when it is not.
float Component(const View& v, size_t i, int c) {
    if (!v.base) return 0.0f;
    const uint8_t* p = v.base + i * v.stride +
                       static_cast<size_t>(c) * static_cast<size_t>(ComponentSize(v.componentType));
    const float scale = v.normalized ? 1.0f : 0.0f;
    switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return Load<float>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return Load<uint8_t>(p) * (scale ? 1.0f / 255.0f : 1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return Load<uint16_t>(p) * (scale ? 1.0f / 65535.0f : 1.0f);
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // Signed bytes reach -128, and -128 / 127 is about -1.008, so the result is held at
            // -1.
            return scale ? std::max(Load<int8_t>(p) / 127.0f, -1.0f) : Load<int8_t>(p);
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return scale ? std::max(Load<int16_t>(p) / 32767.0f, -1.0f) : Load<int16_t>(p);
        default:
            return static_cast<float>(Load<uint32_t>(p));
    }
}

// Primitive has already refused every component type but the three unsigned ones, so the default
// case is a 32-bit index. With no buffer view, each index is 0.
uint32_t Index(const View& v, size_t i) {
    if (!v.base) return 0;
    const uint8_t* p = v.base + i * v.stride;
    switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return Load<uint16_t>(p);
        default:
            return Load<uint32_t>(p);
    }
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The file's factors are linear; the renderer works in display values, like scene colours.
float ToDisplay(double linear) {
    float c = std::clamp(static_cast<float>(linear), 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Names fit for object paths, unique among siblings.
std::string ObjectName(const std::string& name, const std::string& fallback) {
    if (name.empty()) return fallback;
    std::string s = name;
    std::replace(s.begin(), s.end(), '/', '_');
    return s;
}
// Renames through the pointers. The first holder of a name keeps it and later ones get the next
// free number: Wheel, Wheel, Wheel becomes Wheel, Wheel_2, Wheel_3. The loop tests the new name
// too, so a name already in the list before it is not taken twice. No string may be listed twice,
// or it would clash with itself.
void MakeUnique(const std::vector<std::string*>& names) {
    std::unordered_set<std::string> seen;
    for (std::string* n : names) {
        std::string base = *n;
        for (int k = 2; !seen.insert(*n).second; ++k) *n = base + "_" + std::to_string(k);
    }
}

// Copies a parsed file into the game's Model, keeping the file's numbering for images, materials
// and nodes so that its references can be stored unchanged. Each step returns an empty string or
// an error and stops the run at the first one, leaving `out_` half filled for the caller to
// discard. Both models are held by reference and must outlive the converter.
class Converter {
  public:
    Converter(const tinygltf::Model& in, Model& out) : in_(in), out_(out) {}

    std::string Run() {
        for (const std::string& ext : in_.extensionsRequired)
            if (ext != "KHR_materials_unlit")
                return "needs the extension " + ext + ", which is not supported";
        // The order matters: materials check their images against `out_.images`, primitives check
        // against `out_.materials`, nodes look up ranges in `meshFirst_`, and Tree relies on child
        // numbers that Nodes has checked.
        if (std::string e = Images(); !e.empty()) return e;
        if (std::string e = Materials(); !e.empty()) return e;
        if (std::string e = Meshes(); !e.empty()) return e;
        if (std::string e = Nodes(); !e.empty()) return e;
        return Tree();
    }

  private:
    std::string Images() {
        // An image that cannot be used stops the load rather than being skipped, since a gap would
        // shift the numbers that textures refer to.
        for (size_t i = 0; i < in_.images.size(); ++i) {
            const tinygltf::Image& im = in_.images[i];
            // The loader above filled every picture it could read as 8-bit RGBA.
            if (im.width <= 0 || im.height <= 0 || im.component != 4 || im.bits != 8 ||
                im.image.size() !=
                    static_cast<size_t>(im.width) * static_cast<size_t>(im.height) * 4)
                return "image " + Num(i) + " has no picture inside the file";
            out_.images.push_back({im.width, im.height, im.image});
        }
        return {};
    }

    std::string Materials() {
        for (size_t i = 0; i < in_.materials.size(); ++i) {
            const tinygltf::Material& m = in_.materials[i];
            const std::string which = "material " + Num(i);
            const auto& pbr = m.pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() != 4 || m.emissiveFactor.size() != 3)
                return which + ": a colour factor has the wrong number of values";
            ModelMaterial mat;
            mat.name = m.name;
            // Only the three colour channels go through the display curve. Alpha is a coverage and
            // is taken as it is, clamped to 0..1.
            for (int c = 0; c < 3; ++c) {
                mat.baseColor[c] = ToDisplay(pbr.baseColorFactor[static_cast<size_t>(c)]);
                mat.emissive[c] = ToDisplay(m.emissiveFactor[static_cast<size_t>(c)]);
            }
            // Only blended materials see through; masks draw solid (no cut-outs here).
            mat.baseColor.a =
                m.alphaMode == "BLEND"
                    ? std::clamp(static_cast<float>(pbr.baseColorFactor[3]), 0.0f, 1.0f)
                    : 1.0f;
            mat.unlit = m.extensions.count("KHR_materials_unlit") > 0;
            // A material names a texture, which in turn names an image. Only the image number is
            // kept, and a negative texture index means the material has none.
            if (int t = pbr.baseColorTexture.index; t >= 0) {
                if (static_cast<size_t>(t) >= in_.textures.size())
                    return which + ": texture " + std::to_string(t) + " does not exist";
                int source = in_.textures[static_cast<size_t>(t)].source;
                if (source < 0 || static_cast<size_t>(source) >= out_.images.size())
                    return which + ": texture " + std::to_string(t) + " has no image";
                mat.baseColorImage = source;
            }
            out_.materials.push_back(std::move(mat));
        }
        return {};
    }

    std::string Meshes() {
        for (size_t m = 0; m < in_.meshes.size(); ++m) {
            const tinygltf::Mesh& mesh = in_.meshes[m];
            // Primitives of all meshes share one flat list, and this notes where each mesh starts.
            // Meshes with 2 and then 3 primitives give starts 0 and 2, which Nodes uses to hand
            // each node its range.
            meshFirst_.push_back(static_cast<int>(out_.primitives.size()));
            for (size_t p = 0; p < mesh.primitives.size(); ++p) {
                ModelPrimitive prim;
                if (std::string e = Primitive(mesh.primitives[p], prim); !e.empty())
                    return "mesh " + Num(m) + (mesh.name.empty() ? "" : " (" + mesh.name + ")") +
                           " primitive " + Num(p) + ": " + e;
                out_.primitives.push_back(std::move(prim));
            }
        }
        return {};
    }

    // One attribute's accessor, checked for its element shape and count; -1 when absent.
    std::string Attribute(const tinygltf::Primitive& p, const std::string& name, View& v,
                          int components, bool allowUnorm, size_t count, bool& present) {
        auto it = p.attributes.find(name);
        // Absence is not an error: the result is empty, `present` is false and `v` is untouched,
        // so callers must look at `present` before reading.
        present = it != p.attributes.end();
        if (!present) return {};
        if (std::string e = Accessor(in_, it->second, v); !e.empty()) return name + ": " + e;
        bool floats = v.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        // Integers are accepted only as normalized unsigned bytes or shorts, and only where the
        // caller allows it, which is for texture coordinates.
        bool unorm = allowUnorm && v.normalized &&
                     (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                      v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
        if (v.components != components || !(floats || unorm))
            return name + " is not " + std::to_string(components) + " floats";
        // A `count` of 0 means there is nothing to compare with yet, as for POSITION, which sets
        // the number the other attributes must match.
        if (count != 0 && v.count != count) return name + " and POSITION differ in count";
        return {};
    }

    // Checks everything the primitive refers to, then builds vertices, indices and a bounding
    // sphere. A mode of -1 is taken as triangles, and a negative material is kept to mean none.
    std::string Primitive(const tinygltf::Primitive& p, ModelPrimitive& out) {
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES)
            return "mode " + std::to_string(p.mode) + " (only triangles are drawn)";
        if (p.material >= 0 && static_cast<size_t>(p.material) >= out_.materials.size())
            return "material " + std::to_string(p.material) + " does not exist";
        out.material = p.material;
        View pos, nrm, uv, idx;
        bool hasPos = false, hasNormals = false, hasUv = false;
        if (std::string e = Attribute(p, "POSITION", pos, 3, false, 0, hasPos); !e.empty())
            return e;
        if (!hasPos) return "no POSITION attribute";
        if (pos.count == 0) return "no vertices";
        // This count is the limit for every index below and the length the other attributes must
        // have.
        const size_t n = pos.count;
        if (std::string e = Attribute(p, "NORMAL", nrm, 3, false, n, hasNormals); !e.empty())
            return e;
        // A vertex carries one set of texture coordinates, so the set the base colour texture asks
        // for is the one read. If the primitive lacks that set, its coordinates become (0, 0).
        int uvSet = 0;
        if (p.material >= 0)
            uvSet = in_.materials[static_cast<size_t>(p.material)]
                        .pbrMetallicRoughness.baseColorTexture.texCoord;
        if (std::string e =
                Attribute(p, "TEXCOORD_" + std::to_string(uvSet), uv, 2, true, n, hasUv);
            !e.empty())
            return e;

        std::vector<uint32_t> indices;
        if (p.indices >= 0) {
            if (std::string e = Accessor(in_, p.indices, idx); !e.empty()) return "indices: " + e;
            if (idx.components != 1 || idx.normalized ||
                (idx.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                 idx.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                 idx.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
                return "indices are not unsigned integers";
            indices.resize(idx.count);
            // Each index is checked once here, so the loops below can use them on `out.vertices`
            // directly.
            for (size_t i = 0; i < idx.count; ++i) {
                indices[i] = Index(idx, i);
                if (indices[i] >= n)
                    return "index " + Num(indices[i]) + " at " + Num(i) + " is past the " + Num(n) +
                           " vertices";
            }
        } else {
            // Without an index list the vertices are already in triangle order, so the numbers
            // simply run 0, 1, 2 and the rest of the method needs no second path.
            indices.resize(n);
            for (size_t i = 0; i < n; ++i) indices[i] = static_cast<uint32_t>(i);
        }
        // The loops below step by three and read `t + 2`, so a leftover index would take them past
        // the end. Refusing an empty list also means the bounds further down always have a vertex
        // to work with.
        if (indices.size() % 3 != 0 || indices.empty())
            return Num(indices.size()) + " indices do not make whole triangles";

        // Mirrored x, as Model.h says; the mirror turns the winding, so it is turned back.
        out.vertices.resize(n);
        for (size_t i = 0; i < n; ++i) {
            MeshVertex& v = out.vertices[i];
            v.position = {-Component(pos, i, 0), Component(pos, i, 1), Component(pos, i, 2)};
            if (!Finite(v.position)) return "vertex " + Num(i) + " is not a finite position";
            glm::vec3 normal(0, 1, 0);
            if (hasNormals) {
                // The normal is mirrored along with the position. One that is not finite, or is
                // shorter than about 1e-6, cannot be normalized and leaves the upward default in
                // place.
                glm::vec3 f(-Component(nrm, i, 0), Component(nrm, i, 1), Component(nrm, i, 2));
                if (Finite(f) && glm::dot(f, f) > 1e-12f) normal = glm::normalize(f);
            }
            v.normal = normal;
            v.uv = hasUv ? glm::vec2(Component(uv, i, 0), Component(uv, i, 1)) : glm::vec2(0);
        }
        // Triangle (0, 1, 2) becomes (0, 2, 1). This must come before the flat normals, whose
        // cross product depends on the corner order. A file triangle (0,0,0), (1,0,0), (0,1,0)
        // faces +z; mirrored and swapped, its edges (0,1,0) and (-1,0,0) still cross to +z.
        for (size_t t = 0; t < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
        // Without normals the file asks for flat faces: every triangle gets its own corners.
        if (!hasNormals) {
            // Corners can no longer be shared, because each triangle needs its own normal: a cube
            // of 8 vertices and 36 indices becomes 36 vertices numbered 0 to 35.
            std::vector<MeshVertex> flat;
            flat.reserve(indices.size());
            for (size_t t = 0; t < indices.size(); t += 3) {
                MeshVertex a = out.vertices[indices[t]], b = out.vertices[indices[t + 1]],
                           c = out.vertices[indices[t + 2]];
                glm::vec3 f = glm::cross(b.position - a.position, c.position - a.position);
                // A triangle with no area has no direction to normalize, so it gets the upward
                // normal instead of a division by zero.
                glm::vec3 normal = glm::dot(f, f) > 1e-20f ? glm::normalize(f) : glm::vec3(0, 1, 0);
                a.normal = b.normal = c.normal = normal;
                flat.insert(flat.end(), {a, b, c});
            }
            out.vertices = std::move(flat);
            for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
        }
        out.indices = std::move(indices);

        // The sphere is centred on the middle of the bounding box and reaches to the farthest
        // vertex. For (0,0,0), (2,0,0) and (0,2,0) the centre is (1,1,0) and the radius about
        // 1.414. It is taken from the final, mirrored vertices.
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const MeshVertex& v : out.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        out.boundsCenter = (lo + hi) * 0.5f;
        float r2 = 0;
        for (const MeshVertex& v : out.vertices) {
            glm::vec3 d = v.position - out.boundsCenter;
            r2 = std::max(r2, glm::dot(d, d));
        }
        out.boundsRadius = std::sqrt(r2);
        return {};
    }

    // Nodes keep their file order, so a child number is also an index into `out_.nodes`. Children
    // are range-checked here, which lets Tree index with them freely.
    std::string Nodes() {
        for (size_t i = 0; i < in_.nodes.size(); ++i) {
            const tinygltf::Node& n = in_.nodes[i];
            const std::string which =
                "node " + Num(i) + (n.name.empty() ? "" : " (" + n.name + ")");
            ModelNode node;
            node.name = ObjectName(n.name, "Node" + Num(i));
            if (std::string e = Pose(n, node); !e.empty()) return which + ": " + e;
            for (int c : n.children) {
                if (c < 0 || static_cast<size_t>(c) >= in_.nodes.size())
                    return which + ": child " + std::to_string(c) + " does not exist";
                node.children.push_back(c);
            }
            if (n.mesh >= 0) {
                if (static_cast<size_t>(n.mesh) >= in_.meshes.size())
                    return which + ": mesh " + std::to_string(n.mesh) + " does not exist";
                const auto m = static_cast<size_t>(n.mesh);
                node.firstPrimitive = meshFirst_[m];
                node.primitiveCount = static_cast<int>(in_.meshes[m].primitives.size());
                // Names are needed only to tell several primitives apart; with one or none the
                // list stays empty. They come from the materials, or "Primitive0", "Primitive1"
                // and so on where there is no material name, and Tree makes them unique later.
                if (node.primitiveCount > 1)
                    for (int k = 0; k < node.primitiveCount; ++k) {
                        const auto& prim =
                            out_.primitives[static_cast<size_t>(node.firstPrimitive + k)];
                        node.primitiveNames.push_back(
                            ObjectName(prim.material >= 0
                                           ? out_.materials[static_cast<size_t>(prim.material)].name
                                           : "",
                                       "Primitive" + std::to_string(k)));
                    }
            }
            out_.nodes.push_back(std::move(node));
        }
        return {};
    }

    // Fills translation, rotation and scale from either form the file may use. A matrix wins: it
    // returns early and any separate values are ignored. Parts the file leaves out keep the
    // defaults of ModelNode.
    static std::string Pose(const tinygltf::Node& n, ModelNode& node) {
        auto finite = [](const std::vector<double>& v) {
            return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
        };
        if (!finite(n.matrix) || !finite(n.translation) || !finite(n.rotation) || !finite(n.scale))
            return "a transform value is not finite";
        if (!n.matrix.empty()) {
            if (n.matrix.size() != 16) return "a matrix needs 16 values";
            glm::mat4 m;
            // The file lists the matrix column by column, as glm stores it, so value 12 goes to
            // `m[3][0]`, the x translation.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    m[c][r] = static_cast<float>(n.matrix[static_cast<size_t>(c * 4 + r)]);
            // The same reflection on both sides turns the file's transform into the game's.
            const glm::mat4 flip = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
            m = flip * m * flip;
            node.translation = glm::vec3(m[3]);
            glm::vec3 axes[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
            // The length of each column is the scale along that axis.
            for (int a = 0; a < 3; ++a) node.scale[a] = glm::length(axes[a]);
            // A negative determinant means the matrix mirrors, which no quaternion can hold. The
            // sign is put on the x scale, and dividing the x axis by it below leaves a proper
            // rotation.
            if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0) node.scale.x = -node.scale.x;
            glm::mat3 rot(1.0f);
            // An axis scaled to nothing has no direction, so it keeps its identity column rather
            // than being divided by zero.
            for (int a = 0; a < 3; ++a)
                if (std::abs(node.scale[a]) > 1e-12f) rot[a] = axes[a] / node.scale[a];
            node.rotation = glm::normalize(glm::quat_cast(rot));
            return {};
        }
        if (!n.translation.empty()) {
            if (n.translation.size() != 3) return "a translation needs 3 values";
            // Mirroring x negates only the x translation. The scale further down is copied as it
            // stands, because scaling along the axes is the same on both sides of the mirror.
            node.translation = {-n.translation[0], n.translation[1], n.translation[2]};
        }
        if (!n.rotation.empty()) {
            // Under the x mirror, turns about x keep their sense while turns about y and z
            // reverse, hence the negated y and z. A quarter turn about y, (0, 0.707, 0, 0.707) in
            // the file, becomes a quarter turn the other way.
            if (n.rotation.size() != 4) return "a rotation needs 4 values";
            // The file gives (x, y, z, w); glm takes w first.
            glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                        static_cast<float>(-n.rotation[1]), static_cast<float>(-n.rotation[2]));
            // All zeros is no unit quaternion, but the rotation matrix formula turns it into no
            // turn, which is what writers that leave it zeroed mean.
            node.rotation = glm::dot(q, q) < 1e-12f ? glm::quat(1, 0, 0, 0) : glm::normalize(q);
        }
        if (!n.scale.empty()) {
            if (n.scale.size() != 3) return "a scale needs 3 values";
            node.scale = {n.scale[0], n.scale[1], n.scale[2]};
        }
        return {};
    }

    // The scene's roots, and a check that the nodes form a tree.
    std::string Tree() {
        // Counts how often each node is listed as a child. A child listed twice by the same parent
        // also counts 2 and is refused, so the name lists built below never hold one node twice.
        std::vector<int> parents(out_.nodes.size(), 0);
        for (const ModelNode& n : out_.nodes)
            for (int c : n.children) ++parents[static_cast<size_t>(c)];
        for (size_t i = 0; i < parents.size(); ++i)
            if (parents[i] > 1) return "node " + Num(i) + " has more than one parent";
        // Each node has at most one parent now, so a cycle is cut off from every parentless node.
        std::vector<bool> seen(out_.nodes.size(), false);
        // An explicit stack keeps a long chain of nodes from using up the call stack. With at most
        // one parent each, no node is pushed twice, so the walk ends.
        std::vector<int> stack;
        for (size_t i = 0; i < parents.size(); ++i)
            if (!parents[i]) stack.push_back(static_cast<int>(i));
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            seen[static_cast<size_t>(i)] = true;
            for (int c : out_.nodes[static_cast<size_t>(i)].children) stack.push_back(c);
        }
        // If node 3 has child 4 and node 4 has child 3, both have a parent, neither starts on the
        // stack, and node 3 is reported. A node that is its own child is found the same way.
        for (size_t i = 0; i < seen.size(); ++i)
            if (!seen[i]) return "node " + Num(i) + " is its own ancestor";
        if (!in_.scenes.empty()) {
            // A negative default scene means the file names none, so the first is used. Nodes
            // outside the chosen scene stay in `out_.nodes` to keep the numbering, but do not
            // become roots.
            size_t s = in_.defaultScene >= 0 ? static_cast<size_t>(in_.defaultScene) : 0;
            if (s >= in_.scenes.size()) return "scene " + Num(s) + " does not exist";
            for (int r : in_.scenes[s].nodes) {
                if (r < 0 || static_cast<size_t>(r) >= out_.nodes.size())
                    return "scene " + Num(s) + ": node " + std::to_string(r) + " does not exist";
                // This refuses a node that has a parent, and also one the scene lists twice, which
                // would otherwise appear twice among the roots.
                if (parents[static_cast<size_t>(r)] ||
                    std::find(out_.roots.begin(), out_.roots.end(), r) != out_.roots.end())
                    return "scene " + Num(s) + ": node " + std::to_string(r) + " is not a root";
                out_.roots.push_back(r);
            }
        } else {
            // A file without scenes shows everything, so each parentless node becomes a root.
            for (size_t i = 0; i < parents.size(); ++i)
                if (!parents[i]) out_.roots.push_back(static_cast<int>(i));
        }

        // The lists hold pointers into `out_.nodes`, which must not grow or shrink until the
        // renaming is done.
        std::vector<std::string*> names;
        for (int r : out_.roots) names.push_back(&out_.nodes[static_cast<size_t>(r)].name);
        MakeUnique(names);
        for (ModelNode& n : out_.nodes) {
            names.clear();
            for (int c : n.children) names.push_back(&out_.nodes[static_cast<size_t>(c)].name);
            // Child nodes and primitives of one node share a set of names, so they are made unique
            // together. Children come first and keep their names when a primitive has the same
            // one.
            for (std::string& p : n.primitiveNames) names.push_back(&p);
            MakeUnique(names);
        }
        return {};
    }

    const tinygltf::Model& in_;
    Model& out_;
    std::vector<int> meshFirst_;
};

// What tinygltf cannot be trusted with or quietly gets wrong, checked on the JSON chunk first:
// nesting it would recurse into until the stack runs out, and offsets and strides it reads as 0
// when they are negative or fractional (it takes only unsigned integers and ignores the rest).
std::string CheckJsonChunk(const std::vector<uint8_t>& bytes) {
    // A .glb starts with a 12-byte header, followed by the first chunk's length at byte 12, its
    // type at 16 and its data at 20.
    constexpr uint32_t kJson = 0x4E4F534A;  // "JSON", little-endian
    if (bytes.size() < 20 || Load<uint32_t>(bytes.data() + 16) != kJson)
        return "the first chunk is not JSON";
    const uint32_t length = Load<uint32_t>(bytes.data() + 12);
    // The size was found to be at least 20 above, so the subtraction cannot wrap.
    if (length > bytes.size() - 20) return "the JSON chunk runs past the end of the file";
    nlohmann::json j;
    try {
        j = ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 20, length));
    } catch (const nlohmann::json::exception& e) {
        std::string what = e.what();
        // Drops the library's own prefix so that the message starts at the part about the syntax.
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        return "the JSON chunk is not readable: " + what;
    }
    struct Field {
        const char* array;
        const char* which;
        const char* name;
    };
    // Only fields that are present are tested; a missing offset or stride is valid and means 0.
    // Lists or items of the wrong JSON type are passed over here and left to tinygltf.
    for (const Field f : {Field{"accessors", "accessor", "byteOffset"},
                          Field{"bufferViews", "buffer view", "byteOffset"},
                          Field{"bufferViews", "buffer view", "byteStride"}}) {
        const auto list = j.find(f.array);
        if (list == j.end() || !list->is_array()) continue;
        for (size_t i = 0; i < list->size(); ++i) {
            const auto& item = (*list)[i];
            if (!item.is_object()) continue;
            const auto v = item.find(f.name);
            // The parser stores -4 as a signed integer and 4.0 as a floating-point number, so both
            // are refused while 4 passes.
            if (v != item.end() && !v->is_number_unsigned())
                return std::string(f.which) + " " + Num(i) + ": " + f.name + " " + v->dump() +
                       " is not a whole number of bytes, 0 or more";
        }
    }
    return {};
}

}  // namespace

// Checks the header, then the JSON chunk, and only then lets tinygltf parse the bytes and
// Converter build the result. On false, `error` holds the reason and `out` is empty; on true,
// `error` is empty.
bool ReadGlbBytes(const std::vector<uint8_t>& bytes, Model& out, std::string& error) {
    out = {};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
        error = "not a binary glTF file (no \"glTF\" header)";
        return false;
    }
    uint32_t version = Load<uint32_t>(bytes.data() + 4), length = Load<uint32_t>(bytes.data() + 8);
    if (version != 2) {
        error = "binary glTF version " + std::to_string(version) + " (expected 2)";
        return false;
    }
    // Besides catching a cut-off file, equality with a 32-bit length guarantees that the size
    // survives the cast to `unsigned int` in the load call below.
    if (length != bytes.size()) {
        error = "the header gives " + std::to_string(length) + " bytes but the file has " +
                Num(bytes.size()) + " (truncated?)";
        return false;
    }
    // The assignment also clears any text the caller left in `error`.
    if (error = CheckJsonChunk(bytes); !error.empty()) return false;
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    // LoadImage gets a pointer to the very model being filled, so that it can check a picture's
    // buffer view while loading is under way.
    loader.SetImageLoader(LoadImage, &model);
    loader.SetFsCallbacks({NoFileExists, SamePath, NoRead, NoWrite, nullptr});
    std::string err, warn;
    bool ok = false;
    try {
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()), "");
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        // tinygltf's messages may span lines; they are joined into one and trailing blanks
        // dropped, and if nothing is left a general reason is given.
        std::replace(err.begin(), err.end(), '\n', ' ');
        while (!err.empty() && err.back() == ' ') err.pop_back();
        error = err.empty() ? "not a readable glTF file" : err;
        return false;
    }
    error = Converter(model, out).Run();
    // The converter may have stopped halfway, so a partial model is thrown away rather than handed
    // back.
    if (!error.empty()) out = {};
    return error.empty();
}

// Reads the whole file into memory and passes it to ReadGlbBytes. If the file cannot be opened or
// read, `out` is left as it was.
bool ReadGlb(const std::filesystem::path& file, Model& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // `tellg` gives -1 on failure, so the sign is tested before the cast, which would turn it into
    // a huge size. The limit is applied before the buffer is allocated.
    if (size < 0 || static_cast<size_t>(size) > kMaxFileBytes) {
        error = "cannot read the file (too large?)";
        return false;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A short read counts as failure. An empty file passes here with zero bytes and is refused by
    // the header check in ReadGlbBytes.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read the file";
        return false;
    }
    return ReadGlbBytes(bytes, out, error);
}

}  // namespace sc::render
