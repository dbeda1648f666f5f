#pragma once
#include <optional>

namespace sc {

class Engine;
class Script;
class UiSystem;

// One frame as every loop runs it: the script's commands due, the pointer on the UI, the engine's
// tick (or, while a full-screen ad covers the game, the ad's clock alone), then the script's frame
// count. The process's exit code once the script has finished or failed.
std::optional<int> RunFrame(Engine& engine, UiSystem& ui, Script* script, double seconds);

}  // namespace sc
