#pragma once
#include <string>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// What a level asks, in one line at its start, and on the first run of a mode the controls for
// it; both fade out after the player's first input (a driving control, a click or a touch).
// The goal is read from the level being played: "Reach the finish" in a stunt course, "Park in
// the marked bay" in a parking level, "Stop inside the lines" where the bay wants the whole car
// inside it and slow; none in free drive. The controls card shows until the first run of `mode`
// has been played past its first input, which "ControlsShown_" + `mode` in the store records.
class GoalHint : public Component {
  public:
    std::string mode;  // "City", "Stunts", "Parking"
    Ref<Text> goalText;
    Ref<GameObject> goalPanel;  // hidden where the level has no goal (unset: goalText's object)
    Ref<GameObject> controls;   // the controls card
    Ref<Text> controlsText;
    std::string controlsLines;  // written into controlsText
    float fadeSeconds = 0.6f;   // real seconds, so a pause does not hold the fade

    // Out.
    std::string goal;
    bool showsControls = false;
    bool fading = false;
    float alpha = 1;

    void Start() override;
    void Update() override;

    // The goal line for the level being played now.
    static std::string GoalOf(const Engine& engine);

    SC_REFLECT(GoalHint) {
        t.SC_FIELD(mode)
            .SC_FIELD(goalText)
            .SC_FIELD(goalPanel)
            .SC_FIELD(controls)
            .SC_FIELD(controlsText)
            .SC_FIELD(controlsLines)
            .SC_FIELD(fadeSeconds)
            .SC_FIELD(goal)
            .SC_FIELD(showsControls)
            .SC_FIELD(fading)
            .SC_FIELD(alpha);
    }

  private:
    bool FirstInput() const;
    void Tint(float share);

    std::vector<std::pair<Ref<Graphic>, float>> graphics_;  // each with its own alpha
};

}  // namespace sc
