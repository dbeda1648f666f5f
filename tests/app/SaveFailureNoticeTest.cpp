/*
 * Takes a save store on a real file through a full disk and back, and checks that the notice
 * appears and disappears with the failure. Each stage writes or retries, runs a few frames so the
 * component can look at the store, then compares both its fields and the texts the UI draws. At
 * the end the file is opened afresh to see what reached it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/SaveFailureNotice.h"
#include "platform/ui/UiSystem.h"
#include "tests/app/TestGame.h"
#include "tests/store/FullDiskVfs.h"
#include "tests/ui/TextRecorder.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

TEST(SaveFailureNotice, ShowsWhileTheDiskIsFullAndGoesWhenWritesWorkAgain) {
    const fs::path dir =
        fs::temp_directory_path() / ("stuntcity-notice-" + std::to_string(getpid()));
    fs::remove_all(dir);
    test::FullDiskVfs disk;
    auto store = SaveStore::Open(dir / "save.db");
    {
        test::TestGame game;
        // Replaces the in-memory store TestGame installed, so the notice watches the store whose
        // disk fills up.
        game.engine().services().store = store.get();
        UiSystem ui(game.engine());
        game.WriteScene("S", R"({"objects": [
          {"name": "Notice", "components": [{"type": "SaveFailureNotice"}]}]})");
        game.Load("S");
        auto& notice = *game.engine().Find("Notice")->GetComponent<SaveFailureNotice>();
        const auto drawn = [&] {
            test::TextRecorder painter;
            ui.Draw(painter);
            return painter.texts;
        };

        store->WriteInt("CashValue", 100);
        game.Run(0.1);
        EXPECT_FALSE(notice.shown);
        EXPECT_TRUE(drawn().empty());

        // The coming failure is intended, so its log lines are kept out of the test output.
        Log::SetEcho(false);
        disk.Limit(0);
        store->WriteInt("CashValue", 250);
        Log::SetEcho(true);
        game.Run(0.1);
        EXPECT_TRUE(notice.shown);
        EXPECT_EQ(notice.message, "Progress can't be saved: the disk is full");
        EXPECT_EQ(drawn(), std::vector<std::string>{notice.message});

        disk.Lift();
        ASSERT_TRUE(store->Retry());
        game.Run(0.1);
        EXPECT_FALSE(notice.shown);
        EXPECT_TRUE(drawn().empty());
    }
    // Closes the file before it is opened again, and only after the block above has destroyed the
    // engine that points to this store.
    store.reset();
    // 250 was written while the disk was full, so finding it here shows that Retry saved the
    // pending value.
    EXPECT_EQ(SaveStore::Open(dir / "save.db")->ReadInt("CashValue"), 250);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sc
