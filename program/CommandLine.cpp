/*
 * Turns the program's arguments into a RunOptions, going through them once from left to right. Two
 * small helpers inside the loop fetch an option's value and check its range, and they write the
 * error text themselves, so a branch only has to return false. A repeated option overwrites its
 * earlier value. Parsing stops at the first problem, which leaves the options before it already
 * stored.
 */
#include "program/CommandLine.h"

#include <charconv>
#include <cmath>

namespace sc {

namespace fs = std::filesystem;

namespace {
// The whole word as a number, in the C locale: no leading space or sign, no trailing junk.
bool ParseNumber(const std::string& v, double& out) {
    // std::from_chars accepts a leading minus and words such as "nan" and "inf", so callers must
    // test the range and finiteness themselves. For "7x" it stops at the x, and `ptr` falls short
    // of `end`.
    const char* end = v.data() + v.size();
    auto [ptr, ec] = std::from_chars(v.data(), end, out);
    return !v.empty() && ec == std::errc() && ptr == end;
}
}  // namespace

const char* const kUsage =
    "usage: stuntcity [--headless] [--assets DIR] [--save-dir DIR] [--fps N] [--seed N] [--scene "
    "NAME]\n"
    "                 [--script FILE] [--screenshot FILE [--after SECONDS]] [--fullscreen]\n"
    "                 [--size WxH] [--quality low|high] [--validate] [--bench-render]\n";

fs::path DefaultAssetsDir() {
    // Beside the executable first (an installed copy), then the source tree it was built from.
    std::error_code ec;
    // On Linux this link names the running executable. If it cannot be read, the search is skipped
    // and the source tree's folder is used.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::exists(dir / "assets" / "build.json")) return dir / "assets";
    }
    return STUNTCITY_SOURCE_ASSETS;
}

bool ParseArgs(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    // Set before the loop so that --assets can replace it.
    o.assets = DefaultAssetsDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, so the loop's own step then goes past it. `a` still refers to
        // the option's name, which the error texts need.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            // An empty folder or file name would quietly mean the current directory.
            if (out.empty()) {
                error = a + " needs a value, not an empty word";
                return false;
            }
            return true;
        };
        // The whole word must be a finite number in range: a plain range test lets "nan" through,
        // and a whole number must not be cut short ("1.5" frames a second, "7x" as a seed).
        auto number = [&](double& out, double lo, double hi, bool whole) {
            std::string v;
            if (!value(v)) return false;
            if (!ParseNumber(v, out) || !std::isfinite(out) || out < lo || out > hi ||
                (whole && out != std::floor(out))) {
                error = a + " takes a " + (whole ? "whole number" : "number") + " from " +
                        std::to_string(static_cast<long long>(lo)) + " to " +
                        std::to_string(static_cast<long long>(hi)) + ", not \"" + v + "\"";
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
            if (!number(d, 1, 1000, true)) return false;
            o.fps = static_cast<int>(d);
        } else if (a == "--seed") {
            // The upper limit is the largest 32-bit unsigned value, which a double holds exactly,
            // so the cast below cannot overflow.
            if (!number(d, 0, 4294967295.0, true)) return false;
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
            if (!number(o.screenshotAfter, 0, 36000, false)) return false;
        } else if (a == "--size") {
            if (!value(s)) return false;
            double w = 0, h = 0;
            // Splits at the first x: "1920x1080" gives "1920" and "1080", while "1920x1080x2"
            // leaves "1080x2", which is not a number. The range test is written as a negation so
            // that a NaN, for which every comparison is false, would fail it too.
            size_t x = s.find('x');
            if (x == std::string::npos || !ParseNumber(s.substr(0, x), w) ||
                !ParseNumber(s.substr(x + 1), h) || w != std::floor(w) || h != std::floor(h) ||
                !(w >= 320 && h >= 240 && w <= 8192 && h <= 8192)) {
                error = "--size takes WIDTHxHEIGHT, e.g. 1920x1080, not \"" + s + "\"";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--quality") {
            if (!value(s)) return false;
            if (s != "low" && s != "high") {
                error = "--quality takes low or high, not \"" + s + "\"";
                return false;
            }
            o.quality = s;
        } else if (a == "--help" || a == "-h") {
            // Help also returns false, but with an empty error, which lets the caller tell it from
            // a mistake.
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
