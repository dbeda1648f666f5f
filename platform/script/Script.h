#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

class Engine;
class Registry;
class SaveStore;
class ScriptCommands;

// A headless test script: one command a line, '#' starts a comment. Parsed whole before it runs,
// so a typo on the last line fails before the first frame.
class Script {
  public:
    // `registry` names the component types that commands may check and call; `commands` are the
    // words the script may use. Both outlive the script.
    Script(const Registry& registry, const ScriptCommands& commands);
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
    // After each frame. A command's activity checks the frame here, so it sees the frame's end
    // before the runner does; a failure shows at the next Step.
    void FrameDone();
    const std::string& failure() const { return failure_; }
    int fps = 60;

    // What a command keeps doing while its frames pass (the monkey): it acts before each frame and
    // checks the frame after it. Each returns "" or a failure text.
    class Activity {
      public:
        virtual ~Activity() = default;
        virtual std::string BeforeFrame(Engine& engine) = 0;
        virtual std::string AfterFrame(Engine& engine) = 0;
        // True once what it waits for has happened: the frames still owed are let go.
        virtual bool Finished() const { return false; }
    };

    // What a command's run step may ask of the script besides acting on the engine.
    struct Turn {
        int fps = 60;       // frames a second of game time
        int frames = 0;     // frames to pass before the next command runs
        bool quit = false;  // end the run after this command
        // The engine's save store; a run with none (some tests) gets one in memory.
        SaveStore* store = nullptr;
        // Runs around each of the `frames` that follow.
        std::shared_ptr<Activity> activity;
    };
    // A command, built-in or added by a module, as the command table keeps it (ScriptCommands.h).
    // `check` runs at parse time and returns "" or why the line is wrong; the script then fails to
    // load, naming the line. `run` returns "" or a failure text.
    struct CommandDef {
        std::function<std::string(const Registry&, const Command&)> check;
        std::function<std::string(Engine&, const Command&, Turn&)> run;
    };

  private:
    const Registry& registry_;
    const ScriptCommands& table_;
    std::unique_ptr<SaveStore> scratch_;
    std::string name_;
    std::vector<Command> commands_;
    size_t next_ = 0;
    int framesOwed_ = 0;
    std::string failure_;
    bool quit_ = false;
    std::shared_ptr<Activity> activity_;
    Engine* activityEngine_ = nullptr;
    const Command* activityCommand_ = nullptr;
    bool activityActed_ = false;  // BeforeFrame ran; the frame it prepared is owed its check
    void Fail(const Command& c, const std::string& error);
};

// Script words: "true" or "false"; a number, whole and within 32 bits when `integer`.
bool IsBool(std::string_view word);
bool IsNumber(const std::string& word, bool integer);
// A value written in a script: JSON when it parses as JSON (true, 3, 2.5, "text"), else the bare
// word.
nlohmann::json ScriptValue(const std::string& word, bool quoted);
// Every loaded scene as JSON, with every registered field.
nlohmann::json DumpScenes(Engine& engine);

}  // namespace sc
