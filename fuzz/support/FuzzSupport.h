#pragma once
// What the fuzz targets share: a scratch folder per process, an assets folder that overlays the
// real one with files a target writes, and a quiet log.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "program/CommandLine.h"

namespace sc {
class Game;
class SaveStore;
}  // namespace sc

namespace sc::fuzz {

// The process's own scratch folder (under /dev/shm when there is one, so store writes stay in
// memory), removed at exit, or failing that by a later fuzz process once this one is gone.
const std::filesystem::path& ScratchDir();

// A folder that looks like the real assets: every real file and folder is linked in, but the
// scenes/, prefabs/ and audio/ folders are real folders of links, so a target can add or replace
// a file there without touching the source tree. Made once per process.
const std::filesystem::path& OverlayAssets();

// Writes `size` bytes to `file`, replacing what was there (not following a link the overlay put
// there).
void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size);
void WriteFile(const std::filesystem::path& file, std::string_view text);

// Stops the log from echoing and forgets what it kept, so a long run neither floods the terminal
// nor grows without bound. Call at the start of every input.
void QuietLog();

// The program's options for a headless run on the overlay assets with a fixed seed and a save
// folder of its own, emptied first, so one input never sees another's progress.
RunOptions HeadlessOptions();

// Builds the long-lived objects (the build's persistent prefab) as `--scene` does, then loads
// `scene`, and runs `frames` frames of 1/60 s with no script.
void BootScene(Game& game, const std::string& scene, int frames);

// Stores each input line "KEY=VALUE" (a whole number as an int, anything else as text) and
// tells `stored` each key with its number, if it was one. Lines without "=" are skipped.
void StoreLines(
    SaveStore& store, std::string_view input,
    const std::function<void(const std::string& key, std::optional<int32_t> n)>& stored);

// Ends the process with a message when a promise of the code under test is broken; libFuzzer
// records the input as a crash.
[[noreturn]] void Fail(const std::string& what);

}  // namespace sc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
