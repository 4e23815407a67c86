#pragma once
// The desktop game: the SDL2 window, sound, and the Java side a parent can see.
#include "host/options.h"

namespace host::sdl {

// Runs the game in a window until it is closed or the game ends; answers the exit code.
int runWindow(const Options& options);

} // namespace host::sdl
