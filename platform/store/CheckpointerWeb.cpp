// The browser has one thread, and SQLite's log index lives in the game connection's memory
// (exclusive locking: there is no shared memory between connections), so a second connection
// cannot fold the log: the game's connection does, as SQLite does by default.
#include "platform/store/Checkpointer.h"

namespace sc {

std::unique_ptr<Checkpointer> Checkpointer::Start(const std::filesystem::path&,
                                                  std::string* error) {
    *error = "the browser build has one connection and no worker thread";
    return nullptr;
}

Checkpointer::~Checkpointer() = default;

void Checkpointer::Committed(int) {}

std::vector<Checkpointer::News> Checkpointer::TakeNews() {
    return {};
}

}  // namespace sc
