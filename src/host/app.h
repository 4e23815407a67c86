#pragma once
// What the host drives: the application's launch steps, its two life-cycle hooks and the reward
// entry points. GameApp is the game; tests drive a small scene of their own through the same seam.
#include "host/script.h"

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
