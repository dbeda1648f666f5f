#pragma once
#include <memory>
#include <string>

#include "program/CommandLine.h"

namespace sc::render::gl {
class GlWindow;
}

namespace sc {

class Game;
class Script;

// The whole program: parses the command line, builds the game and runs it; the exit code.
int RunMain(int argc, char** argv);
// The windowed front end: the window, then the frame loop in it. The desktop's loop runs until
// the window closes; the browser's runs one frame per animation frame after this returns, so it
// takes the game, the script and the window over from their owners.
std::unique_ptr<render::gl::GlWindow> OpenWindow(const RunOptions& o, std::string& error);
int RunWindowed(std::unique_ptr<Game>& game, const RunOptions& o, std::unique_ptr<Script>& script,
                std::unique_ptr<render::gl::GlWindow>& window);
// Draws the reference scene in a window and prints its frame times.
int RunRenderBenchMain(const RunOptions& o);

}  // namespace sc
