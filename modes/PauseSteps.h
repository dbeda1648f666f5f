#pragma once
#include <string>

namespace sc {

class Engine;
class GameObject;

// The pause panel's steps, the same in free drive and on every level: the panel, the global audio
// pause, the game clock, then the banners. Leaving starts the load first, so the interstitial it
// requests shows over the loading screen.
namespace pause_steps {

void Pause(Engine& engine, GameObject* panel);
void Resume(Engine& engine, GameObject* panel);
// `who` names the caller in the log line when no loading screen is there to leave through.
void Leave(const std::string& who, const std::string& scene);
// To the menu, which opens the level list of `mode` ("Stunts", "Parking") when it starts.
void LeaveToLevels(Engine& engine, const std::string& who, const std::string& mode);

}  // namespace pause_steps
}  // namespace sc
