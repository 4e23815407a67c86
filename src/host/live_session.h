#pragma once
// What a host with a person in front of it does the same way on every platform (the desktop window, the
// browser page): the game and its Java side, game frames on a real clock, the one touch through the
// letterbox, the back key, going to the background and back, and the picture to show, with the Java
// side's overlay on top, only when it changed. The platform brings the window, the sound and the input.
#include "engine/math.h"
#include "engine/texture.h"
#include "host/app.h"
#include "host/java_side.h"
#include "host/visible_java.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace engine {
class AudioEngine;
class Renderer;
enum class TouchPhase;
} // namespace engine

namespace host {

class SessionRecord;
class Trace;

// Game frames of kFrameSeconds on a real clock in seconds: how many are due now. Far behind (a stall,
// a hidden page) it runs at most four and starts again from now rather than catch up.
class FramePacer {
  public:
    explicit FramePacer(double now = 0) : next_(now) {}
    int due(double now);
    double next() const { return next_; } // when the next frame is due
    void restart(double now) { next_ = now; }

  private:
    double next_;
};

class LiveSession {
  public:
    struct Config {
        engine::Size frame{768, 1024}; // the device frame in pixels
        bool showAds = false;
        uint32_t seed = 0;
        bool record = false;                                  // keep the input as a replay script (record())
        std::function<void(const std::string& title)> open{}; // what the grown-ups' gate opens
    };
    LiveSession(Config config, Trace& trace, VisibleJava::Say say);
    ~LiveSession(); // hands the engine's Java facility, recorder and audio back

    // Launches the game with `audio`; `onEnd` once the director ends.
    void start(engine::AudioEngine& audio, std::function<void()> onEnd);
    // One game frame; false once the game has ended.
    bool frame();

    // The one touch at `at`, in the units of `picture`, where the frame lies (top-left origin). A touch
    // that begins on a bar does nothing; one that wanders onto a bar stays at the picture's edge.
    void pointer(engine::TouchPhase phase, engine::Vec2 at, engine::Rect picture);
    void backKey(); // the device's back key, pressed and released (a card that is up takes it)
    void setBackground(bool on);
    bool background() const { return background_; }

    // The frame to show: null when nothing changed since the last one unless `whole`. Its `changed`
    // box is the part that differs from the last one shown (all of it when `whole`).
    struct Picture {
        const uint32_t* pixels;
        int stride;
        int width, height;
        engine::PixelBox changed;
    };
    std::optional<Picture> render(bool whole);

    const engine::Renderer& renderer() const { return *renderer_; } // the game's own last frame
    uint64_t frames() const { return frames_; }
    SessionRecord* record() { return record_.get(); }
    VisibleJava& java() { return *java_; }
    App& app() { return app_; }

  private:
    Config config_;
    Trace& trace_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::Renderer> composite_; // the frame with the Java side's overlay on top
    uint64_t overlayLook_ = 0;
    std::unique_ptr<SessionRecord> record_;
    engine::Java javaFacility_;
    JavaSide side_;
    GameApp app_;
    std::unique_ptr<VisibleJava> java_;
    uint64_t frames_ = 0;
    bool background_ = false;
    bool ended_ = false;
    // Who holds the one touch: nobody, the game or the Java side's stand-ins.
    enum class Holder { None, Game, Java } holder_ = Holder::None;
};

} // namespace host
