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
// The windowed front end (desktop build): the window, then the frame loop in it.
std::unique_ptr<render::gl::GlWindow> OpenWindow(const RunOptions& o, std::string& error);
int RunWindowed(Game& game, const RunOptions& o, Script* script, render::gl::GlWindow& window);
// Draws the reference scene in a window and prints its frame times.
int RunRenderBenchMain(const RunOptions& o);

}  // namespace sc
