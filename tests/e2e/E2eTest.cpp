// Runs the real game binary headless on the real assets, one script per case.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// One finished run. The code stays -1 when the process could not be started, a value that Game()
// never gives for a finished run.
struct GameRun {
    int code = -1;
    std::string output;
};

// Hands back an empty directory, deleting whatever an earlier run left at that path. The process
// id keeps test processes running side by side apart; within one process the same name gives the
// same path, so tests sharing a name must not overlap.
fs::path FreshDir(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("stuntcity-e2e-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

GameRun Game(const std::string& args) {
    // The arguments go through the shell as they stand, so a caller does its own quoting:
    // --save-dir '' reaches the game as an empty word. Joining stderr to stdout lets the tests
    // search one text for messages from either.
    std::string cmd = std::string(STUNTCITY_BINARY) + " " + args + " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The output has been read to its end by now. Closing the pipe earlier could end a game that
    // is still writing with SIGPIPE and so change its result.
    int st = ::pclose(p);
    // A run ended by a signal maps to 128 plus its number, so signal 11 becomes 139 and cannot be
    // taken for the codes 1 and 2 that tests expect.
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

// A script's first comment lines may carry headers: "# args: ..." with extra command-line
// arguments, "# cars: 1 2 5" to run the script once per listed car (a save that has selected it).
std::string ScriptHeader(const fs::path& script, const std::string& key) {
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 matches a prefix alone. The returned rest keeps the
        // space after the colon, and ScriptPasses needs it: the text is glued straight behind the
        // save path.
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
        // Blank lines and other comments are passed over; the first script command ends the
        // header, so a key further down has no effect.
        if (!line.empty() && line[0] != '#') break;
    }
    return "";
}

struct Script {
    std::string name;
    int car = -1;  // the car the save selects, or -1: the script's own save
    bool operator<(const Script& o) const { return name != o.name ? name < o.name : car < o.car; }
};
// ctest names value-parameterised cases by their printed value (gtest's own names would
// carry the value as a trailing comment), so each case prints as a bare, stable word.
void PrintTo(const Script& s, std::ostream* os) {
    *os << s.name;
    if (s.car >= 0) *os << "_car" << s.car;
}

std::vector<Script> Scripts() {
    std::vector<Script> out;
    for (auto& e : fs::directory_iterator(fs::path(STUNTCITY_TEST_DATA) / "e2e")) {
        if (e.path().extension() != ".txt") continue;
        const std::string name = e.path().stem().string();
        std::istringstream cars(ScriptHeader(e.path(), "# cars:"));
        int car = 0;
        bool any = false;
        // With "1 2 5" this adds three entries. A missing header gives an empty stream, so nothing
        // is read and the single entry below keeps car at -1. Reading stops at the first word that
        // is not a number.
        while (cars >> car) {
            out.push_back({name, car});
            any = true;
        }
        if (!any) out.push_back({name});
    }
    // Directory order is unspecified, so sorting gives the cases a stable order.
    std::sort(out.begin(), out.end());
    return out;
}

class E2e : public ::testing::TestWithParam<Script> {};

// Passes when the game exits 0 on the script. For a listed car, a short first run stores the
// selection in the save directory, and the real run then starts from that same directory.
TEST_P(E2e, ScriptPasses) {
    const Script& s = GetParam();
    fs::path script = fs::path(STUNTCITY_TEST_DATA) / "e2e" / (s.name + ".txt");
    fs::path save = FreshDir(s.name + (s.car >= 0 ? "-car" + std::to_string(s.car) : ""));
    if (s.car >= 0) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the game opens it.
        std::ofstream(save / "select.txt") << "store int SelectedCar " << s.car << "\nquit\n";
        GameRun select = Game("--headless --save-dir " + save.string() + " --script " +
                              (save / "select.txt").string());
        ASSERT_EQ(select.code, 0) << select.output;
    }
    GameRun r = Game("--headless --seed 1 --save-dir " + save.string() +
                     ScriptHeader(script, "# args:") + " --script " + script.string());
    EXPECT_EQ(r.code, 0) << r.output;
    fs::remove_all(save);
}

INSTANTIATE_TEST_SUITE_P(Scripts, E2e, ::testing::ValuesIn(Scripts()));

// The first two lines are valid, yet the exit code is the 2 of a script that cannot be parsed, not
// the 1 of a failed expectation.
TEST(E2eErrors, UnparsableScriptExitsTwoBeforeTheFirstFrame) {
    fs::path dir = FreshDir("badscript");
    std::ofstream(dir / "bad.txt") << "frames 1\nexpect scene MainMenu\nfly to the moon\n";
    GameRun r =
        Game("--headless --save-dir " + dir.string() + " --script " + (dir / "bad.txt").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("bad.txt:3: unknown command \"fly\""), std::string::npos) << r.output;
    fs::remove_all(dir);
}

TEST(E2eErrors, FailingExpectNamesTheLineAndWhatItSaw) {
    fs::path dir = FreshDir("failexpect");
    std::ofstream(dir / "s.txt") << "# comment\nframes 1\nexpect scene Garage\n";
    GameRun r =
        Game("--headless --save-dir " + dir.string() + " --script " + (dir / "s.txt").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("s.txt:3: expected scene Garage, the active scene is Splash"),
              std::string::npos)
        << r.output;
    fs::remove_all(dir);
}

TEST(E2eErrors, BadSceneFileFailsValidationWithItsLocation) {
    fs::path dir = FreshDir("badscene");
    // The whole asset tree is copied so that one scene can be spoiled while the rest stays
    // loadable.
    fs::copy(fs::path(STUNTCITY_TEST_DATA).parent_path() / "assets", dir / "assets",
             fs::copy_options::recursive);
    std::ofstream(dir / "assets/scenes/MainMenu.json")
        << R"({"objects":[{"name":"Canvas","components":[{"type":"Text","fields":{"fontSize":"big"}}]}]})";
    GameRun r = Game("--validate --assets " + (dir / "assets").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("MainMenu.json: at /objects/0/components/0/fields/fontSize: fontSize: "
                            "expected an integer"),
              std::string::npos)
        << r.output;

    // The same file breaks the game only when it is loaded, with the same message in the log.
    std::ofstream(dir / "s.txt")
        << "frames 1\nwait 14\nexpect scene Splash\nexpect log \"MainMenu.json\"\n";
    r = Game("--headless --assets " + (dir / "assets").string() + " --save-dir " + dir.string() +
             " --script " + (dir / "s.txt").string());
    EXPECT_EQ(r.code, 0) << r.output;
    fs::remove_all(dir);
}

TEST(E2eErrors, DamagedSaveFileIsKeptAsideAndTheGameStartsFresh) {
    fs::path dir = FreshDir("damaged");
    std::ofstream(dir / "save.db")
        << "this is not a database, but someone's progress might be in it";
    std::ofstream(dir / "s.txt")
        << "frames 2\nexpect store int CashValue 100\nexpect log \"damaged\"\n";
    GameRun r =
        Game("--headless --save-dir " + dir.string() + " --script " + (dir / "s.txt").string());
    EXPECT_EQ(r.code, 0) << r.output;
    int kept = 0;
    // The copy's full name is left open: a prefix match finds it, and a new save.db beside it does
    // not count. There must be exactly one, holding the same bytes as were written above.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("save.db.damaged", 0) == 0) {
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            EXPECT_EQ(ss.str(), "this is not a database, but someone's progress might be in it");
            ++kept;
        }
    EXPECT_EQ(kept, 1);
    fs::remove_all(dir);
}

TEST(E2eErrors, RefusedCommandLinesExitBeforeTheGameRuns) {
    fs::path dir = FreshDir("refused");
    // Should a refusal slip, this script fails the run (or, with a broken frame step, passes it).
    std::ofstream(dir / "s.txt") << "frames 1\nwait 1\nexpect scene NoSuchScene\n";
    // Code 2 goes with a malformed command line, code 1 with a well-formed one that names a scene
    // the game does not have.
    struct Case {
        std::string args;
        int code;
        std::string message;
    } cases[] = {
        {"--frobnicate", 2, "unknown option \"--frobnicate\""},
        {"--fps 0", 2, "--fps takes a whole number from 1 to 1000, not \"0\""},
        {"--fps nan", 2, "--fps takes a whole number from 1 to 1000, not \"nan\""},
        {"--fps inf", 2, "not \"inf\""},
        {"--fps 1.5", 2, "not \"1.5\""},
        {"--fps 60x", 2, "not \"60x\""},
        {"--seed nan", 2, "--seed takes a whole number from 0 to 4294967295, not \"nan\""},
        {"--seed -1", 2, "not \"-1\""},
        {"--after nan", 2, "--after takes a number from 0 to 36000, not \"nan\""},
        {"--size 1280x720junk", 2, "--size takes WIDTHxHEIGHT"},
        {"--save-dir ''", 2, "--save-dir needs a value, not an empty word"},
        {"--scene ''", 2, "--scene needs a value, not an empty word"},
        {"--script " + dir.string(), 2, dir.string() + ": is a folder, not a script"},
        {"--scene Nowhere", 1, "no scene \"Nowhere\""},
        {"--scene ../prefabs/LoadingScreen", 1, "no scene \"../prefabs/LoadingScreen\""},
        {"--scene ../build", 1, "no scene \"../build\""},
        // Longer than a file name may be: no scene, not an uncaught error.
        {"--scene " + std::string(300, 'x'), 1, "no scene \"" + std::string(300, 'x') + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The case comes last, so a bad --save-dir or --script follows a good one and must still
        // be refused.
        GameRun r = Game("--headless --save-dir " + dir.string() + " --script " +
                         (dir / "s.txt").string() + " " + c.args);
        EXPECT_EQ(r.code, c.code) << r.output;
        // The message matters most where the code is 1: the script's own failed expectation would
        // also exit 1.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    fs::remove_all(dir);
}

// A scene whose data does not load ends the run with a failure, not a run in the empty boot scene.
TEST(E2eErrors, ASceneThatDoesNotLoadExitsNonZero) {
    fs::path dir = FreshDir("badscene");
    fs::create_directories(dir / "assets/scenes");
    // A minimal asset tree: the build list names one scene, and that scene has a number where an
    // object's name belongs.
    std::ofstream(dir / "assets/build.json") << R"({"scenes": ["Bad"]})";
    std::ofstream(dir / "assets/scenes/Bad.json") << R"({"objects": [{"name": 3}]})";
    GameRun r = Game("--headless --assets " + (dir / "assets").string() + " --save-dir " +
                     (dir / "save").string() + " --scene Bad");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("cannot load scene \"Bad\""), std::string::npos) << r.output;
    fs::remove_all(dir);
}

}  // namespace
