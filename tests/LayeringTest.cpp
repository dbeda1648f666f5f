// Game code and the platform's interfaces never see a library header; only backends do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(STUNTCITY_TEST_DATA).parent_path();

// Calls `fn` with every line of the .h and .cpp files under the folders, and where it stands
// ("path:line: text").
void ForEachSourceLine(std::initializer_list<const char*> dirs,
                       const std::function<void(const std::string& rel, const std::string& line,
                                                const std::string& where)>& fn) {
    for (const char* dir : dirs) {
        if (!fs::exists(kRoot / dir)) continue;
        for (auto& e : fs::recursive_directory_iterator(kRoot / dir)) {
            std::string ext = e.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::string rel = fs::relative(e.path(), kRoot).generic_string();
            std::ifstream in(e.path());
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                ++n;
                fn(rel, line, rel + ":" + std::to_string(n) + ": " + line);
            }
        }
    }
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

TEST(Layering, OnlyBackendsIncludeLibraryHeaders) {
    const std::regex library(
        R"(#\s*include\s*[<"](SDL|GL/|imgui|backends/|AL/|sqlite3|btBullet|Bullet|unicode/|stb_|tiny_gltf))");
    // Folders whose files talk to one library each, behind an interface of ours.
    const std::vector<std::string> backends = {
        "platform/render/gl/",     "platform/render/gltf/",  "platform/audio/OpenAl",
        "platform/store/",         "platform/input/Sdl",     "platform/physics/bullet/",
        "platform/vehicle/Bullet", "platform/device/Culture"};
    std::vector<std::string> offenders;
    ForEachSourceLine(
        {"app", "profile", "menu", "garage", "customization", "modes", "props", "hud", "services",
         "platform"},
        [&](const std::string& rel, const std::string& line, const std::string& where) {
            for (auto& b : backends)
                if (StartsWith(rel, b)) return;
            if (std::regex_search(line, library)) offenders.push_back(where);
        });
    std::string all;
    for (auto& o : offenders) all += o + "\n";
    EXPECT_TRUE(offenders.empty()) << all;
}

// Render and physics meet only in platform/geometry, which sits below both; the physics
// backend's private folder is reached from sources, never from a header outside it.
TEST(Layering, PlatformModulesIncludeOnlyWhatSitsBelowThem) {
    struct Rule {
        const char* from;  // path prefix of the including file
        std::regex banned;
    };
    const Rule rules[] = {
        {"platform/render/", std::regex(R"(#\s*include\s*"platform/(physics|vehicle)/)")},
        {"platform/physics/", std::regex(R"(#\s*include\s*"platform/(render|vehicle)/)")},
        {"platform/geometry/", std::regex(R"(#\s*include\s*"platform/(?!core/|geometry/))")},
    };
    const std::regex privateBullet(R"(#\s*include\s*"platform/physics/bullet/)");
    std::vector<std::string> offenders;
    ForEachSourceLine(
        {"app", "menu", "services", "platform"},
        [&](const std::string& rel, const std::string& line, const std::string& where) {
            for (const Rule& r : rules)
                if (StartsWith(rel, r.from) && std::regex_search(line, r.banned))
                    offenders.push_back(where);
            if (rel.ends_with(".h") && !StartsWith(rel, "platform/physics/bullet/") &&
                std::regex_search(line, privateBullet))
                offenders.push_back(where);
        });
    std::string all;
    for (auto& o : offenders) all += o + "\n";
    EXPECT_TRUE(offenders.empty()) << all;
}
