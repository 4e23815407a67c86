#pragma once
// The headless replay runner: plays a checked script against the app on a virtual clock of exactly
// 1/60 s a frame, doing what the platform glue would (view, settings, audio, random seed, Java side,
// launch), and feeds touches and keys through the engine's normal input path.
#include "engine/device.h"
#include "engine/java.h"
#include "engine/math.h"
#include "host/app.h"
#include "host/design_space.h"
#include "host/java_side.h"
#include "host/script.h"
#include "host/trace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioEngine;
class Node;
class Renderer;
class Settings;
} // namespace engine

namespace host {

// Where `tap-node` taps: the centres (design points) of the boxes of the nodes below `root` (itself
// included, in draw order) whose dumped fields are all `filters` and that a touch can reach there: the
// node and its parents visible, the centre on screen (0 to 768, 0 to 1024) and inside every clipping
// ancestor (a scroll view's rect).
std::vector<Point> nodeCentres(const engine::Node* root, const std::vector<cmd::NodeFilter>& filters);

struct RunConfig {
    engine::Size frame{1080, 1920}; // the device frame in pixels
    uint32_t seed = 0;
    std::string settingsPath{}; // empty: an empty store in memory
    std::string shotsDir{};     // empty: `shot` lines write nothing
};

class Runner {
  public:
    Runner(App& app, Trace& trace, RunConfig config);
    ~Runner(); // hands the engine's settings, audio, Java facility, device and recorder back

    // Plays every line; stops early when the game ends the director or a line cannot run. Answers the
    // exit code: 0, 1 when a shot could not be written, 2 when a line could not run (error() says why).
    int run(const Script& script);
    // "FILE:LINE: message" of the line that could not run (a tap-node that matched no node or several),
    // or empty.
    const std::string& error() const { return error_; }

    bool launched() const { return launched_; }
    uint64_t frames() const { return frames_; } // game time in frames since launch
    JavaSide& javaSide() { return javaSide_; }

  private:
    void execute(const Command& c);
    void launch();
    void advance(int frames); // runs frames, or only moves the clock while in the background
    void touch(int phase, Point p);
    void tap(Point p);
    void tapNode(const cmd::TapNode& t);
    void fail(const std::string& message); // the current line cannot run: the run stops here
    void shot(const std::string& name);

    App& app_;
    Trace& trace_;
    RunConfig config_;
    engine::Java java_;
    JavaSide javaSide_;
    engine::Device device_;
    std::unique_ptr<engine::Settings> settings_;
    std::unique_ptr<engine::AudioEngine> audio_;
    std::unique_ptr<engine::Renderer> renderer_;
    bool launched_ = false;
    bool background_ = false;
    bool ended_ = false;
    bool outputFailed_ = false;
    uint64_t frames_ = 0;
    const Script* script_ = nullptr; // the script being played and its current line, for messages
    const ScriptLine* line_ = nullptr;
    std::string error_;
};

} // namespace host
