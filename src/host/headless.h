#pragma once
// The headless mode of the game binary: check the script, then replay it against the game.
#include "host/options.h"

namespace host {

// Answers the process exit code: 0; 1 when an output cannot be written; 2 for a bad script line, found
// before anything runs or (a tap-node that finds no single node) when the line runs.
int runHeadless(const Options& options);

} // namespace host
