#pragma once
#include <memory>

#include "program/CommandLine.h"

namespace sc {

class Game;
class Script;

// The whole program: parses the command line, builds the game and runs it; the exit code.
int RunMain(int argc, char** argv);
// The windowed front end: a loop until the window closes (desktop), or one frame per browser
// animation frame after this returns (web), which is why it takes the game and the script over.
int RunWindowed(std::unique_ptr<Game> game, const RunOptions& o, std::unique_ptr<Script> script);
// Draws the reference scene in a window and prints its frame times.
int RunRenderBenchMain(const RunOptions& o);

}  // namespace sc
