/*
 * Loads a headless test script, plays it against the engine and dumps loaded scenes as JSON. Parse
 * splits each line into words and has the command table check them, so bad lines are refused
 * before anything runs. Step then runs commands until one owes frames; the caller lets a frame
 * pass, reports it with FrameDone and calls Step again. The number of frames owed, the current
 * activity and the first failure carry over between those calls.
 */
#include "platform/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/script/ScriptCommands.h"
#include "platform/store/SaveStore.h"

namespace sc {

namespace {

// Adds one entry to `quoted` for each entry in `words`, so the two can be read by the same index.
bool Split(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
           std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // A '#' starts a comment only where a word would begin; `a#b` stays one word.
        if (i >= line.size() || line[i] == '#') break;
        if (line[i] == '"') {
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    // The character after a backslash is taken as it stands, so \" puts a quote in
                    // the word and \n gives a plain n.
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
            // Pushed even when empty, so `""` counts as a word.
            words.push_back(w);
            quoted.push_back(true);
        } else {
            size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            words.push_back(line.substr(start, i - start));
            quoted.push_back(false);
        }
    }
    return true;
}

// Words become JSON text (values, messages), which must be UTF-8; a line that is not is refused
// when the script loads rather than failing mid-run.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its `extra` followers must all be there: a three-byte lead (extra 2)
        // with only 2 bytes left is refused before s[i + k] can read past the end.
        if (s.size() - i <= extra) return false;  // cut short
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each following byte adds six bits. For C3 A9, cp starts at 3 and becomes 3 * 64 +
            // 0x29 = 0xE9.
            cp = (cp << 6) | (d & 0x3F);
        }
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses code points written with more bytes than they need (C0 80 decodes to 0, below
        // the 0x80 that two bytes must reach), surrogates, and values past the end of Unicode.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

bool IsNumber(const std::string& s, bool integer) {
    if (s.empty()) return false;
    char* end = nullptr;
    // The parsers set errno on a range error but do not clear it on success, so an old ERANGE
    // would refuse a good number.
    errno = 0;
    if (integer) {
        // Integers in scripts are stored values: they must fit 32 bits.
        long long v = std::strtoll(s.c_str(), &end, 10);
        if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    } else {
        double v = std::strtod(s.c_str(), &end);
        // strtod also reads "inf" and "nan"; the finite test turns them away.
        if (errno == ERANGE || !std::isfinite(v)) return false;
    }
    // The whole word: strtoll and strtod stop at an embedded NUL, and an empty parse is no number.
    return end != s.c_str() && end == s.c_str() + s.size();
}

bool IsBool(std::string_view s) {
    return s == "true" || s == "false";
}

json ScriptValue(const std::string& word, bool quoted) {
    // The order of the tests decides the type. A quoted "3" stays text, 3 becomes an integer, 2.5
    // a double, and 3000000000, too big for 32 bits, falls through to a double.
    if (quoted) return word;
    if (IsBool(word)) return word == "true";
    if (IsNumber(word, true)) return std::stoll(word);
    if (IsNumber(word, false)) return std::stod(word);
    if (word == "null") return nullptr;
    // A list written without spaces ("[0,100,5000]") sets a list field whole.
    if (word.size() >= 2 && word.front() == '[' && word.back() == ']') {
        // Parses without exceptions: a bracketed word that is not valid JSON falls through and is
        // kept as text.
        json list = json::parse(word, nullptr, false);
        if (!list.is_discarded()) return list;
    }
    return word;
}

bool Script::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the script";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), file.string(), error);
}

bool Script::Parse(const std::string& text, const std::string& name, std::string& error) {
    name_ = name;
    commands_.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        Command c;
        c.line = n;
        c.text = line;
        std::string err;
        if (!IsUtf8(line)) {
            error = name + ":" + std::to_string(n) + ": not UTF-8 text";
            return false;
        }
        if (!Split(line, c.words, c.quoted, err)) {
            error = name + ":" + std::to_string(n) + ": " + err;
            return false;
        }
        // Blank and comment lines end here; the lookup below reads words[0], which they lack.
        if (c.words.empty()) continue;
        const CommandDef* def = table_.Find(c);
        err = def ? def->check(registry_, c) : "unknown command \"" + c.words[0] + "\"";
        if (!err.empty()) {
            error = name + ":" + std::to_string(n) + ": " + err;
            return false;
        }
        commands_.push_back(std::move(c));
    }
    return true;
}

Script::Script(const Registry& registry, const ScriptCommands& commands)
    : registry_(registry), table_(commands) {}
Script::~Script() = default;

void Script::Fail(const Command& c, const std::string& error) {
    failure_ = name_ + ":" + std::to_string(c.line) + ": " + error + "\n    " + c.text;
}

Script::Status Script::Step(Engine& engine) {
    if (quit_) return Status::Quit;
    if (!failure_.empty()) return Status::Failed;
    // The activity is kept through its last frame so FrameDone can still check that frame, and is
    // let go at the next Step.
    if (activity_ && framesOwed_ == 0) activity_.reset();
    // Commands that owe no frames run back to back within one Step, with no frame between them.
    while (framesOwed_ == 0 && next_ < commands_.size()) {
        const Command& c = commands_[next_++];
        // Made once and kept by the script, so what one command stores a later one can read back.
        if (!engine.store() && !scratch_) scratch_ = SaveStore::InMemory();
        Turn turn{.fps = fps, .store = engine.store() ? engine.store() : scratch_.get()};
        std::string err = table_.Find(c)->run(engine, c, turn);
        framesOwed_ += turn.frames;
        quit_ = quit_ || turn.quit;
        if (!err.empty()) {
            Fail(c, err);
            return Status::Failed;
        }
        // An activity that comes with no frames to pass is dropped.
        if (turn.activity && turn.frames > 0) {
            activity_ = std::move(turn.activity);
            // Points into commands_, which must not change while the activity runs.
            activityCommand_ = &c;
            activityEngine_ = &engine;
        }
        if (quit_) return Status::Quit;
    }
    if (framesOwed_ > 0) {
        if (activity_) {
            std::string err = activity_->BeforeFrame(engine);
            if (!err.empty()) {
                Fail(*activityCommand_, err);
                return Status::Failed;
            }
            // Set only after BeforeFrame succeeds; FrameDone clears it, so each prepared frame is
            // checked once.
            activityActed_ = true;
        }
        return Status::Running;
    }
    return Status::Done;
}

void Script::FrameDone() {
    if (framesOwed_ > 0) --framesOwed_;
    if (!activity_ || !activityActed_) return;
    activityActed_ = false;
    std::string err = activity_->AfterFrame(*activityEngine_);
    // The first failure is kept, as it is the one Step reports.
    if (!err.empty() && failure_.empty()) Fail(*activityCommand_, err);
    // Asked after the check, so the frame that finishes the activity is itself checked.
    if (activity_->Finished()) framesOwed_ = 0;
}

static json DumpObject(GameObject& o) {
    json comps = json::array();
    for (auto& c : o.components()) {
        json fields = json::object();
        // A component without a registered type is dumped as "?" with no fields.
        if (c->type())
            for (auto& f : c->type()->fields) fields[f.name] = f.write(*c);
        comps.push_back({{"type", c->type() ? c->type()->name : "?"},
                         {"enabled", c->enabled()},
                         {"fields", fields}});
    }
    json children = json::array();
    for (auto& ch : o.children()) children.push_back(DumpObject(*ch));
    // The world pose, so a dump shows where things went (a car off a course, a knocked cone).
    const glm::vec3 p = o.transform().position();
    const glm::vec3 r = o.transform().eulerAngles();
    return {{"name", o.name},      {"active", o.activeSelf()},    {"tag", o.tag},
            {"layer", o.layer},    {"position", {p.x, p.y, p.z}}, {"eulerAngles", {r.x, r.y, r.z}},
            {"components", comps}, {"children", children}};
}

json DumpScenes(Engine& engine) {
    json scenes = json::array();
    for (Scene* s : engine.loadedScenes()) {
        json objects = json::array();
        for (auto& r : s->roots()) objects.push_back(DumpObject(*r));
        scenes.push_back({{"name", s->name}, {"objects", objects}});
    }
    return {{"scenes", scenes}};
}

}  // namespace sc
