// Game code and the platform's interfaces never see a library header; only backends do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(Layering, OnlyBackendsIncludeLibraryHeaders) {
    const fs::path root = fs::path(STUNTCITY_TEST_DATA).parent_path();
    const std::regex library(
        R"(#\s*include\s*[<"](SDL|GL/|imgui|backends/|AL/|sqlite3|btBullet|Bullet|unicode/|stb_))");
    // Folders whose files talk to one library each, behind an interface of ours.
    const std::vector<std::string> backends = {"platform/render/gl/",    "platform/audio/OpenAl",
                                               "platform/store/",        "platform/input/Sdl",
                                               "platform/physics/",      "platform/vehicle/Bullet",
                                               "platform/device/Culture"};
    std::vector<std::string> offenders;
    for (const char* dir : {"app", "profile", "menu", "garage", "customization", "modes", "props",
                            "services", "platform"}) {
        if (!fs::exists(root / dir)) continue;
        for (auto& e : fs::recursive_directory_iterator(root / dir)) {
            std::string ext = e.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::string rel = fs::relative(e.path(), root).generic_string();
            bool backend = false;
            for (auto& b : backends) backend |= rel.rfind(b, 0) == 0;
            if (backend) continue;
            std::ifstream in(e.path());
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                ++n;
                if (std::regex_search(line, library))
                    offenders.push_back(rel + ":" + std::to_string(n) + ": " + line);
            }
        }
    }
    std::string all;
    for (auto& o : offenders) all += o + "\n";
    EXPECT_TRUE(offenders.empty()) << all;
}
