#pragma once
#include <string>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class Text;

// A frame-rate label: "FPS: 60" in the Text on its object, measured every 0.1 s of game time (so
// it holds still while the game is paused) from the last frame's real duration; empty while
// the player has the label turned off.
class Fps : public Component {
  public:
    float count = 0;  // frames per second, last measured
    Ref<Text> txt;    // on this object, found at start

    static constexpr double kInterval = 0.1;  // game seconds between readings

    // "FPS: " and the count to the nearest whole number, halves to the even one (59.5 and 60.5
    // both give 60).
    static std::string Label(float count);

    void Start() override;
    // A label put away with the HUD measures again when it comes back.
    void OnEnable() override;
    void OnGUI() override;
    Routine Measure();

    SC_REFLECT(Fps) { t.SC_FIELD(count).SC_FIELD(txt); }

  private:
    RoutineHandle measuring_;
};

}  // namespace sc
