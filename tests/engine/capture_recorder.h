/*
 * Lets a test compare what the engine reported with a plain list of strings. Constructing the
 * object installs it as the engine's recorder, each override formats its arguments and passes the
 * line to add(), and take() hands over what has gathered. A mutex guards the list, so reports may
 * come from other threads.
 */
#pragma once
// A recorder for tests: every report becomes one line of text, in order.
#include "engine/recorder.h"

#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class CaptureRecorder : public engine::Recorder {
  public:
    // The engine is given a bare pointer to this object, so the destructor has to clear it. It
    // sets null and not an earlier recorder, so keep just one alive at a time.
    CaptureRecorder() { engine::setRecorder(this); }
    ~CaptureRecorder() override { engine::setRecorder(nullptr); }

    // Empties the list as it returns it, so a second call gives only the reports made since the
    // first.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

    void sound(const std::string& file, bool loop, float volume, int id) override {
        add("sound " + file + " loop=" + std::to_string(loop) + " volume=" + num(volume) +
            " id=" + std::to_string(id));
    }
    void soundStop(int id) override { add("sound_stop " + std::to_string(id)); }
    void soundStopAll() override { add("sound_stop_all"); }
    void soundPauseAll() override { add("sound_pause_all"); }
    void soundResumeAll() override { add("sound_resume_all"); }
    void soundPreload(const std::string& file) override { add("sound_preload " + file); }
    void javaCall(const std::string& cls, const std::string& method, const std::string& sig,
                  const std::vector<engine::JavaValue>& args,
                  const std::optional<std::string>& result) override {
        // The arguments 5, 0.5f and "a" come out as (5,0.5,"a"). At most one of the get_if tests
        // matches an argument. Quotes inside a string are not escaped.
        std::string line = "java " + cls + "." + method + sig + " (";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) line += ",";
            if (auto* n = std::get_if<int>(&args[i])) line += std::to_string(*n);
            if (auto* f = std::get_if<float>(&args[i])) line += num(*f);
            if (auto* s = std::get_if<std::string>(&args[i])) line += '"' + *s + '"';
        }
        line += ")";
        if (result) line += " -> " + *result;
        add(line);
    }
    void javaMissing(const std::string& cls, const std::string& method, const std::string& sig) override {
        add("java_missing " + cls + "." + method + sig);
    }
    void analyticsInit() override { add("analytics init"); }
    void analyticsScreen(const std::string& name, const std::string& cls) override {
        add("analytics screen " + name + " " + cls);
    }
    void analyticsEvent(const std::string& name) override { add("analytics event " + name); }
    void settingInt(const std::string& key, int value) override {
        add("setting int " + key + " " + std::to_string(value));
    }
    void settingBool(const std::string& key, bool value) override {
        add("setting bool " + key + " " + (value ? "true" : "false"));
    }
    void vibrate(double seconds) override { add("vibrate " + num(seconds)); }
    void log(const std::string& text) override { add("log " + text); }

  private:
    // A stream prints six significant digits and drops trailing zeros, so 0.2f reads 0.2 where
    // std::to_string would give 0.200000.
    static std::string num(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    void add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace testing_support
