// The browser has one thread, and SQLite's log index lives in the game connection's memory
// (exclusive locking: there is no shared memory between connections), so a second connection
// cannot fold the log: the game's connection does, as SQLite does by default. Without a worker
// there is no gate to hold, and no room to give back: the save folder is in memory until it is
// copied to the browser's storage, so a write never fails for want of space.
#include "platform/store/Checkpointer.h"

namespace sc {

std::unique_ptr<Checkpointer> Checkpointer::Start(const std::filesystem::path&,
                                                  std::string* error) {
    *error = "the browser build has one connection and no worker thread";
    return nullptr;
}

Checkpointer::~Checkpointer() = default;

std::unique_lock<std::mutex> Checkpointer::EnterGate() {
    return {};
}

void Checkpointer::Committed(int) {}

void Checkpointer::FreeSpace() {}

std::vector<Checkpointer::News> Checkpointer::TakeNews() {
    return {};
}

}  // namespace sc
