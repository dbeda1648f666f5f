// The save store's failures as the player meets them: the real game binary, headless.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/SaveStore.h"

namespace {

namespace fs = std::filesystem;

// `code` stays -1 when the pipe could not be made or a signal ended the run; `output` mixes both
// output streams in the order they were written.
struct GameRun {
    int code = -1;
    std::string output;
};

// Runs the game as an ordinary user (as root, a read-only folder would not stop it).
GameRun RunGameAsUser(const std::string& args) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        // The group goes first, because after setuid the process may no longer change it. 90 and
        // 91 tell a failed setup from the game's own exit codes.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        const std::string cmd = std::string(STUNTCITY_BINARY) + " " + args;
        // The shell splits the command, so paths in `args` must hold no spaces or shell
        // characters.
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(91);
    }
    // While the parent held its own write end, the read loop would never see the end of the
    // stream.
    close(out[1]);
    GameRun r;
    std::array<char, 4096> buf{};
    ssize_t n;
    while ((n = read(out[0], buf.data(), buf.size())) > 0) r.output.append(buf.data(), n);
    close(out[0]);
    int status = 0;
    // Waiting comes after draining the pipe; the other way round, a child with more output than
    // the pipe holds would block forever.
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(SaveStoreGame, ReadOnlySaveFolderLoadsProgressAndShowsTheNotice) {
    const fs::path dir =
        fs::temp_directory_path() / ("stuntcity-rosave-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path saves = dir / "saves";
    {
        // Closed at the end of this block, before the folder loses its write permission.
        auto store = sc::SaveStore::Open(saves / "save.db");
        store->WriteInt("CashValue", 5555);
        store->WriteInt("DiamondValue", 7);
    }
    const fs::path script = dir / "check.txt";
    std::ofstream(script) << "expect store int CashValue 5555\n"
                             "frames 2\n"
                             "expect field @SaveFailureNotice shown true\n"
                             "expect field @SaveFailureNotice message \"Progress can't be saved: "
                             "the save folder is read-only\"\n"
                             "expect log \"saving is off\"\n"
                             "call @GameCenter AddCash 10\n"
                             "expect store int CashValue 5565\n";
    if (geteuid() == 0) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            ASSERT_EQ(chown(e.path().c_str(), 65534, 65534), 0);
    }
    fs::permissions(saves,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    const GameRun r = RunGameAsUser("--headless --scene MainMenu --save-dir " + saves.string() +
                                    " --script " + script.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("damaged"), std::string::npos) << r.output;

    // Reopening the store and removing the folder both need the write permission back.
    fs::permissions(saves, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1);
    // The 10 added in the game reached memory only: the script saw 5565 while the file still says
    // 5555.
    EXPECT_EQ(sc::SaveStore::Open(saves / "save.db")->ReadInt("CashValue"), 5555);
    fs::remove_all(dir);
}

}  // namespace
