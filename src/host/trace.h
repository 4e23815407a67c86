#pragma once
// The trace: every effect the game has on the world outside its scene graph, as JSON Lines. Keys come
// in a fixed order and numbers are printed the same way every run, so two runs of one script and seed
// give byte-identical traces. Any thread may record; lines are written whole under a lock.
#include "engine/recorder.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <ostream>
#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace host {

// One JSON value as trace text: integers as integers, floats in their shortest round-trip form (a
// value that is exactly a float prints as that float), non-finite numbers as null.
std::string traceJson(const nlohmann::ordered_json& value);

// A node and its children (in draw order) as a `tree` node: describe() fields in the trace's key order.
nlohmann::ordered_json describeTree(const engine::Node* node);

// Where --trace writes: nothing for "", standard output for "-", else the file, opened into `file`.
// False when the file cannot be written.
bool openTraceOutput(const std::string& path, std::ofstream& file, std::ostream*& out);

class Trace : public engine::Recorder {
  public:
    // null: record nothing. `name` is what a failed write names (the --trace argument).
    explicit Trace(std::ostream* out, std::string name = "-") : out_(out), name_(std::move(name)) {}

    // Whether a write failed (said once on standard error; nothing more is written after it).
    bool failed() const {
        std::lock_guard lock(mutex_);
        return failed_;
    }

    // Game time in frames of 1/60 s since launch; the `t` of every line written from now on.
    void setFrames(uint64_t frames) { frames_.store(frames, std::memory_order_relaxed); }
    uint64_t frames() const { return frames_.load(std::memory_order_relaxed); }
    void flush();

    // Writes {"t":..,"ev":ev, fields...}.
    void event(const std::string& ev,
               const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

    void scene(const std::string& op, const engine::Scene* now, size_t depth);
    void tree(const engine::Scene* running, const std::vector<engine::Scene*>& below);

    void sound(const std::string& file, bool loop, float volume, int id) override;
    void soundStop(int id) override;
    void soundStopAll() override;
    void soundPauseAll() override;
    void soundResumeAll() override;
    void soundPreload(const std::string& file) override;
    void javaCall(const std::string& cls, const std::string& method, const std::string& sig,
                  const std::vector<engine::JavaValue>& args,
                  const std::optional<std::string>& result) override;
    void javaMissing(const std::string& cls, const std::string& method, const std::string& sig) override;
    void entry(const std::string& name, const std::string& thread) override;
    void listener(const std::string& method, const std::string& cls, const std::string& thread) override;
    void analyticsInit() override;
    void analyticsScreen(const std::string& name, const std::string& cls) override;
    void analyticsEvent(const std::string& name) override;
    void settingInt(const std::string& key, int value) override;
    void settingBool(const std::string& key, bool value) override;
    void vibrate(double seconds) override;
    void log(const std::string& text) override;

  private:
    void check(); // under mutex_: notices a failed write

    std::ostream* out_;
    std::string name_;
    bool failed_ = false;
    mutable std::mutex mutex_;
    std::atomic<uint64_t> frames_{0};
};

} // namespace host
