// Model files: the glTF reader's conversion into the game's coordinates, materials, shared meshes,
// the "model" key of scene data, and what bad files report.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/Render.h"
#include "platform/vehicle/CarController.h"
#include "tests/TestRegistry.h"
#include "tests/render/GlbBuilder.h"

namespace sc {
namespace {

namespace fs = std::filesystem;
using test::GlbBuilder;

glm::vec3 Mirror(glm::vec3 v) {
    return {-v.x, v.y, v.z};
}

// The file with its JSON chunk rewritten by `edit`, the binary chunk kept as it was.
std::vector<uint8_t> WithJson(const std::vector<uint8_t>& glb,
                              const std::function<std::string(std::string)>& edit) {
    uint32_t length = 0;
    std::memcpy(&length, glb.data() + 12, 4);
    std::string json = edit(std::string(glb.begin() + 20, glb.begin() + 20 + length));
    while (json.size() % 4 != 0) json += ' ';
    const std::vector<uint8_t> binary(glb.begin() + 20 + length, glb.end());
    std::vector<uint8_t> out(glb.begin(), glb.begin() + 8);
    auto put = [&](uint32_t v) {
        const auto* b = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), b, b + 4);
    };
    put(static_cast<uint32_t>(20 + json.size() + binary.size()));
    put(static_cast<uint32_t>(json.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), json.begin(), json.end());
    out.insert(out.end(), binary.begin(), binary.end());
    return out;
}

render::Model Read(GlbBuilder& b) {
    render::Model m;
    std::string error;
    EXPECT_TRUE(render::ReadGlbBytes(b.Bytes(), m, error)) << error;
    return m;
}

TEST(ModelReader, MirrorsXSoPosesAndFacesMatchTheFileSeenInAMirror) {
    GlbBuilder b;
    int tri = b.Mesh("Tri", {{test::Triangle(), -1}});
    // An arbitrary turn, so every component of the quaternion matters.
    const glm::quat turn = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    int left = b.Node("Left", tri, {1, 2, 3}, {turn.x, turn.y, turn.z, turn.w}, {1, 2, 0.5f});
    // A rotation left all zeros reads as none, as the rotation matrix formula has it.
    int zeroed = b.Node("Zeroed", tri);
    b.model().nodes[static_cast<size_t>(zeroed)].rotation = {0, 0, 0, 0};
    // The same pose given as a matrix instead.
    int matrix = b.Node("Matrix", tri);
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(1, 2, 3)) * glm::mat4_cast(turn) *
                  glm::scale(glm::mat4(1), glm::vec3(1, 2, 0.5f));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            b.model().nodes[static_cast<size_t>(matrix)].matrix.push_back(m[c][r]);
    render::Model model = Read(b);
    ASSERT_EQ(model.nodes.size(), 3u);
    EXPECT_EQ(model.nodes[static_cast<size_t>(zeroed)].rotation, glm::quat(1, 0, 0, 0));

    const render::ModelNode& n = model.nodes[static_cast<size_t>(left)];
    EXPECT_EQ(n.translation, glm::vec3(-1, 2, 3));  // glTF +x (the model's left) is the game's -x
    // Turning a point in the file and mirroring it lands where the game's turn takes the mirrored
    // point.
    const glm::vec3 p(0.3f, -1.1f, 2.0f);
    const glm::vec3 want = Mirror(turn * p), got = n.rotation * Mirror(p);
    EXPECT_NEAR(glm::distance(want, got), 0, 1e-5f) << got.x << " " << got.y << " " << got.z;
    EXPECT_EQ(n.scale, glm::vec3(1, 2, 0.5f));

    const render::ModelNode& mn = model.nodes[static_cast<size_t>(matrix)];
    EXPECT_NEAR(glm::distance(mn.translation, n.translation), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(mn.scale, n.scale), 0, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(mn.rotation, n.rotation)), 1, 1e-5f);

    // Vertices mirrored, and each triangle still winds counter-clockwise around its outward normal.
    const render::ModelPrimitive& prim = model.primitives.at(0);
    ASSERT_EQ(prim.vertices.size(), 3u);
    EXPECT_EQ(prim.vertices[1].position, glm::vec3(-1, 0, 0));
    for (size_t t = 0; t < prim.indices.size(); t += 3) {
        const auto& a = prim.vertices[prim.indices[t]];
        const auto& b2 = prim.vertices[prim.indices[t + 1]];
        const auto& c = prim.vertices[prim.indices[t + 2]];
        glm::vec3 face = glm::cross(b2.position - a.position, c.position - a.position);
        EXPECT_GT(glm::dot(face, a.normal), 0) << "triangle " << t / 3 << " turned inside out";
    }
}

TEST(ModelReader, WithoutNormalsFacesAreFlatAndOutward) {
    GlbBuilder b;
    GlbBuilder::Geometry g = test::Square();
    g.normals.clear();
    b.Node("Flat", b.Mesh("Flat", {{g, -1}}));
    render::Model model = Read(b);
    const auto& prim = model.primitives.at(0);
    EXPECT_EQ(prim.vertices.size(), 6u);  // no corner is shared between faces
    for (const auto& v : prim.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, 1));
}

// A car-like file: a body of two materials (one textured), two wheels sharing one tyre mesh.
struct CarFile {
    std::vector<uint8_t> picture{255, 0, 0,   255, 0,   255, 0,   255,
                                 0,   0, 255, 255, 255, 255, 255, 255};
    GlbBuilder Build() {
        GlbBuilder b;
        int tex = b.Texture(2, 2, picture);
        int paint = b.Material("Paint", {0.5f, 0.2f, 0.0f, 0.3f}, {}, tex);  // opaque: alpha unused
        int glass = b.Material("Glass", {0.0f, 0.0f, 1.0f, 0.4f}, {}, -1, true);
        int lamp = b.Material("Lamp", {1, 1, 1, 1}, {1.0f, 0.5f, 0.0f});
        int body = b.Mesh("Body", {{test::Square(), paint}, {test::Triangle(), glass}});
        int tyre = b.Mesh("Tyre", {{test::Square(), -1}});
        int car = b.Node("Car");
        b.Node("Body", body, {0, 0.5f, 0}, {0, 0, 0, 1}, glm::vec3(1), car);
        b.Node("Lamp", b.Mesh("Lamp", {{test::Triangle(), lamp}}), {0, 0, 2}, {0, 0, 0, 1},
               glm::vec3(1), car);
        for (const char* name : {"WheelFL", "WheelFR"}) {
            int wheel = b.Node(name, -1, {name == std::string("WheelFL") ? 0.8f : -0.8f, 0, 1.3f},
                               {0, 0, 0, 1}, glm::vec3(1), car);
            b.Node("Tyre", tyre, {}, {0, 0, 0, 1}, glm::vec3(1), wheel);
        }
        return b;
    }
};

class ModelScene : public testing::Test {
  protected:
    ModelScene()
        : dir_(fs::temp_directory_path() /
               ("stuntcity-models-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name())),
          models_(dir_),
          engine_(test::TestRegistry(), {.assets = dir_}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        engine_.services().models = &models_;
    }
    ~ModelScene() override { fs::remove_all(dir_); }

    void WriteScene(const std::string& json) { std::ofstream(dir_ / "scenes/S.json") << json; }
    void WriteFile(const std::string& rel, const std::vector<uint8_t>& bytes) {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Builds scene S; the error message, or "" when it loaded.
    std::string Build() {
        LoadError err;
        bool ok = engine_.loader().BuildScene("S", scene_, err);
        return ok ? "" : err.Message();
    }
    MeshRenderer* RendererAt(const std::string& path) {
        GameObject* o = scene_.Find(path);
        return o ? o->GetComponent<MeshRenderer>() : nullptr;
    }

    fs::path dir_;
    ModelLibrary models_;
    Engine engine_;
    Scene scene_{engine_, "S"};
};

TEST_F(ModelScene, ModelKeyExpandsTheNodeTreeIntoObjectsThatPathsReach) {
    WriteFile("models/Car.glb", CarFile().Build().Bytes());
    WriteScene(R"({"objects":[{"name":"Root","components":[
        {"type":"CarController","fields":{"frontLeftWheel":"./Model/Car/WheelFL",
                                          "frontRightWheel":"./Model/Car/WheelFR"}}],
        "children":[{"name":"Model","model":"models/Car.glb","transform":{"position":[0,1,0]}},
                    {"name":"Spare","components":[{"type":"MeshRenderer",
                        "fields":{"mesh":"models/Car.glb#Car/WheelFL/Tyre"}}]}]}]})");
    ASSERT_EQ(Build(), "");
    auto* cc = scene_.Find("Root")->GetComponent<CarController>();
    ASSERT_TRUE(cc->frontLeftWheel.get());
    EXPECT_EQ(cc->frontLeftWheel.get(), scene_.Find("Root/Model/Car/WheelFL"));
    EXPECT_EQ(scene_.Find("Root/Model")->transform().localPosition(), glm::vec3(0, 1, 0));
    // Node poses, mirrored: the file's WheelFL at +x (the model's left) is at the game's -x.
    EXPECT_EQ(scene_.Find("Root/Model/Car/WheelFL")->transform().localPosition(),
              glm::vec3(-0.8f, 0, 1.3f));

    // The wheels' tyres (and a renderer naming the mesh directly) draw one mesh: one upload,
    // one instanced batch.
    MeshRenderer* fl = RendererAt("Root/Model/Car/WheelFL/Tyre");
    MeshRenderer* fr = RendererAt("Root/Model/Car/WheelFR/Tyre");
    MeshRenderer* spare = RendererAt("Root/Spare");
    ASSERT_TRUE(fl && fr && spare);
    EXPECT_EQ(fl->mesh().path, "models/Car.glb#Car/WheelFL/Tyre");
    ASSERT_TRUE(fl->modelMesh());
    EXPECT_EQ(fl->modelMesh(), fr->modelMesh());
    EXPECT_EQ(fl->modelMesh(), spare->modelMesh());
    // Two primitives: one child each, named after their materials; the node itself draws nothing.
    EXPECT_FALSE(RendererAt("Root/Model/Car/Body"));
    ASSERT_TRUE(RendererAt("Root/Model/Car/Body/Paint") && RendererAt("Root/Model/Car/Body/Glass"));
    EXPECT_NE(RendererAt("Root/Model/Car/Body/Paint")->modelMesh(),
              RendererAt("Root/Model/Car/Body/Glass")->modelMesh());
    // The mesh is looked up once, so a change must reach it whichever way it comes: from code,
    // or written by name as a script's `set` does.
    MeshRenderer* glass = RendererAt("Root/Model/Car/Body/Glass");
    MeshRenderer* paint = RendererAt("Root/Model/Car/Body/Paint");
    spare->SetMesh(glass->mesh());
    EXPECT_EQ(spare->modelMesh(), glass->modelMesh());
    const FieldInfo* field = engine_.registry().Find("MeshRenderer")->FindField("mesh");
    LoadContext ctx;
    ASSERT_EQ(field->read(*spare, paint->mesh().path, ctx), "");
    engine_.FieldsWritten(*spare);
    EXPECT_EQ(spare->modelMesh(), paint->modelMesh());

    // Any engine made with the game's registry has a model library of its own: headless runs and
    // tests read models with nothing attached.
    Engine plain(test::TestRegistry(), {.assets = dir_});
    ASSERT_TRUE(plain.models());
    Scene s(plain, "S");
    LoadError err;
    EXPECT_TRUE(plain.loader().BuildScene("S", s, err)) << err.Message();
}

TEST_F(ModelScene, MaterialsBecomeTheRenderersColoursAndPicture) {
    CarFile car;
    WriteFile("models/Car.glb", car.Build().Bytes());
    WriteScene(R"({"objects":[{"name":"M","model":"models/Car.glb"}]})");
    ASSERT_EQ(Build(), "");
    MeshRenderer* paint = RendererAt("M/Car/Body/Paint");
    MeshRenderer* glass = RendererAt("M/Car/Body/Glass");
    MeshRenderer* lamp = RendererAt("M/Car/Lamp");
    ASSERT_TRUE(paint && glass && lamp);
    // Linear factors in the file, display values on screen: linear 0.5 shows as about 0.735.
    EXPECT_NEAR(paint->color.r, 0.7354f, 1e-3f);
    EXPECT_NEAR(paint->color.g, 0.4845f, 1e-3f);
    EXPECT_EQ(paint->color.a, 1.0f);           // an opaque material ignores its alpha
    EXPECT_NEAR(glass->color.a, 0.4f, 1e-6f);  // a blended one keeps it
    EXPECT_NEAR(lamp->emission.r, 1.0f, 1e-6f);
    EXPECT_NEAR(lamp->emission.g, 0.7354f, 1e-3f);
    EXPECT_EQ(glass->baseMap().path, "");
    EXPECT_EQ(paint->baseMap().path, "models/Car.glb#images/0");
    const render::MaterialData& data = paint->material();
    ASSERT_TRUE(data.image);
    EXPECT_EQ(data.image->width, 2);
    EXPECT_EQ(data.image->rgba, car.picture);
}

// The car file with a second buffer naming a file outside it. The writer embeds every buffer, so
// the name is put into its JSON afterwards, padded with blanks to keep the chunk's length.
std::vector<uint8_t> OutsideBuffer() {
    GlbBuilder b = CarFile().Build();
    b.model().buffers.emplace_back().data = {0, 0, 0, 0};
    std::vector<uint8_t> bytes = b.Bytes();
    std::string s(bytes.begin(), bytes.end());
    const std::string embedded = "\"data:application/octet-stream;base64,AAAAAA==\"";
    const std::string outside = "\"../../secret.bin\"";
    auto at = s.find(embedded);
    if (at == std::string::npos) return {};
    s.replace(at, embedded.size(), outside + std::string(embedded.size() - outside.size(), ' '));
    return {s.begin(), s.end()};
}

// Bad files are load errors naming the model file and what is wrong, at the scene's "model" key.
TEST_F(ModelScene, BadModelFilesNameTheFileAndTheFault) {
    std::vector<uint8_t> good = CarFile().Build().Bytes();
    auto edited = [](const std::function<void(tinygltf::Model&)>& edit) {
        GlbBuilder b = CarFile().Build();
        edit(b.model());
        return b.Bytes();
    };
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;  // empty: no file
        std::string what;
    } cases[] = {
        {"missing", {}, "cannot open the file"},
        {"not a model",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
         "not a binary glTF file"},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
         "(truncated?)"},
        {"accessor past its view", edited([](tinygltf::Model& m) { m.accessors[0].count = 1000; }),
         "runs past its buffer view"},
        {"view past its buffer",
         edited([](tinygltf::Model& m) { m.bufferViews[1].byteLength = 1 << 20; }),
         "runs past its buffer"},
        {"picture past its buffer",
         edited([](tinygltf::Model& m) { m.bufferViews[0].byteLength = 1 << 20; }),
         "image 0: buffer view 0 runs past its buffer"},
        {"index past the vertices", edited([](tinygltf::Model& m) {
             auto& a = m.accessors[static_cast<size_t>(m.meshes[1].primitives[0].indices)];
             a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;  // reads 0, 0, 1, 0, 2, 0
             a.count = 3;
             m.accessors[static_cast<size_t>(m.meshes[1].primitives[0].attributes["POSITION"])]
                 .count = 1;
             m.accessors[static_cast<size_t>(m.meshes[1].primitives[0].attributes["NORMAL"])]
                 .count = 1;
             m.accessors[static_cast<size_t>(m.meshes[1].primitives[0].attributes["TEXCOORD_0"])]
                 .count = 1;
         }),
         "is past the 1 vertices"},
        {"positions as integers", edited([](tinygltf::Model& m) {
             m.accessors[static_cast<size_t>(m.meshes[0].primitives[0].attributes["POSITION"])]
                 .componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
         }),
         "POSITION is not 3 floats"},
        {"node cycle", edited([](tinygltf::Model& m) { m.nodes[1].children.push_back(0); }),
         "is its own ancestor"},
        {"missing material",
         edited([](tinygltf::Model& m) { m.meshes[0].primitives[0].material = 9; }),
         "material 9 does not exist"},
        {"outside buffer", OutsideBuffer(), "secret.bin"},
        // tinygltf recurses once per level and runs out of stack near 20,000.
        {"nested 20,000 deep",
         WithJson(good,
                  [](std::string json) {
                      return json.insert(1, "\"extras\": " + std::string(20000, '[') +
                                                std::string(20000, ']') + ",");
                  }),
         "nested deeper than 512 levels"},
        // tinygltf reads a negative offset as none, so the data would come from the wrong place.
        {"negative accessor offset",
         WithJson(good,
                  [](std::string json) {
                      auto j = nlohmann::json::parse(json);
                      j["accessors"][0]["byteOffset"] = -4;
                      return j.dump();
                  }),
         "accessor 0: byteOffset -4 is not a whole number of bytes, 0 or more"},
        {"fractional view stride",
         WithJson(good,
                  [](std::string json) {
                      auto j = nlohmann::json::parse(json);
                      j["bufferViews"][1]["byteStride"] = 12.5;
                      return j.dump();
                  }),
         "buffer view 1: byteStride 12.5 is not a whole number of bytes"},
    };
    for (const Case& c : cases) {
        ModelLibrary fresh(dir_);  // a library remembers files it has read
        engine_.services().models = &fresh;
        fs::remove(dir_ / "models/Bad.glb");
        if (!c.bytes.empty()) WriteFile("models/Bad.glb", c.bytes);
        WriteScene(R"({"objects":[{"name":"A","model":"models/Bad.glb"}]})");
        Engine e(test::TestRegistry(), {.assets = dir_});  // its loader caches scene files
        e.services().models = &fresh;
        Scene s(e, "S");
        LoadError err;
        EXPECT_FALSE(e.loader().BuildScene("S", s, err)) << c.label;
        std::string m = err.Message();
        EXPECT_NE(
            m.find("S.json: at /objects/0/model: " + (dir_ / "models/Bad.glb").string() + ": "),
            std::string::npos)
            << c.label << ": " << m;
        EXPECT_NE(m.find(c.what), std::string::npos) << c.label << ": " << m;
        EXPECT_TRUE(s.roots().empty()) << c.label;
    }
    engine_.services().models = &models_;
}

TEST_F(ModelScene, BadReferencesAreSceneErrors) {
    WriteFile("models/Car.glb", CarFile().Build().Bytes());
    struct Case {
        const char* label;
        std::string object;
        std::string where, what;
    } cases[] = {
        {"leaves the assets folder", R"({"name":"A","model":"../Car.glb"})", "/objects/0/model",
         "expected a model file inside the assets folder"},
        {"absolute", R"({"name":"A","model":"/tmp/Car.glb"})", "/objects/0/model",
         "expected a model file inside the assets folder"},
        {"not text", R"({"name":"A","model":3})", "/objects/0/model", "expected a model file"},
        {"no such node",
         R"({"name":"A","components":[{"type":"MeshRenderer","fields":{"mesh":"models/Car.glb#Car/Roof"}}]})",
         "/objects/0/components/0/fields/mesh", "no mesh at node \"Car/Roof\""},
        {"a node without a mesh",
         R"({"name":"A","components":[{"type":"MeshRenderer","fields":{"mesh":"models/Car.glb#Car"}}]})",
         "/objects/0/components/0/fields/mesh", "no mesh at node \"Car\""},
        {"a mesh without its file",
         R"({"name":"A","components":[{"type":"MeshRenderer","fields":{"mesh":"Car/Body"}}]})",
         "/objects/0/components/0/fields/mesh", "is not a model mesh"},
    };
    for (const Case& c : cases) {
        WriteScene(R"({"objects":[)" + c.object + "]}");
        Engine e(test::TestRegistry(), {.assets = dir_});
        e.services().models = &models_;
        Scene s(e, "S");
        LoadError err;
        EXPECT_FALSE(e.loader().BuildScene("S", s, err)) << c.label;
        EXPECT_EQ(err.where, c.where) << c.label;
        EXPECT_NE(err.what.find(c.what), std::string::npos) << c.label << ": " << err.what;
    }
}

// Damaged copies of a good file: each is read or refused, never a crash (run under the
// sanitizers, this is where out-of-bounds reads would show).
TEST(ModelReader, DamagedBytesAreRefusedWithoutCrashing) {
    const std::vector<uint8_t> good = CarFile().Build().Bytes();
    std::mt19937 rng(12345);
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int f = 0; f < flips; ++f) {
            size_t at = rng() % bytes.size();
            // Mostly the JSON chunk's digits and the binary's first bytes, where counts and
            // offsets live.
            bytes[at] =
                rng() % 2 ? static_cast<uint8_t>('0' + rng() % 10) : static_cast<uint8_t>(rng());
        }
        if (round % 10 == 0) bytes.resize(rng() % bytes.size());
        render::Model m;
        std::string error;
        if (!render::ReadGlbBytes(bytes, m, error)) {
            ++refused;
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_GT(refused, 0);
}

// --validate checks every model under assets/models, then the scene data that names them.
TEST(ModelValidate, BadModelsFailValidationNamingTheFile) {
    fs::path dir = fs::temp_directory_path() / ("stuntcity-validate-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto run = [&] {
        std::string cmd =
            std::string(STUNTCITY_BINARY) + " --validate --assets " + dir.string() + " 2>&1";
        std::string out;
        FILE* p = ::popen(cmd.c_str(), "r");
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        int st = ::pclose(p);
        return std::make_pair(WIFEXITED(st) ? WEXITSTATUS(st) : -1, out);
    };
    CarFile().Build().Write(dir / "models/Car.glb");
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["S"]})";
    std::ofstream(dir / "scenes/S.json")
        << R"({"objects":[{"name":"M","model":"models/Car.glb"}]})";
    auto [code, out] = run();
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("1 models are valid"), std::string::npos) << out;

    fs::create_directories(dir / "models/sub");
    std::ofstream(dir / "models/sub/Broken.glb") << "glTF but not really";
    std::tie(code, out) = run();
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("invalid model: " + (dir / "models/sub/Broken.glb").string() + ": "),
              std::string::npos)
        << out;

    // A model outside assets/models is checked where scene data names it.
    fs::rename(dir / "models/sub/Broken.glb", dir / "Broken.glb");
    std::ofstream(dir / "scenes/S.json") << R"({"objects":[{"name":"M","model":"Broken.glb"}]})";
    std::tie(code, out) = run();
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("S.json: at /objects/0/model: " + (dir / "Broken.glb").string()),
              std::string::npos)
        << out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sc
