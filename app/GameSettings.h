#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "profile/PlayerSettings.h"

namespace sc {

class Engine;

// The player's settings for the whole run: read from the save store when the long-lived objects
// wake (each refused stored value logged with its key), applied at once (the sound, the keys and
// pad, the driving aids, the window, the renderer's quality) and stored on every change. F11 at
// the window changes the stored full-screen setting too.
class GameSettings : public Component {
  public:
    void Awake() override;
    void Update() override;

    const PlayerSettings& current() const { return settings_; }
    // Applies `settings` and stores what changed.
    void Change(const PlayerSettings& settings);
    void ToggleMute();

    // The long-lived settings of `engine`'s run; null where it has none (a test's tiny scene).
    static GameSettings* Of(const Engine& engine);
    // Puts `settings` into effect on `engine`, storing nothing.
    static void Apply(Engine& engine, const PlayerSettings& settings);

    SC_REFLECT(GameSettings) { t.SC_OP(ToggleMute); }

  private:
    PlayerSettings settings_;
};

}  // namespace sc
