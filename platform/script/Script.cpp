#include "platform/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Ui.h"

namespace sc {

namespace {

std::map<std::string, Script::Ext>& Extensions() {
    static std::map<std::string, Script::Ext> ext;
    return ext;
}

bool Split(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
           std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break;
        if (line[i] == '"') {
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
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

bool IsNumber(const std::string& s, bool integer) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    if (integer) {
        // Integers in scripts are stored values: they must fit 32 bits.
        long long v = std::strtoll(s.c_str(), &end, 10);
        if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    } else {
        double v = std::strtod(s.c_str(), &end);
        if (errno == ERANGE || !std::isfinite(v)) return false;
    }
    return end && *end == '\0';
}

bool IsBool(const std::string& s) {
    return s == "true" || s == "false";
}

bool SameValue(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-4;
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
    if (at >= w.size()) {
        error = "missing target";
        return nullptr;
    }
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

size_t TargetWords(const std::vector<std::string>& w, size_t at) {
    return at < w.size() && w[at][0] == '@' ? 1 : 2;
}

}  // namespace

json ScriptValue(const std::string& word, bool quoted) {
    if (quoted) return word;
    if (IsBool(word)) return word == "true";
    if (IsNumber(word, true)) return std::stoll(word);
    if (IsNumber(word, false)) return std::stod(word);
    if (word == "null") return nullptr;
    return word;
}

Script::Script(const Registry& registry) : registry_(registry) {}
Script::~Script() = default;

void Script::AddCommand(const std::string& word, Ext ext) {
    Extensions()[word] = std::move(ext);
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
        if (!Split(line, c.words, c.quoted, err)) {
            error = name + ":" + std::to_string(n) + ": " + err;
            return false;
        }
        if (c.words.empty()) continue;
        err = Check(c);
        if (!err.empty()) {
            error = name + ":" + std::to_string(n) + ": " + err;
            return false;
        }
        commands_.push_back(std::move(c));
    }
    return true;
}

std::string Script::Check(const Command& c) const {
    const auto& w = c.words;
    const std::string& k = w[0];
    auto need = [&](size_t count, const char* usage) -> std::string {
        return w.size() == count ? "" : std::string("usage: ") + usage;
    };
    if (k == "wait") {
        if (w.size() != 2 || !IsNumber(w[1], false) || std::stod(w[1]) < 0 || std::stod(w[1]) > 1e6)
            return "usage: wait SECONDS (0 to 1000000)";
        return {};
    }
    if (k == "frames") {
        if (w.size() != 2 || !IsNumber(w[1], true) || std::stol(w[1]) < 0)
            return "usage: frames COUNT";
        return {};
    }
    if (k == "timescale") {
        if (w.size() != 2 || !IsNumber(w[1], false) || std::stod(w[1]) < 0)
            return "usage: timescale VALUE";
        return {};
    }
    if (k == "quit") return need(1, "quit");
    if (k == "dump") return need(2, "dump FILE");
    if (k == "press") return need(2, "press OBJECT/PATH");
    if (k == "store") {
        if (w.size() == 4 && w[1] == "int")
            return IsNumber(w[3], true) ? "" : "store int KEY takes an integer";
        if (w.size() == 4 && w[1] == "text") return {};
        if (w.size() == 3 && w[1] == "erase") return {};
        return "usage: store int KEY N | store text KEY \"text\" | store erase KEY";
    }
    if (k == "call") {
        if (w.size() < 2) return "usage: call PATH TYPE OP [ARG] | call @TYPE OP [ARG]";
        size_t t = TargetWords(w, 1);
        if (w.size() != 1 + t + 1 && w.size() != 1 + t + 2)
            return "usage: call PATH TYPE OP [ARG] | call @TYPE OP [ARG]";
        std::string type = t == 1 ? w[1].substr(1) : w[2];
        const TypeInfo* ti = registry_.Find(type);
        if (!ti) return "unknown component type \"" + type + "\"";
        const OpInfo* op = ti->FindOp(w[1 + t]);
        if (!op) return type + " has no operation \"" + w[1 + t] + "\"";
        json arg = w.size() == 1 + t + 2 ? ScriptValue(w.back(), c.quoted.back()) : json();
        if (op->arg == ArgKind::Text && !arg.is_string() && !arg.is_null()) arg = w.back();
        OpArg a;
        if (!ConvertArg(arg, op->arg, a))
            return type + "." + op->name + " takes " + ArgKindName(op->arg);
        return {};
    }
    if (k == "set") {
        if (w.size() < 2) return "usage: set PATH TYPE FIELD VALUE | set @TYPE FIELD VALUE";
        size_t t = TargetWords(w, 1);
        if (w.size() != 1 + t + 2)
            return "usage: set PATH TYPE FIELD VALUE | set @TYPE FIELD VALUE";
        std::string type = t == 1 ? w[1].substr(1) : w[2];
        const TypeInfo* ti = registry_.Find(type);
        if (!ti) return "unknown component type \"" + type + "\"";
        if (!ti->FindField(w[1 + t])) return type + " has no field \"" + w[1 + t] + "\"";
        return {};
    }
    if (k == "expect") {
        if (w.size() < 2) return "usage: expect scene|store|active|text|field|log ...";
        const std::string& what = w[1];
        if (what == "scene") return need(3, "expect scene NAME");
        if (what == "log") return need(3, "expect log \"text\"");
        if (what == "active")
            return w.size() == 4 && IsBool(w[3]) ? "" : "usage: expect active PATH true|false";
        if (what == "text") return need(4, "expect text PATH \"text\"");
        if (what == "store") {
            if (w.size() == 5 && w[2] == "int")
                return IsNumber(w[4], true) ? "" : "expect store int KEY takes an integer";
            if (w.size() == 5 && w[2] == "text") return {};
            if (w.size() == 4 && w[2] == "missing") return {};
            return "usage: expect store int KEY N | expect store text KEY \"text\" | expect store "
                   "missing KEY";
        }
        if (what == "field") {
            if (w.size() < 3)
                return "usage: expect field PATH TYPE FIELD VALUE | expect field @TYPE FIELD VALUE";
            size_t t = TargetWords(w, 2);
            if (w.size() != 2 + t + 2)
                return "usage: expect field PATH TYPE FIELD VALUE | expect field @TYPE FIELD VALUE";
            std::string type = t == 1 ? w[2].substr(1) : w[3];
            const TypeInfo* ti = registry_.Find(type);
            if (!ti) return "unknown component type \"" + type + "\"";
            if (!ti->FindField(w[2 + t])) return type + " has no field \"" + w[2 + t] + "\"";
            return {};
        }
        auto it = Extensions().find("expect " + what);
        if (it != Extensions().end()) return it->second.check(c);
        return "unknown expectation \"" + what + "\"";
    }
    auto it = Extensions().find(k);
    if (it != Extensions().end()) return it->second.check(c);
    return "unknown command \"" + k + "\"";
}

Script::Status Script::Step(Engine& engine) {
    if (quit_) return Status::Quit;
    if (!failure_.empty()) return Status::Failed;
    while (framesOwed_ == 0 && next_ < commands_.size()) {
        const Command& c = commands_[next_++];
        std::string err = Run(engine, c);
        if (!err.empty()) {
            failure_ = name_ + ":" + std::to_string(c.line) + ": " + err + "\n    " + c.text;
            return Status::Failed;
        }
        if (quit_) return Status::Quit;
    }
    if (framesOwed_ > 0) return Status::Running;
    return Status::Done;
}

std::string Script::Run(Engine& e, const Command& c) {
    const auto& w = c.words;
    const std::string& k = w[0];
    // A run with no store opened (some tests) keeps the script's writes in memory.
    if (!e.store() && !scratch_) scratch_ = SaveStore::InMemory();
    SaveStore* store = e.store() ? e.store() : scratch_.get();
    if (k == "wait") {
        // Frames are whole steps; a wait covers at least the time asked for.
        framesOwed_ = static_cast<int>(std::ceil(std::stod(w[1]) * fps - 1e-6));
        return {};
    }
    if (k == "frames") {
        framesOwed_ = std::stoi(w[1]);
        return {};
    }
    if (k == "timescale") {
        e.time.timeScale = std::stof(w[1]);
        return {};
    }
    if (k == "quit") {
        quit_ = true;
        return {};
    }
    if (k == "dump") {
        std::ofstream out(w[1]);
        if (!out) return "cannot write " + w[1];
        out << DumpScenes(e).dump(2) << "\n";
        return {};
    }
    if (k == "press") {
        GameObject* o = e.Find(w[1]);
        if (!o) return "no object at \"" + w[1] + "\"";
        Button* b = o->GetComponent<Button>();
        if (!b) return "\"" + w[1] + "\" has no Button";
        if (!o->activeInHierarchy()) return "button \"" + w[1] + "\" is inactive";
        if (!b->interactable) return "button \"" + w[1] + "\" is not interactable";
        b->Press();
        return {};
    }
    if (k == "store") {
        if (w[1] == "int") store->WriteInt(w[2], std::stoi(w[3]));
        if (w[1] == "text") store->WriteText(w[2], w[3]);
        if (w[1] == "erase") store->Erase(w[2]);
        return {};
    }
    if (k == "call") {
        size_t used = 0;
        std::string err;
        Component* comp = Target(e, w, 1, used, err);
        if (!comp) return err;
        const std::string& opName = w[1 + used];
        json arg = w.size() == 2 + used + 1 ? ScriptValue(w.back(), c.quoted.back()) : json();
        const OpInfo* op = comp->type()->FindOp(opName);
        if (op && op->arg == ArgKind::Text && !arg.is_string() && !arg.is_null()) arg = w.back();
        return e.registry().Call(*comp, opName, arg);
    }
    if (k == "set") {
        size_t used = 0;
        std::string err;
        Component* comp = Target(e, w, 1, used, err);
        if (!comp) return err;
        const FieldInfo* f = comp->type()->FindField(w[1 + used]);
        LoadContext ctx;
        ctx.registry = &e.registry();
        ctx.self = &comp->gameObject();
        ctx.resolve = [&e](const std::string& path, GameObject* from) -> GameObject* {
            if (path.rfind("./", 0) == 0) return from ? from->Find(path.substr(2)) : nullptr;
            return e.Find(path);
        };
        json v = ScriptValue(w.back(), c.quoted.back());
        if (f->kind == "text" || f->kind == "asset") v = w.back();
        err = f->read(*comp, v, ctx);
        for (auto& d : ctx.deferred)
            if (err.empty()) err = d();
        return err.empty() ? "" : f->name + ": " + err;
    }
    if (k == "expect") {
        const std::string& what = w[1];
        if (what == "scene") {
            Scene* s = e.activeScene();
            std::string name = s ? s->name : "(none)";
            return name == w[2] ? "" : "expected scene " + w[2] + ", the active scene is " + name;
        }
        if (what == "log")
            return Log::Contains(w[2]) ? "" : "no log line so far contains \"" + w[2] + "\"";
        if (what == "active") {
            GameObject* o = e.Find(w[2]);
            if (!o) return "no object at \"" + w[2] + "\"";
            bool want = w[3] == "true";
            bool is = o->activeInHierarchy();
            return is == want ? ""
                              : "expected \"" + w[2] + "\" active " + w[3] + ", saw " +
                                    (is ? "true" : "false");
        }
        if (what == "text") {
            GameObject* o = e.Find(w[2]);
            if (!o) return "no object at \"" + w[2] + "\"";
            Text* t = o->GetComponent<Text>();
            if (!t) return "\"" + w[2] + "\" has no Text";
            return t->text == w[3] ? "" : "expected text \"" + w[3] + "\", saw \"" + t->text + "\"";
        }
        if (what == "store") {
            const std::string& key = w[3];
            if (w[2] == "missing")
                return store->Contains(key) ? "expected " + key + " missing, it is stored" : "";
            if (!store->Contains(key)) return "expected " + key + " stored, it is missing";
            if (w[2] == "int") {
                int want = std::stoi(w[4]), is = store->ReadInt(key);
                return is == want
                           ? ""
                           : "expected " + key + " = " + w[4] + ", saw " + std::to_string(is);
            }
            std::string is = store->ReadText(key);
            return is == w[4] ? "" : "expected " + key + " = \"" + w[4] + "\", saw \"" + is + "\"";
        }
        if (what == "field") {
            size_t used = 0;
            std::string err;
            Component* comp = Target(e, w, 2, used, err);
            if (!comp) return err;
            const FieldInfo* f = comp->type()->FindField(w[2 + used]);
            json is = f->write(*comp);
            json want = ScriptValue(w.back(), c.quoted.back());
            if ((f->kind == "text" || f->kind == "asset" ||
                 f->kind.find("reference") != std::string::npos) &&
                !want.is_null())
                want = w.back();
            return SameValue(is, want)
                       ? ""
                       : "expected " + f->name + " = " + want.dump() + ", saw " + is.dump();
        }
        auto it = Extensions().find("expect " + what);
        int frames = 0;
        std::string r = it->second.run(e, c, frames);
        framesOwed_ += frames;
        return r;
    }
    auto it = Extensions().find(k);
    int frames = 0;
    std::string r = it->second.run(e, c, frames);
    framesOwed_ += frames;
    return r;
}

static json DumpObject(GameObject& o) {
    json comps = json::array();
    for (auto& c : o.components()) {
        json fields = json::object();
        if (c->type())
            for (auto& f : c->type()->fields) fields[f.name] = f.write(*c);
        comps.push_back({{"type", c->type() ? c->type()->name : "?"},
                         {"enabled", c->enabled()},
                         {"fields", fields}});
    }
    json children = json::array();
    for (auto& ch : o.children()) children.push_back(DumpObject(*ch));
    return {{"name", o.name},   {"active", o.activeSelf()}, {"tag", o.tag},
            {"layer", o.layer}, {"components", comps},      {"children", children}};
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
