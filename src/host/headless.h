#pragma once
// The headless mode of the game binary: check the script, then replay it against the game.
#include "host/options.h"

namespace host {

// Answers the process exit code: 0, or 2 for a bad script or an unwritable trace.
int runHeadless(const Options& options);

} // namespace host
