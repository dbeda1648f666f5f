#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "platform/core/Engine.h"
#include "platform/store/SaveHealth.h"

namespace sc {

// The persisted key-value store behind all progress; reads come from memory. A write is in the
// file's write-ahead log when the call returns, so it survives the game being killed or crashing;
// a power loss may drop the last writes (the log is synced at each checkpoint, not per write), and
// never damages the file. A value of the other kind reads as the default.
//
// A write the file refuses (a full disk) stays in memory with every later one, `health()` says
// since when and why, and they are written, in the order they changed, as soon as the file takes
// them again: on the next write or after a frame, at most once a second.
class SaveStore : public EngineSystem {
  public:
    // Opens (or creates) the store file at `path`. A damaged file is renamed aside, the log names
    // the kept copy, and the store starts empty. A sound file it cannot write (a read-only
    // folder, a full disk) is read and left alone: its progress loads, saving is off this run.
    // Never throws.
    static std::unique_ptr<SaveStore> Open(const std::filesystem::path& path);
    // A store with no file (tests, tools).
    static std::unique_ptr<SaveStore> InMemory();
    // `$XDG_DATA_HOME/stuntcity/save.db`, else `~/.local/share/stuntcity/save.db`.
    static std::filesystem::path DefaultPath();
    // Writes what is waiting, folds the log into the file and removes it.
    ~SaveStore() override;

    int32_t ReadInt(std::string_view key, int32_t defaultValue = 0) const;
    void WriteInt(std::string_view key, int32_t value);
    std::string ReadText(std::string_view key, std::string_view defaultValue = {}) const;
    void WriteText(std::string_view key, std::string_view value);
    bool Contains(std::string_view key) const;
    void Erase(std::string_view key);

    using Value = std::variant<int32_t, std::string>;
    // Transparent, so lookups by string_view never build a std::string.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Values = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    const Values& All() const;

    // Writing, or failing since when and why. A store with no file is always writing.
    const SaveHealth& health() const;
    // Tries the waiting values now; true when the file holds everything.
    bool Retry();
    // The engine's frame hook: retries waiting values once a second, logs the checkpoint
    // worker's news.
    void AfterFrame() override;

    struct Impl;

  private:
    explicit SaveStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sc
