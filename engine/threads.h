#pragma once
// Whether this build may start threads of its own. A web page served without cross-origin isolation
// has none, so there the work a worker would do is done in place, on the game's thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TOYPHONE_THREADS 0
#else
#define TOYPHONE_THREADS 1
#endif
