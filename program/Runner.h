#pragma once
#include "program/CommandLine.h"

namespace sc {

class Game;
class Script;

// The whole program: parses the command line, builds the game and runs it; the exit code.
int RunMain(int argc, char** argv);
// The windowed front end (desktop build).
int RunWindowed(Game& game, const RunOptions& o, Script* script);
// Draws the reference scene in a window and prints its frame times.
int RunRenderBenchMain(const RunOptions& o);

}  // namespace sc
