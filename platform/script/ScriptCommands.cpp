// The script's own commands: time, the save store, named calls and fields, buttons, expectations.
#include "platform/script/ScriptCommands.h"

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Ui.h"

namespace sc {

namespace {

using Command = Script::Command;
using Turn = Script::Turn;

// `count` includes the command's own words: `expect scene NAME` is 3.
std::string Exactly(const Command& c, size_t count, const char* usage) {
    return c.words.size() == count ? "" : std::string("usage: ") + usage;
}

bool SameValue(const json& a, const json& b) {
    // A whole 3 matches 3.0, and 0.1 kept in a float, about 0.1000000015, still matches 0.1.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-4;
    // Lists are compared item by item, so the tolerance reaches numbers inside nested lists too.
    // Lists of different lengths go on to the exact comparison below and differ there.
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// "@Type" or an object path followed by a type: the component a command acts on.
Component* Target(Engine& e, const std::vector<std::string>& w, size_t at, size_t& used,
                  std::string& error) {
    // `used` tells the caller how many words the target took, so the word after it is at `at +
    // used`. It is not set when the target is missing altogether, so the result must be tested
    // first.
    if (at >= w.size()) {
        error = "missing target";
        return nullptr;
    }
    // Reading [0] of an empty word is allowed and gives a NUL, so `""` is treated as a path.
    if (w[at][0] == '@') {
        used = 1;
        Component* c = e.FindComponent(w[at].substr(1));
        if (!c) error = "no active " + w[at].substr(1) + " in the loaded scenes";
        return c;
    }
    used = 2;
    if (at + 1 >= w.size()) {
        error = "missing component type after " + w[at];
        return nullptr;
    }
    GameObject* o = e.Find(w[at]);
    if (!o) {
        error = "no object at \"" + w[at] + "\"";
        return nullptr;
    }
    Component* c = o->GetComponentByType(w[at + 1]);
    if (!c) error = "\"" + w[at] + "\" has no " + w[at + 1];
    return c;
}

// Counts the words from their form alone, with no scene needed. The rule must stay the same as the
// one in Target, or the parse-time check and the run would look for the field or operation in
// different places.
size_t TargetWords(const std::vector<std::string>& w, size_t at) {
    return at < w.size() && w[at][0] == '@' ? 1 : 2;
}

// The registered type a target of `t` words at `at` names; checked before any scene exists.
const TypeInfo* TargetType(const Registry& registry, const std::vector<std::string>& w, size_t at,
                           size_t t, std::string& error) {
    // Reads the word after a path without testing for it, so callers check the length of the line
    // first.
    std::string type = t == 1 ? w[at].substr(1) : w[at + 1];
    const TypeInfo* ti = registry.Find(type);
    if (!ti) error = "unknown component type \"" + type + "\"";
    return ti;
}

// "TARGET FIELD VALUE" from word `at`, as `set` and `expect field` take it.
std::string CheckFieldLine(const Registry& registry, const Command& c, size_t at,
                           const char* usage) {
    const auto& w = c.words;
    if (w.size() <= at) return usage;
    size_t t = TargetWords(w, at);
    // The words before the target, the target, a field and a value. `set @Car speed 3` has at = 1
    // and t = 1 and needs 4 words; with a path and a type, t is 2 and it needs 5.
    if (w.size() != at + t + 2) return usage;
    std::string err;
    const TypeInfo* ti = TargetType(registry, w, at, t, err);
    if (!ti) return err;
    if (!ti->FindField(w[at + t])) return ti->name + " has no field \"" + w[at + t] + "\"";
    return {};
}

// The component and field a checked field line names; nullptr with `err` when the scenes lack it.
Component* FieldTarget(Engine& e, const Command& c, size_t at, const FieldInfo*& f,
                       std::string& err) {
    size_t used = 0;
    Component* comp = Target(e, c.words, at, used, err);
    // `f` is filled in only when a component is found, so callers test the component before they
    // use the field. That the field name exists was settled by CheckFieldLine at parse time.
    if (comp) f = comp->type()->FindField(c.words[at + used]);
    return comp;
}

// Text and asset fields take the last word as written, so `set @T name 3` stores "3".
bool TakesWord(FieldKind k) {
    return k == FieldKind::Text || k == FieldKind::Asset;
}

GameObject* FindObject(Engine& e, const std::string& path, std::string& err) {
    GameObject* o = e.Find(path);
    if (!o) err = "no object at \"" + path + "\"";
    return o;
}

// One number word, from 0 up to `most`.
std::string OneNumber(const Command& c, bool integer, double most, const char* usage) {
    const auto& w = c.words;
    // The word must pass IsNumber before std::stod, which throws on text that is no number.
    if (w.size() != 2 || !IsNumber(w[1], integer)) return usage;
    double v = std::stod(w[1]);
    return v < 0 || v > most ? usage : "";
}

void AddTimeCommands(ScriptCommands& commands) {
    // No upper limit of its own: IsNumber already holds whole numbers within 32 bits, which is
    // also what lets std::stoi read COUNT without throwing.
    constexpr double kAny = std::numeric_limits<double>::infinity();
    // The run step rounds up to whole frames: 0.25 seconds at 30 fps is 7.5 and becomes 8. The
    // small amount taken off first absorbs floating-point error: 1.1 seconds at 100 fps multiplies
    // out just above 110 and would otherwise become 111.
    commands.Add("wait", {[](const Registry&, const Command& c) {
                              return OneNumber(c, false, 1e6, "usage: wait SECONDS (0 to 1000000)");
                          },
                          [](Engine&, const Command& c, Turn& t) -> std::string {
                              // Frames are whole steps; a wait covers at least the time asked for.
                              t.frames =
                                  static_cast<int>(std::ceil(std::stod(c.words[1]) * t.fps - 1e-6));
                              return {};
                          }});
    commands.Add("frames", {[](const Registry&, const Command& c) {
                                return OneNumber(c, true, kAny, "usage: frames COUNT");
                            },
                            [](Engine&, const Command& c, Turn& t) -> std::string {
                                t.frames = std::stoi(c.words[1]);
                                return {};
                            }});
    commands.Add("timescale", {[](const Registry&, const Command& c) {
                                   // The clock's scale is a float: keep it well inside.
                                   return OneNumber(c, false, 100,
                                                    "usage: timescale VALUE (0 to 100)");
                               },
                               [](Engine& e, const Command& c, Turn&) -> std::string {
                                   // Takes effect at once and owes no frames, so the next command
                                   // runs in the same Step.
                                   e.time.timeScale = std::stof(c.words[1]);
                                   return {};
                               }});
    commands.Add("quit", {[](const Registry&, const Command& c) { return Exactly(c, 1, "quit"); },
                          [](Engine&, const Command&, Turn& t) -> std::string {
                              // Step looks at this once the command has returned: the commands
                              // after it do not run, and later Steps return Quit as well.
                              t.quit = true;
                              return {};
                          }});
}

void AddStoreCommands(ScriptCommands& commands) {
    commands.Add("store",
                 {[](const Registry&, const Command& c) -> std::string {
                      const auto& w = c.words;
                      // The number is checked here, when the script loads, which is why the run
                      // step can hand it to std::stoi as it is.
                      if (w.size() == 4 && w[1] == "int")
                          return IsNumber(w[3], true) ? "" : "store int KEY takes an integer";
                      if (w.size() == 4 && w[1] == "text") return {};
                      if (w.size() == 3 && w[1] == "erase") return {};
                      return "usage: store int KEY N | store text KEY \"text\" | store erase KEY";
                  },
                  [](Engine&, const Command& c, Turn& turn) -> std::string {
                      const auto& w = c.words;
                      // Step sets this to the engine's store or to the script's own one in memory,
                      // so it is not null here.
                      SaveStore* store = turn.store;
                      // The three tests exclude one another, as each compares the same word.
                      if (w[1] == "int") store->WriteInt(w[2], std::stoi(w[3]));
                      if (w[1] == "text") store->WriteText(w[2], w[3]);
                      if (w[1] == "erase") store->Erase(w[2]);
                      return {};
                  }});
    // The name is two words, and both stay in the command's list. The kind is therefore w[2] and
    // the key w[3], one place further on than in `store`.
    commands.Add(
        "expect store",
        {[](const Registry&, const Command& c) -> std::string {
             const auto& w = c.words;
             if (w.size() == 5 && w[2] == "int")
                 return IsNumber(w[4], true) ? "" : "expect store int KEY takes an integer";
             if (w.size() == 5 && w[2] == "text") return {};
             if (w.size() == 4 && w[2] == "missing") return {};
             return "usage: expect store int KEY N | expect store text KEY \"text\" | expect store "
                    "missing KEY";
         },
         [](Engine&, const Command& c, Turn& turn) -> std::string {
             const auto& w = c.words;
             SaveStore* store = turn.store;
             const std::string& key = w[3];
             if (w[2] == "missing")
                 return store->Contains(key) ? "expected " + key + " missing, it is stored" : "";
             // Tested before reading, so an absent key is reported as missing and not as a wrong
             // value.
             if (!store->Contains(key)) return "expected " + key + " stored, it is missing";
             if (w[2] == "int") {
                 // Both sides are compared as integers, so `007` in the script matches a stored 7.
                 int want = std::stoi(w[4]), is = store->ReadInt(key);
                 return is == want
                            ? ""
                            : "expected " + key + " = " + w[4] + ", saw " + std::to_string(is);
             }
             std::string is = store->ReadText(key);
             return is == w[4] ? "" : "expected " + key + " = \"" + w[4] + "\", saw \"" + is + "\"";
         }});
}

void AddComponentCommands(ScriptCommands& commands) {
    static const char* kCallUsage = "usage: call PATH TYPE OP [ARG] | call @TYPE OP [ARG]";
    commands.Add(
        "call",
        {[](const Registry& registry, const Command& c) -> std::string {
             const auto& w = c.words;
             if (w.size() < 2) return kCallUsage;
             size_t t = TargetWords(w, 1);
             // The command word, the target and the operation, with or without one argument: `call
             // @Car Honk` has 3 words, `call @Car Honk 2` has 4.
             if (w.size() != 1 + t + 1 && w.size() != 1 + t + 2) return kCallUsage;
             std::string err;
             const TypeInfo* ti = TargetType(registry, w, 1, t, err);
             if (!ti) return err;
             const OpInfo* op = ti->FindOp(w[1 + t]);
             if (!op) return ti->name + " has no operation \"" + w[1 + t] + "\"";
             // Without an argument `arg` is a JSON null, the same value a bare `null` gives.
             json arg = w.size() == 1 + t + 2 ? ScriptValue(w.back(), c.quoted.back()) : json();
             // An operation that takes text gets the word as written: for `3`, ScriptValue gives a
             // number and this puts the text "3" back. A bare `null` stays null.
             if (op->arg == ArgKind::Text && !arg.is_string() && !arg.is_null()) arg = w.back();
             OpArg a;
             // A trial conversion whose result is dropped; it serves to refuse a wrong argument
             // while the script loads.
             if (!ConvertArg(arg, op->arg, a))
                 return ti->name + "." + op->name + " takes " + ArgKindName(op->arg);
             return {};
         },
         [](Engine& e, const Command& c, Turn&) -> std::string {
             const auto& w = c.words;
             size_t used = 0;
             std::string err;
             Component* comp = Target(e, w, 1, used, err);
             if (!comp) return err;
             const std::string& opName = w[1 + used];
             // Builds the argument again by the same rules as the check above. The two must change
             // together, or a line could pass the check and then call with a different value.
             json arg = w.size() == 2 + used + 1 ? ScriptValue(w.back(), c.quoted.back()) : json();
             const OpInfo* op = comp->type()->FindOp(opName);
             if (op && op->arg == ArgKind::Text && !arg.is_string() && !arg.is_null())
                 arg = w.back();
             // The text Call returns becomes the command's own result, and Step fails the script
             // when it is not empty.
             return e.registry().Call(*comp, opName, arg);
         }});
    commands.Add(
        "set", {[](const Registry& registry, const Command& c) {
                    return CheckFieldLine(
                        registry, c, 1, "usage: set PATH TYPE FIELD VALUE | set @TYPE FIELD VALUE");
                },
                [](Engine& e, const Command& c, Turn&) -> std::string {
                    const FieldInfo* f = nullptr;
                    std::string err;
                    Component* comp = FieldTarget(e, c, 1, f, err);
                    if (!comp) return err;
                    // The field is read through a load context, which lets a reference be written
                    // as a path. `resolve` looks up a path starting with "./" below the object it
                    // is given and looks up other paths through the engine.
                    LoadContext ctx;
                    ctx.registry = &e.registry();
                    ctx.self = &comp->gameObject();
                    ctx.resolve = [&e](const std::string& path, GameObject* from) -> GameObject* {
                        // With no object to start from, a "./" path finds nothing.
                        if (path.rfind("./", 0) == 0)
                            return from ? from->Find(path.substr(2)) : nullptr;
                        return e.Find(path);
                    };
                    json v = ScriptValue(c.words.back(), c.quoted.back());
                    // Replaces the parsed value, so `true` or `3` goes into a text field as those
                    // very characters.
                    if (TakesWord(f->kind)) v = c.words.back();
                    err = f->read(*comp, v, ctx);
                    // Work that the read put off runs now, in order. It is skipped if the read
                    // failed, and the first error stops the rest.
                    for (auto& d : ctx.deferred)
                        if (err.empty()) err = d();
                    // The engine is told only after the read and its deferred work have both
                    // succeeded.
                    if (err.empty()) e.FieldsWritten(*comp);
                    return err.empty() ? "" : f->name + ": " + err;
                }});
    commands.Add(
        "expect field",
        {[](const Registry& registry, const Command& c) {
             return CheckFieldLine(
                 registry, c, 2,
                 "usage: expect field PATH TYPE FIELD VALUE | expect field @TYPE FIELD VALUE");
         },
         [](Engine& e, const Command& c, Turn&) -> std::string {
             const FieldInfo* f = nullptr;
             std::string err;
             Component* comp = FieldTarget(e, c, 2, f, err);
             if (!comp) return err;
             // Compares the field's JSON form, the same one DumpScenes writes, so a value seen in
             // a dump can be used as the expected one.
             json is = f->write(*comp);
             json want = ScriptValue(c.words.back(), c.quoted.back());
             // References dump as paths, so they compare with the path as written.
             bool word = TakesWord(f->kind) || f->kind == FieldKind::ObjectReference ||
                         f->kind == FieldKind::ComponentReference;
             // A bare `null` is left as JSON null, so a script can expect a field that dumps as
             // null; a quoted "null" is the text. Other words are compared as written, so a text
             // field holding 3 matches `3`.
             if (word && !want.is_null()) want = c.words.back();
             return SameValue(is, want)
                        ? ""
                        : "expected " + f->name + " = " + want.dump() + ", saw " + is.dump();
         }});
}

void AddSceneCommands(ScriptCommands& commands) {
    commands.Add("dump",
                 {[](const Registry&, const Command& c) { return Exactly(c, 2, "dump FILE"); },
                  [](Engine& e, const Command& c, Turn&) -> std::string {
                      // Opening the stream empties a file that already exists, so a later dump to
                      // the same name replaces the earlier one. A relative name is resolved
                      // against the working directory.
                      std::ofstream out(c.words[1]);
                      if (!out) return "cannot write " + c.words[1];
                      out << DumpScenes(e).dump(2) << "\n";
                      return {};
                  }});
    // Calls the button directly, without the pointer, so where the button lies on screen plays no
    // part. An inactive or non-interactable button fails the script with a reason, and Press is
    // not called.
    commands.Add("press", {[](const Registry&, const Command& c) {
                               return Exactly(c, 2, "press OBJECT/PATH");
                           },
                           [](Engine& e, const Command& c, Turn&) -> std::string {
                               const std::string& path = c.words[1];
                               std::string err;
                               GameObject* o = FindObject(e, path, err);
                               if (!o) return err;
                               Button* b = o->GetComponent<Button>();
                               if (!b) return "\"" + path + "\" has no Button";
                               if (!o->activeInHierarchy())
                                   return "button \"" + path + "\" is inactive";
                               if (!b->interactable)
                                   return "button \"" + path + "\" is not interactable";
                               b->Press();
                               return {};
                           }});
    // The family word alone: no expectation of that name was declared.
    commands.Add("expect", {[](const Registry&, const Command& c) -> std::string {
                                // Both paths return a message, so a line that reaches this entry
                                // is refused at load and the run step below is not used. `expect
                                // foo 1` gets here because the table has no "expect foo".
                                if (c.words.size() < 2)
                                    return "usage: expect scene|store|active|text|field|log "
                                           "...";
                                return "unknown expectation \"" + c.words[1] + "\"";
                            },
                            [](Engine&, const Command&, Turn&) { return std::string(); }});
    commands.Add(
        "expect scene",
        {[](const Registry&, const Command& c) { return Exactly(c, 3, "expect scene NAME"); },
         [](Engine& e, const Command& c, Turn&) -> std::string {
             Scene* s = e.activeScene();
             // With no active scene the name becomes "(none)", which shows in the message and can
             // itself be expected: `expect scene (none)` then passes.
             std::string name = s ? s->name : "(none)";
             const std::string& want = c.words[2];
             return name == want ? "" : "expected scene " + want + ", the active scene is " + name;
         }});
    commands.Add(
        "expect log",
        {[](const Registry&, const Command& c) { return Exactly(c, 3, "expect log \"text\""); },
         [](Engine&, const Command& c, Turn&) -> std::string {
             const std::string& text = c.words[2];
             // The log is searched once, when the command runs. A line written in a later frame
             // does not count, so a script has to let those frames pass first.
             return Log::Contains(text) ? "" : "no log line so far contains \"" + text + "\"";
         }});
    commands.Add("expect active", {[](const Registry&, const Command& c) -> std::string {
                                       // The state must be exactly `true` or `false`, so the run
                                       // step can take any word other than "true" as false.
                                       return c.words.size() == 4 && IsBool(c.words[3])
                                                  ? ""
                                                  : "usage: expect active PATH true|false";
                                   },
                                   [](Engine& e, const Command& c, Turn&) -> std::string {
                                       const auto& w = c.words;
                                       std::string err;
                                       GameObject* o = FindObject(e, w[2], err);
                                       if (!o) return err;
                                       bool want = w[3] == "true";
                                       // This is the state in the hierarchy, while a dump writes
                                       // activeSelf, so the two can differ for the same object.
                                       bool is = o->activeInHierarchy();
                                       return is == want
                                                  ? ""
                                                  : "expected \"" + w[2] + "\" active " + w[3] +
                                                        ", saw " + (is ? "true" : "false");
                                   }});
    commands.Add("expect text", {[](const Registry&, const Command& c) {
                                     return Exactly(c, 4, "expect text PATH \"text\"");
                                 },
                                 [](Engine& e, const Command& c, Turn&) -> std::string {
                                     const auto& w = c.words;
                                     std::string err;
                                     GameObject* o = FindObject(e, w[2], err);
                                     if (!o) return err;
                                     Text* t = o->GetComponent<Text>();
                                     if (!t) return "\"" + w[2] + "\" has no Text";
                                     // The whole text must match, including case and blanks; w[3]
                                     // is used as written, so a bare 3 is compared as "3".
                                     return t->text == w[3] ? ""
                                                            : "expected text \"" + w[3] +
                                                                  "\", saw \"" + t->text + "\"";
                                 }});
}

}  // namespace

// The built-in commands go in first, so one added later under the same name takes the place of the
// built-in.
ScriptCommands::ScriptCommands() {
    AddTimeCommands(*this);
    AddStoreCommands(*this);
    AddComponentCommands(*this);
    AddSceneCommands(*this);
}

void ScriptCommands::Add(const std::string& word, Script::CommandDef def) {
    // Adding a word that is already there replaces its entry. Entries are not removed, so a
    // command found while parsing is found again when Step runs it, and Step uses the result
    // without a null test.
    table_[word] = std::move(def);
}

const Script::CommandDef* ScriptCommands::Find(const Script::Command& c) const {
    if (c.words.size() > 1) {
        // The two-word name is tried first, so `expect store` is not taken by the plain `expect`.
        // For `wait 2` the table has no "wait 2", and the search goes on with "wait" alone.
        auto it = table_.find(c.words[0] + " " + c.words[1]);
        if (it != table_.end()) return &it->second;
    }
    // Reads words[0], so the command must have at least one word; Parse skips blank lines before
    // it asks.
    auto it = table_.find(c.words[0]);
    return it == table_.end() ? nullptr : &it->second;
}

}  // namespace sc
