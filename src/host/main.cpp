// The game binary: the desktop window, or with --headless the replay runner.
#include "engine/log.h"
#include "engine/texture.h"
#include "host/headless.h"
#include "host/monkey.h"
#include "host/options.h"

#include <cstdio>
#include <cstdlib>

#ifdef TOYPHONE_HAVE_SDL
#include "host/sdl/window_host.h"
#endif

int main(int argc, char** argv) {
    auto parsed = host::parseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "toyphone: %s\n%s", parsed.error.c_str(), host::usage());
        return 2;
    }
    const host::Options& o = parsed.options;
    if (o.help) {
        std::fputs(host::helpText(), stdout);
        return 0;
    }
    if (o.version) {
        std::fputs(host::versionText(), stdout);
        return 0;
    }
    engine::setVerboseLog(o.verbose);
    engine::TextureCache::instance().setAssetDirectory(host::assetDirectory());

    int code = 2;
    if (!o.monkeyLaunch.empty()) {
        code = host::runMonkeyLaunch(o.monkeyLaunch);
    } else if (o.monkey) {
        code = host::runMonkey(o);
    } else if (o.headless) {
        code = host::runHeadless(o);
    } else {
#ifdef TOYPHONE_HAVE_SDL
        code = host::sdl::runWindow(o);
#else
        std::fputs("toyphone: this build has no window; run it with --headless --script FILE\n", stderr);
#endif
    }
    // The game's scenes and globals are not torn down one by one: the process ends here, as on a phone.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
