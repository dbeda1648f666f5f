// scenefmt: rewrites scene, prefab and settings JSON in one layout people can read and diff.
//
//   scenefmt [--check] PATH...
//
// A PATH that is a folder stands for every .json file under it. Without --check the files are
// rewritten in place; with it nothing is written, each file whose layout differs is named and
// the exit code is 1. Unreadable JSON is reported and exits 2.
//
// Layout: 2-space indent, keys in file order, arrays of plain values (vectors, colours, sizes)
// on one line, objects of plain values on one line while that line stays within kWidth.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr size_t kWidth = 100;
// Longer strings are prose (comments, messages) and read better one per line.
constexpr size_t kShortString = 32;

// Shortest text that reads back to the same double, so 0.1 stays 0.1. A whole value keeps
// its ".0": the file said float, and reading it back must give a float again.
std::string Number(const Json& v) {
    if (!v.is_number_float()) return v.dump();
    double d = v.get<double>();
    if (!std::isfinite(d)) return "null";  // what nlohmann writes too; JSON has no inf/nan
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    if (ec != std::errc()) return v.dump();
    std::string s(buf, end);
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

std::string Scalar(const Json& v) {
    if (v.is_number()) return Number(v);
    // Keep UTF-8 as written rather than escaping it.
    return v.dump(-1, ' ', false, Json::error_handler_t::strict);
}

bool Plain(const Json& v, bool shortStrings) {
    if (v.is_string())
        return !shortStrings || v.get_ref<const std::string&>().size() <= kShortString;
    return v.is_primitive();
}

// One-line form of an array of plain values or an object of plain values, or "" when the
// value is not one of those.
std::string Inline(const Json& v) {
    std::string out;
    if (v.is_array()) {
        for (const auto& e : v)
            if (!Plain(e, true)) return "";
        out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Scalar(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        for (const auto& [k, e] : v.items())
            if (!Plain(e, false)) return "";
        out = "{";
        bool first = true;
        for (const auto& [k, e] : v.items()) {
            out += (first ? "" : ", ") + Scalar(Json(k)) + ": " + Scalar(e);
            first = false;
        }
        return out + "}";
    }
    return "";
}

// Writes v whose first line starts at column `col` (after its key), nested at `depth`; `tail`
// is what follows it on its last line (a comma or nothing), counted against the width.
void Write(std::string& out, const Json& v, int depth, size_t col, size_t tail) {
    if (!v.is_structured()) {
        out += Scalar(v);
        return;
    }
    if (v.empty()) {
        out += v.is_array() ? "[]" : "{}";
        return;
    }
    std::string one = Inline(v);
    if (!one.empty() && col + one.size() + tail <= kWidth) {
        out += one;
        return;
    }
    const std::string pad(2 * (depth + 1), ' ');
    out += v.is_array() ? "[\n" : "{\n";
    size_t i = 0;
    for (const auto& [k, e] : v.items()) {
        const bool last = ++i == v.size();
        out += pad;
        size_t c = pad.size();
        if (v.is_object()) {
            std::string key = Scalar(Json(k)) + ": ";
            out += key;
            c += key.size();
        }
        Write(out, e, depth + 1, c, last ? 0 : 1);
        out += last ? "\n" : ",\n";
    }
    out += std::string(2 * depth, ' ') + (v.is_array() ? "]" : "}");
}

bool ReadText(const fs::path& p, std::string& text) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream buf;
    buf << in.rdbuf();
    text = buf.str();
    return true;
}

std::string Format(const Json& j) {
    std::string out;
    Write(out, j, 0, 0, 0);
    return out + "\n";
}

constexpr const char* kUsage =
    "usage: scenefmt [--check] PATH...\n"
    "  rewrites each JSON file (a folder: every .json under it) in the scene layout;\n"
    "  --check writes nothing, names each file that differs and exits 1\n";

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a.rfind("-", 0) == 0) {
            std::cerr << "scenefmt: unknown option " << a << "\n" << kUsage;
            return 2;
        } else if (fs::is_directory(a)) {
            std::vector<fs::path> found;
            for (const auto& e : fs::recursive_directory_iterator(a))
                if (e.is_regular_file() && e.path().extension() == ".json")
                    found.push_back(e.path());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.emplace_back(a);
        }
    }
    if (files.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    int status = 0;
    for (const auto& f : files) {
        std::string text;
        if (!ReadText(f, text)) {
            std::cerr << f.string() << ": cannot read\n";
            status = 2;
            continue;
        }
        std::string formatted;
        try {
            formatted = Format(Json::parse(text));
        } catch (const Json::exception& e) {
            std::cerr << f.string() << ": " << e.what() << "\n";
            status = 2;
            continue;
        }
        if (formatted == text) continue;
        if (check) {
            std::cout << f.string() << "\n";
            if (status == 0) status = 1;
            continue;
        }
        std::ofstream out(f, std::ios::binary | std::ios::trunc);
        if (!(out << formatted)) {
            std::cerr << f.string() << ": cannot write\n";
            status = 2;
        }
    }
    return status;
}
