#pragma once
// What the host drives: the application's launch steps, its two life-cycle hooks and the reward
// entry points. GameApp is the game; tests drive a small scene of their own through the same seam.
#include "engine/math.h"
#include "host/script.h"

#include <cstdint>
#include <functional>

namespace engine {
class AudioEngine;
}

namespace host {

class App {
  public:
    virtual ~App() = default;
    // What the platform glue does once the view exists: app-init, context attributes, launch hook.
    virtual void launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // Calls the native entry point for `kind` on the calling thread (the Java side's own).
    virtual void rewardEntry(cmd::Reward kind) = 0;
};

class Trace;

// What the platform glue does before and at launch, the same headless and in the window: the trace
// sees everything, `audio` plays, one seed for every random source, the view named "zentrovale" of
// the device frame, scene changes traced (`onEnd` once the director ends), then the app launches.
void startApp(App& app, Trace& trace, engine::AudioEngine& audio, engine::Size frame, uint32_t seed,
              std::function<void()> onEnd);

// One game frame is 1/60 s of game time, headless and in the window alike.
constexpr double kFrameSeconds = 1.0 / 60;

// One game frame, the same headless and in the window: game time moves on to frame `frame` (the trace
// and the device clock see it) and, unless the app is in the background or the director stopped
// animating, the director runs the frame and the audio clock follows. Answers false once the director
// has ended.
bool stepFrame(uint64_t frame, Trace& trace, bool background);

// The Java side calls the entry point for `kind` from a thread of its own; answers once it returned.
void callFromJavaThread(App& app, cmd::Reward kind);

// The entry point's method name as the trace's `entry` event names it.
const char* rewardEntryName(cmd::Reward kind);

class GameApp : public App {
  public:
    void launch() override;
    void enterBackground() override;
    void enterForeground() override;
    void rewardEntry(cmd::Reward kind) override;
};

} // namespace host
