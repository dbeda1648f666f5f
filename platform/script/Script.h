#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sc {

class Engine;
class Registry;
class SaveStore;

// A headless test script: one command a line, '#' starts a comment. Parsed whole before it runs,
// so a typo on the last line fails before the first frame.
class Script {
  public:
    // `registry` names the component types that commands may check and call.
    explicit Script(const Registry& registry);
    ~Script();

    struct Command {
        int line = 0;
        std::string text;                // the line as written, for messages
        std::vector<std::string> words;  // split on blanks; quoted words keep their blanks
        std::vector<bool> quoted;
    };

    // False with `error` ("FILE:LINE: what") when the file cannot be read or a line cannot be
    // parsed.
    bool Load(const std::filesystem::path& file, std::string& error);
    bool Parse(const std::string& text, const std::string& name, std::string& error);

    enum class Status { Running, Done, Failed, Quit };
    // Runs commands until one needs frames to pass; returns Running while frames are owed.
    Status Step(Engine& engine);
    int framesOwed() const { return framesOwed_; }
    void FrameDone() {
        if (framesOwed_ > 0) --framesOwed_;
    }
    const std::string& failure() const { return failure_; }
    int fps = 60;

    // Extra commands added by later services (ads, input): first word → handler returning "" or a
    // failure text. A handler that needs frames sets `frames`.
    struct Ext {
        std::function<std::string(const Command&)> check;  // parse-time check, "" when fine
        std::function<std::string(Engine&, const Command&, int& frames)> run;
    };
    static void AddCommand(const std::string& word, Ext ext);

  private:
    std::string Check(const Command& c) const;
    std::string Run(Engine& engine, const Command& c);

    const Registry& registry_;
    std::unique_ptr<SaveStore> scratch_;
    std::string name_;
    std::vector<Command> commands_;
    size_t next_ = 0;
    int framesOwed_ = 0;
    std::string failure_;
    bool quit_ = false;
};

// Adds every module's extra commands (ads, input); called once by the runner.
void RegisterScriptExtensions();

// A value written in a script: JSON when it parses as JSON (true, 3, 2.5, "text"), else the bare
// word.
nlohmann::json ScriptValue(const std::string& word, bool quoted);
// Every loaded scene as JSON, with every registered field.
nlohmann::json DumpScenes(Engine& engine);

}  // namespace sc
