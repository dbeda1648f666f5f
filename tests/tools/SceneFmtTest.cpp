// Runs the scenefmt tool on small files: the layout it writes, the numbers it keeps, and --check.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own, and helpers to put files there, run the tool as a
// separate process and read back what it left on disk.
class SceneFmt : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process reuse the name, so leftovers are cleared first.
        dir_ = fs::temp_directory_path() / ("stuntcity-scenefmt-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tool runs.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Exit code and standard output of one run.
    static std::pair<int, std::string> Run(const std::string& args) {
        // The arguments reach the shell unquoted, so paths must not contain spaces. Error output
        // is dropped and does not mix with the text compared.
        std::string cmd = std::string(STUNTCITY_SCENEFMT) + " " + args + " 2>/dev/null";
        FILE* p = ::popen(cmd.c_str(), "r");
        std::string out;
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // Waits for the tool to end, so files it wrote are complete when a test reads them.
        int st = ::pclose(p);
        // -1 marks a run that did not exit normally; real exit codes run from 0 to 255.
        return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
    }
    fs::path dir_;
};

TEST_F(SceneFmt, WritesTheCanonicalLayoutAndKeepsKeyOrderAndNumbers) {
    // The numbers are ones that a round trip through other types would change:
    // 18446744073709551615 is the largest unsigned 64-bit value and has no exact double, and 1.0
    // and -0.0 would lose their form as integers.
    fs::path f = Write("s.json", R"({"z": 1, "objects": [{"name": "Ré", "transform": {"position": [
        0, 1.5, -3], "scale": [1.0, 0.1, 1e-7]}, "big": 18446744073709551615, "neg": -0.0,
        "drift": 1.5750000000000002, "binding": {"target": "A", "op": "Go", "arg": null},
        "empty": [], "none": {}, "nested": [[1, 2], {"a": [true, false]}],
        "long": ["a rather long piece of prose that is no short string at all", "b"]}]})");
    ASSERT_EQ(Run(f.string()).first, 0);
    EXPECT_EQ(Read(f), R"({
  "z": 1,
  "objects": [
    {
      "name": "Ré",
      "transform": {
        "position": [0, 1.5, -3],
        "scale": [1.0, 0.1, 1e-07]
      },
      "big": 18446744073709551615,
      "neg": -0.0,
      "drift": 1.5750000000000002,
      "binding": {"target": "A", "op": "Go", "arg": null},
      "empty": [],
      "none": {},
      "nested": [
        [1, 2],
        {
          "a": [true, false]
        }
      ],
      "long": [
        "a rather long piece of prose that is no short string at all",
        "b"
      ]
    }
  ]
}
)");
    // Formatting what it wrote changes nothing.
    std::string once = Read(f);
    ASSERT_EQ(Run(f.string()).first, 0);
    EXPECT_EQ(Read(f), once);
}

TEST_F(SceneFmt, LinesPastTheWidthBreakEvenWhenTheyCouldBeInline) {
    // On one line, two words of 40 letters with their keys and quotes come to 105 characters,
    // though an object of two short strings would stay inline.
    std::string word(40, 'w');
    fs::path f = Write("w.json", R"({"k": {"a": ")" + word + R"(", "b": ")" + word + R"("}})");
    ASSERT_EQ(Run(f.string()).first, 0);
    EXPECT_EQ(Read(f),
              "{\n  \"k\": {\n    \"a\": \"" + word + "\",\n    \"b\": \"" + word + "\"\n  }\n}\n");
}

TEST_F(SceneFmt, CheckNamesEachDifferingFileAndWritesNothing) {
    fs::path good = Write("good.json", "{\n  \"v\": [1, 2]\n}\n");
    fs::path bad = Write("bad.json", "{\"v\": [1,\n 2]}");
    fs::path bad2 = Write("bad2.json", "{\"x\":1}");

    auto [clean, none] = Run("--check " + good.string());
    EXPECT_EQ(clean, 0);
    EXPECT_EQ(none, "");

    auto [code, out] = Run("--check " + dir_.string());
    EXPECT_EQ(code, 1);
    // The names come in path order, bad.json before bad2.json because '.' sorts before '2', and
    // good.json is not listed.
    EXPECT_EQ(out, bad.string() + "\n" + bad2.string() + "\n");
    EXPECT_EQ(Read(bad), "{\"v\": [1,\n 2]}");

    Write("broken.json", "{\"v\": [1,");
    // The folder still holds the two differing files, so 2 for unreadable JSON takes precedence
    // over 1.
    EXPECT_EQ(Run("--check " + dir_.string()).first, 2);
}

}  // namespace
