#include "host/sdl/window_host.h"

#include <cstdio>

namespace host::sdl {

int runWindow(const Options&) {
    std::fputs("toyphone: the window is not ready yet; run it with --headless --script FILE\n", stderr);
    return 2;
}

} // namespace host::sdl
