#pragma once
// One observer sees everything the game does to the world outside its scene graph (sounds, Java calls,
// analytics, stored settings, vibration, debug log), so the host can write it to a trace. The methods
// may be called from any thread; an implementation that writes somewhere must lock.
#include "engine/java.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Recorder {
  public:
    virtual ~Recorder() = default;

    virtual void sound(const std::string& /*file*/, bool /*loop*/, float /*volume*/, int /*id*/) {}
    virtual void soundStop(int /*id*/) {}
    virtual void soundStopAll() {}
    virtual void soundPauseAll() {}
    virtual void soundResumeAll() {}
    virtual void soundPreload(const std::string& /*file*/) {}

    // `result` is set only for queries that answered text; void calls and null answers leave it empty.
    virtual void javaCall(const std::string& /*cls*/, const std::string& /*method*/,
                          const std::string& /*sig*/, const std::vector<JavaValue>& /*args*/,
                          const std::optional<std::string>& /*result*/) {}
    virtual void javaMissing(const std::string& /*cls*/, const std::string& /*method*/,
                             const std::string& /*sig*/) {}
    virtual void entry(const std::string& /*name*/, const std::string& /*thread*/) {}
    virtual void listener(const std::string& /*method*/, const std::string& /*cls*/,
                          const std::string& /*thread*/) {}

    virtual void analyticsInit() {}
    virtual void analyticsScreen(const std::string& /*name*/, const std::string& /*cls*/) {}
    virtual void analyticsEvent(const std::string& /*name*/) {}

    virtual void settingInt(const std::string& /*key*/, int /*value*/) {}
    virtual void settingBool(const std::string& /*key*/, bool /*value*/) {}

    virtual void vibrate(double /*seconds*/) {}
    virtual void log(const std::string& /*text*/) {}
};

// The current observer; a no-op one until the host installs its own.
Recorder& recorder();
// Installs `r` (not owned; it must outlive its use). Null restores the no-op observer.
void setRecorder(Recorder* r);

} // namespace engine
