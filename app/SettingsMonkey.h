#pragma once

namespace sc {

class MonkeyRules;

// The monkey's hands for the settings: while a binding waits for its key or pad control, the
// monkey answers with one (a letter, a taken key, Escape, a pad button: whatever a player might
// hit), and in a driving scene it now and then presses the camera-view, reset or pause key.
void AddSettingsMonkeyHands(MonkeyRules& rules);

}  // namespace sc
