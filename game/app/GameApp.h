#pragma once
// The game's program: command line in, a window (or a headless run) out.
#include "game/app/CommandLine.h"

// Runs the game; returns the process exit code (0 done, 1 a run-time failure,
// 2 a bad command line or input file).
int RunGame(const CommandLine& cmd);
