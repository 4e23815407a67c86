// [SECTION] Set-up: window, settings, sound, Java side, trace and record, launch
// [SECTION] The loop: 60 game frames a second, a present only when the picture changed
// [SECTION] Input: mouse and touch as the one touch through the letterbox, the back key, F11 and F12
#include "host/sdl/window_host.h"

#include "engine/director.h"
#include "engine/events.h"
#include "engine/java.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_window.h"
#include "engine/settings.h"
#include "engine/texture.h"
#include "host/app.h"
#include "host/live_session.h"
#include "host/session_record.h"
#include "host/trace.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace host::sdl {

namespace {

using Clock = std::chrono::steady_clock;

void say(const std::string& line) {
    std::fprintf(stderr, "toyphone: %s\n", line.c_str());
}

std::string picturesFolder() {
    namespace fs = std::filesystem;
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p) return p;
    const char* home = std::getenv("HOME");
    fs::path base = home && *home ? fs::path(home) : fs::temp_directory_path();
    std::error_code ec;
    if (fs::is_directory(base / "Pictures", ec)) return (base / "Pictures").string();
    return base.string();
}

class Window {
  public:
    explicit Window(const Options& o) : options_(o) {}
    int run();

  private:
    void pointer(engine::TouchPhase phase, engine::Vec2 window);
    void key(const SDL_KeyboardEvent& k);
    void windowEvent(const SDL_WindowEvent& w);
    void screenshot();
    void show();
    void pacingReport(Clock::time_point now);

    const Options& options_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<LiveSession> session_;
    bool quit_ = false;
    bool firstShown_ = false;
    // --verbose: the gaps between presents, reported every few seconds.
    Clock::time_point lastPresent_{}, reportAt_{};
    std::vector<double> gaps_;
    uint64_t presents_ = 0;
    bool mouseDown_ = false;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
};

// [SECTION] Set-up: window, settings, sound, Java side, trace and record, launch

int Window::run() {
    // A second window on the same settings would only fight the first over them.
    std::string settingsPath = options_.settings.empty() ? engine::defaultSettingsPath() : options_.settings;
    engine::SettingsClaim claim(settingsPath);
    if (!claim.held()) {
        say("the game is already open (on " + settingsPath + ")");
        return 0;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // a finger is not also a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // nor a mouse a finger
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        say(std::string("cannot start SDL: ") + SDL_GetError());
        return 1;
    }
    double aspect = options_.frame ? options_.frame->width / options_.frame->height : 3.0 / 4.0;
    window_ = std::make_unique<engine::SdlWindow>("Toy Phone", aspect, 768, 1024);
    if (!window_->ok()) {
        say("cannot open the window: " + window_->error());
        return 1;
    }
    // The device frame is the window's first size, like a phone's screen; resizing letterboxes it.
    engine::Size frame = options_.frame ? *options_.frame : window_->firstSize();

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(settingsPath).parent_path(), ec);
    engine::FileSettings settings(settingsPath);
    engine::setSettings(&settings);

    std::ofstream traceFile;
    std::ostream* traceOut = nullptr;
    if (!openTraceOutput(options_.trace, traceFile, traceOut)) {
        say("cannot write the trace " + options_.trace);
        return 1;
    }
    Trace trace(traceOut, options_.trace);

    uint32_t seed = options_.seed ? *options_.seed : std::random_device{}();
    session_ = std::make_unique<LiveSession>(
        LiveSession::Config{frame, options_.showAds, seed, !options_.record.empty()}, trace, say);

    engine::SdlAudio audio(engine::TextureCache::instance().assetDirectory());
    session_->start(audio, [this] { quit_ = true; });

    const auto start = Clock::now();
    auto seconds = [start](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    FramePacer pacer;
    reportAt_ = start + std::chrono::seconds(5);
    while (!quit_) {
        for (SDL_Event e; SDL_PollEvent(&e);) {
            switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                windowEvent(e.window);
                break;
            case SDL_KEYDOWN:
                key(e.key);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN && !fingerDown_ && !mouseDown_) {
                    mouseDown_ = true;
                    pointer(engine::TouchPhase::Began, {float(e.button.x), float(e.button.y)});
                } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown_) {
                    mouseDown_ = false;
                    pointer(engine::TouchPhase::Ended, {float(e.button.x), float(e.button.y)});
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    pointer(engine::TouchPhase::Moved, {float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                engine::Size s = window_->size();
                engine::Vec2 at{e.tfinger.x * s.width, e.tfinger.y * s.height};
                if (e.type == SDL_FINGERDOWN && !fingerDown_ && !mouseDown_) {
                    fingerDown_ = true;
                    finger_ = e.tfinger.fingerId;
                    pointer(engine::TouchPhase::Began, at);
                } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
                    if (e.type == SDL_FINGERUP) fingerDown_ = false;
                    pointer(e.type == SDL_FINGERUP ? engine::TouchPhase::Ended : engine::TouchPhase::Moved,
                            at);
                }
                break;
            }
            default:
                break;
            }
        }
        if (quit_) break;

        // [SECTION] The loop: 60 game frames a second, a present only when the picture changed
        bool stepped = false;
        for (int due = pacer.due(seconds(Clock::now())); due > 0 && !quit_; --due) {
            if (!session_->frame()) quit_ = true;
            stepped = true;
        }
        if (quit_) break;
        // One game frame, at most one present; a vsync'd present waits for the display itself.
        if (stepped && !session_->background()) show();
        if (firstShown_) audio.preloadNext(); // one sound a frame, once the game is on screen
        if (options_.verbose) pacingReport(Clock::now());
        // To the deadline, not to the next whole millisecond.
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pacer.next())));
    }

    trace.flush();
    int code = trace.failed() ? 1 : 0; // the trace has said so
    if (SessionRecord* record = session_->record()) {
        if (record->save(options_.record)) {
            say("recorded the session as a replay script in " + options_.record);
        } else {
            say("could not write the recording " + options_.record);
            code = 1;
        }
    }
    session_.reset();
    engine::setSettings(nullptr);
    return code;
}

void Window::show() {
    std::optional<LiveSession::Picture> picture = session_->render(window_->invalidated());
    if (!picture) return; // an exposed window is drawn again whole
    window_->present(picture->pixels, picture->stride, picture->changed);
    auto now = Clock::now();
    if (!firstShown_) {
        firstShown_ = true;
        if (options_.verbose)
            say(std::string("the first frame is on screen, drawn ") +
                (window_->softwarePath() ? "into the window surface"
                 : window_->vsync()      ? "by the renderer with vsync"
                                         : "by the renderer"));
    } else if (options_.verbose) { // for the pacing report only, which empties it every 5 s
        gaps_.push_back(std::chrono::duration<double, std::milli>(now - lastPresent_).count());
    }
    lastPresent_ = now;
    ++presents_;
}

void Window::pacingReport(Clock::time_point now) {
    if (now < reportAt_) return;
    reportAt_ = now + std::chrono::seconds(5);
    std::sort(gaps_.begin(), gaps_.end());
    auto at = [&](double q) { return gaps_.empty() ? 0.0 : gaps_[size_t(q * double(gaps_.size() - 1))]; };
    char line[160];
    std::snprintf(line, sizeof line,
                  "window: %llu presents in 5 s, gaps between them p50 %.1f ms, p99 %.1f ms",
                  static_cast<unsigned long long>(presents_), at(0.5), at(0.99));
    say(line);
    gaps_.clear();
    presents_ = 0;
}

// [SECTION] Input: mouse and touch as the one touch, the back key, F11 and F12

void Window::pointer(engine::TouchPhase phase, engine::Vec2 at) {
    session_->pointer(phase, at, window_->picture());
}

void Window::key(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    SDL_Keycode code = k.keysym.sym;
    if (code == SDLK_F11) {
        window_->toggleFullscreen();
    } else if (code == SDLK_F12) {
        screenshot();
    } else if (code == SDLK_ESCAPE || code == SDLK_BACKSPACE || code == SDLK_AC_BACK) {
        session_->backKey();
    }
}

void Window::windowEvent(const SDL_WindowEvent& w) {
    // The window manager's first map of the window is not the player leaving.
    if (w.windowID != window_->id() || session_->frames() == 0) return;
    if (w.event == SDL_WINDOWEVENT_MINIMIZED || w.event == SDL_WINDOWEVENT_HIDDEN)
        session_->setBackground(true);
    if (w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN ||
        w.event == SDL_WINDOWEVENT_MAXIMIZED)
        session_->setBackground(false);
    if (w.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    if (w.event == SDL_WINDOWEVENT_EXPOSED || w.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        window_->invalidate(); // presented whole at the next frame, even when nothing moves
}

void Window::screenshot() {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string path =
        (std::filesystem::path(picturesFolder()) / (std::string("toyphone-") + stamp + ".png")).string();
    if (session_->renderer().writePng(path))
        say("screenshot saved to " + path);
    else
        say("could not save the screenshot to " + path);
}

} // namespace

int runWindow(const Options& options) {
    Window w(options);
    int code = w.run();
    SDL_Quit();
    return code;
}

} // namespace host::sdl
