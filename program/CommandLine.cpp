#include "program/CommandLine.h"

#include <cstdio>
#include <cstdlib>

namespace sc {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: stuntcity [--headless] [--assets DIR] [--save-dir DIR] [--fps N] [--seed N] [--scene "
    "NAME]\n"
    "                 [--script FILE] [--screenshot FILE [--after SECONDS]] [--fullscreen]\n"
    "                 [--size WxH] [--validate] [--bench-render]\n";

fs::path DefaultAssetsDir() {
    // Beside the executable first (an installed copy), then the source tree it was built from.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::exists(dir / "assets" / "build.json")) return dir / "assets";
    }
    return STUNTCITY_SOURCE_ASSETS;
}

bool ParseArgs(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    o.assets = DefaultAssetsDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](double& out, double lo, double hi) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            out = std::strtod(v.c_str(), &end);
            if (!end || *end || v.empty() || out < lo || out > hi) {
                error = a + " takes a number from " + std::to_string(static_cast<long long>(lo)) +
                        " to " + std::to_string(static_cast<long long>(hi)) + ", not \"" + v + "\"";
                return false;
            }
            return true;
        };
        std::string s;
        double d = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--validate") {
            o.validate = true;
        } else if (a == "--bench-render") {
            o.benchRender = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--assets") {
            if (!value(s)) return false;
            o.assets = s;
        } else if (a == "--save-dir") {
            if (!value(s)) return false;
            o.saveDir = fs::path(s);
        } else if (a == "--fps") {
            if (!number(d, 1, 1000)) return false;
            o.fps = static_cast<int>(d);
        } else if (a == "--seed") {
            if (!number(d, 0, 4294967295.0)) return false;
            o.seed = static_cast<uint32_t>(d);
        } else if (a == "--scene") {
            if (!value(s)) return false;
            o.scene = s;
        } else if (a == "--script") {
            if (!value(s)) return false;
            o.script = fs::path(s);
        } else if (a == "--screenshot") {
            if (!value(s)) return false;
            o.screenshot = fs::path(s);
        } else if (a == "--after") {
            if (!number(o.screenshotAfter, 0, 36000)) return false;
        } else if (a == "--size") {
            if (!value(s)) return false;
            int w = 0, h = 0;
            if (std::sscanf(s.c_str(), "%dx%d", &w, &h) != 2 || w < 320 || h < 240 || w > 8192 ||
                h > 8192) {
                error = "--size takes WIDTHxHEIGHT, e.g. 1920x1080";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--help" || a == "-h") {
            error = "";
            return false;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace sc
