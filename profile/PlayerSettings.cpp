/*
 * Loads the player's settings from the store with checks, and saves back only what changed. Load
 * starts from a default-built object, and a refused value leaves the default in its field. Plain
 * settings go through ReadRange or ReadFlag; bindings need several passes because they can clash
 * with one another. Save compares each value with the stored one, or with the default when the key
 * is absent, so untouched settings add no keys.
 */
#include "profile/PlayerSettings.h"

#include <variant>

#include "platform/store/SaveStore.h"

namespace sc {
namespace {

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// What `key` holds as the store shows it, for a message.
std::string Shown(const SaveStore::Value& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    return "the text " + Quoted(std::get<std::string>(v));
}

// Gives the value with its type, so callers can tell a text from a number; nullptr means the key
// is absent.
const SaveStore::Value* Find(const SaveStore& store, std::string_view key) {
    const auto& all = store.All();
    auto it = all.find(key);
    return it == all.end() ? nullptr : &it->second;
}

// An int setting in [lo, hi]: the stored value, or `value` left as it is with a problem noted.
void ReadRange(const SaveStore& store, std::string_view key, int lo, int hi, const char* what,
               int& value, std::vector<std::string>* problems) {
    const SaveStore::Value* v = Find(store, key);
    // An absent key is normal and adds no problem; value keeps the default the caller put there.
    if (!v) return;
    const auto* i = std::get_if<int32_t>(v);
    if (i && *i >= lo && *i <= hi) {
        value = *i;
        return;
    }
    if (problems)
        problems->push_back("settings: " + std::string(key) + " holds " + Shown(*v) + ", not " +
                            what + "; using " + std::to_string(value));
}

void ReadFlag(const SaveStore& store, std::string_view key, bool& value,
              std::vector<std::string>* problems) {
    // The current flag goes in as 0 or 1, so a refused value, such as 2, leaves it unchanged.
    int v = value ? 1 : 0;
    ReadRange(store, key, 0, 1, "0 or 1", v, problems);
    value = v == 1;
}

void WriteInt(SaveStore& store, std::string_view key, int value, int defaultValue) {
    const SaveStore::Value* v = Find(store, key);
    // A present key is compared with what it holds, not with the default: a volume set back from
    // 80 to 100 must overwrite the 80. With no key, 100 writes nothing. A value of the other type
    // compares unequal and is replaced.
    if (v ? *v != SaveStore::Value(value) : value != defaultValue) store.WriteInt(key, value);
}

void WriteText(SaveStore& store, std::string_view key, const std::string& value,
               const std::string& defaultValue) {
    const SaveStore::Value* v = Find(store, key);
    if (v ? *v != SaveStore::Value(value) : value != defaultValue) store.WriteText(key, value);
}

}  // namespace

// These names are what Load looks up and Save writes, so changing one loses the bindings stored
// under it.
std::string PlayerSettings::BindingKey(Action a, int slot) {
    const std::string name(Bindings::Name(a));
    if (slot == Bindings::kPadSlot) return "Pad" + name;
    return "Key" + name + (slot == 1 ? "Alt" : "");
}

PlayerSettings PlayerSettings::Load(const SaveStore& store, std::vector<std::string>* problems) {
    PlayerSettings s;
    ReadRange(store, kSoundVolume, 0, 100, "a volume from 0 to 100", s.soundVolume, problems);
    ReadRange(store, kEngineVolume, 0, 100, "a volume from 0 to 100", s.engineVolume, problems);
    ReadFlag(store, kSoundMuted, s.muted, problems);
    ReadRange(store, kSteeringSensitivity, kMinSteering, kMaxSteering,
              "a sensitivity from 50 to 150", s.steeringSensitivity, problems);
    ReadFlag(store, kAutoThrottle, s.autoThrottle, problems);
    ReadFlag(store, kShowFps, s.showFps, problems);
    ReadFlag(store, kFullscreen, s.fullscreen, problems);
    ReadRange(store, kCameraView, 0, kCameraViews - 1, "a view from 0 to 2", s.cameraView,
              problems);
    auto note = [&](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    if (const SaveStore::Value* v = Find(store, kGraphicsQuality)) {
        const auto* t = std::get_if<std::string>(v);
        if (t && (*t == "low" || *t == "high"))
            s.graphicsQuality = *t;
        else
            note("settings: GraphicsQuality holds " + Shown(*v) +
                 ", not \"low\" or \"high\"; the renderer chooses");
    }

    // Stored bindings replace the defaults all at once, so two swapped keys read back swapped;
    // one that clashes with a binding read before it, or with a default still in place, is
    // refused and its slot keeps its default (or stays empty when that is taken too).
    struct Stored {
        Action action;
        int slot;
        std::string name;
    };
    std::vector<Stored> stored;
    // The walk goes by action, then slot, and this order settles clashes: of two stored bindings
    // with the same key, the earlier keeps it.
    for (int a = 0; a < kActionCount; ++a)
        for (int slot = 0; slot < Bindings::kSlots; ++slot) {
            const Action action = static_cast<Action>(a);
            const std::string key = BindingKey(action, slot);
            const SaveStore::Value* v = Find(store, key);
            if (!v) continue;
            const auto* t = std::get_if<std::string>(v);
            const bool pad = slot == Bindings::kPadSlot;
            // An empty text is accepted, since it records a slot the player left unbound.
            if (t && (t->empty() || (pad ? Bindings::KnownPadControl(*t) : Bindings::KnownKey(*t))))
                stored.push_back({action, slot, *t});
            else
                note("settings: " + key + " holds " + Shown(*v) + ", not the name of a " +
                     (pad ? "pad control" : "key") + "; using " +
                     Quoted(s.bindings.Get(action, slot)));
        }
    // Every stored slot is emptied before any is filled; clearing and binding one at a time would
    // let a default about to be replaced refuse a valid swap.
    for (const Stored& b : stored) s.bindings.Bind(b.action, b.slot, "");
    for (const Stored& b : stored) {
        Action clash;
        if (s.bindings.Bind(b.action, b.slot, b.name, &clash)) continue;
        const std::string& fallback = Bindings::Defaults().Get(b.action, b.slot);
        // The default may have been taken by another stored binding; then this fails too and the
        // slot stays empty from the pass above. The message still names the holder that refused
        // the stored key.
        const bool kept = s.bindings.Bind(b.action, b.slot, fallback);
        note("settings: " + BindingKey(b.action, b.slot) + " holds " + Quoted(b.name) + ", which " +
             std::string(Bindings::Label(clash)) + " has; " +
             (kept ? "using " + Quoted(fallback) : std::string("leaving it empty")));
    }
    return s;
}

void PlayerSettings::Save(SaveStore& store) const {
    const PlayerSettings d;
    WriteInt(store, kSoundVolume, soundVolume, d.soundVolume);
    WriteInt(store, kEngineVolume, engineVolume, d.engineVolume);
    WriteInt(store, kSoundMuted, muted, d.muted);
    WriteInt(store, kSteeringSensitivity, steeringSensitivity, d.steeringSensitivity);
    WriteInt(store, kAutoThrottle, autoThrottle, d.autoThrottle);
    WriteInt(store, kShowFps, showFps, d.showFps);
    WriteInt(store, kFullscreen, fullscreen, d.fullscreen);
    WriteInt(store, kCameraView, cameraView, d.cameraView);
    // Absent means the renderer chooses, so "" is never written: choosing that removes the key.
    if (!graphicsQuality.empty())
        WriteText(store, kGraphicsQuality, graphicsQuality, "");
    else if (store.Contains(kGraphicsQuality))
        store.Erase(kGraphicsQuality);
    // An emptied slot differs from a non-empty default, so "" is written and the slot stays empty
    // after the next Load.
    for (int a = 0; a < kActionCount; ++a)
        for (int slot = 0; slot < Bindings::kSlots; ++slot) {
            const Action action = static_cast<Action>(a);
            WriteText(store, BindingKey(action, slot), bindings.Get(action, slot),
                      d.bindings.Get(action, slot));
        }
}

bool PlayerSettings::ShowFps(const SaveStore* store) {
    // Must match the default of showFps, or this and Load disagree when the key is absent or
    // refused.
    bool on = true;
    if (store) ReadFlag(*store, kShowFps, on, nullptr);
    return on;
}

int PlayerSettings::CameraView(const SaveStore* store) {
    int view = 0;
    // The description can be empty because it is used only in a problem line, and none is
    // collected here.
    if (store) ReadRange(*store, kCameraView, 0, kCameraViews - 1, "", view, nullptr);
    return view;
}

}  // namespace sc
