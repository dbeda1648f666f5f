#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace sc {

// The persisted key-value store behind all progress. Every write is durable before it returns;
// reads come from memory. A value of the other kind reads as the default.
class SaveStore {
  public:
    // Opens (or creates) the store file at `path`. A damaged or unreadable file is renamed aside,
    // the log names the kept copy, and the store starts empty. Never throws.
    static std::unique_ptr<SaveStore> Open(const std::filesystem::path& path);
    // A store with no file (tests, tools).
    static std::unique_ptr<SaveStore> InMemory();
    // `$XDG_DATA_HOME/stuntcity/save.db`, else `~/.local/share/stuntcity/save.db`.
    static std::filesystem::path DefaultPath();
    ~SaveStore();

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

    struct Impl;

  private:
    explicit SaveStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sc
