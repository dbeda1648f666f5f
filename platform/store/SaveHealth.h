#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace sc {

// Why writes do not reach the save file.
enum class SaveProblem {
    None,
    DiskFull,
    ReadOnlyFolder,
    ReadOnlyFile,
    InUse,
    CannotOpen,
    DiskError,
    Link  // the save file or a side file is a symbolic link, which the store never follows
};

// What the player is told, after "Progress can't be saved: ".
std::string_view Describe(SaveProblem problem);

// Whether the save store's writes reach its file, and if not since when and why.
struct SaveHealth {
    SaveProblem problem = SaveProblem::None;
    std::chrono::system_clock::time_point since{};  // when writes began to fail
    std::string why;                                // the error as SQLite or the system gave it
    size_t waiting = 0;  // values changed in memory that the file does not hold yet
    bool writing() const { return problem == SaveProblem::None; }
};

}  // namespace sc
