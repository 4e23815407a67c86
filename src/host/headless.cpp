/*
 * Runs a script against the game without a window and returns the process's exit code. The script
 * is loaded before the trace output is opened, so a parse error returns 2 without touching that
 * output.
 */
#include "host/headless.h"

#include "host/app.h"
#include "host/runner.h"

#include <cstdio>
#include <fstream>

namespace host {

int runHeadless(const Options& o) {
    auto loaded = loadScript(o.script);
    if (auto* err = std::get_if<ParseError>(&loaded)) {
        std::fprintf(stderr, "%s\n", err->message.c_str());
        return 2;
    }
    std::ofstream file;
    std::ostream* out = nullptr;
    if (!openTraceOutput(o.trace, file, out)) {
        std::fprintf(stderr, "toyphone: cannot write the trace %s\n", o.trace.c_str());
        return 1; // an output that cannot be written, as when writing it fails later
    }
    Trace trace(out, o.trace);
    RunConfig config;
    if (o.frame) config.frame = *o.frame;
    config.seed = o.seed.value_or(0);
    config.settingsPath = o.settings;
    config.shotsDir = o.shots;
    GameApp app;
    Runner runner(app, trace, config);
    int code = runner.run(std::get<Script>(loaded));
    if (!runner.error().empty()) std::fprintf(stderr, "%s\n", runner.error().c_str());
    // Flushed before failed() is asked, so that late write errors count. A failed trace only turns
    // 0 into 1; the runner's own non-zero code is kept.
    trace.flush();
    return code == 0 && trace.failed() ? 1 : code;
}

} // namespace host
