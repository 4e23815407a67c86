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
#include <optional>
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
    ~Window();
    int run();

  private:
    std::optional<int> open(); // the exit code when it cannot
    void loop();
    int close();
    void handle(const SDL_Event& e);
    void mouseButton(const SDL_MouseButtonEvent& b);
    void finger(const SDL_TouchFingerEvent& f);
    void pointer(engine::TouchPhase phase, engine::Vec2 window);
    void key(const SDL_KeyboardEvent& k);
    void windowEvent(const SDL_WindowEvent& w);
    void screenshot();
    void show();
    void pacingReport(Clock::time_point now);

    const Options& options_;
    // Made by open() in this order, gone in the reverse one (the session before the sound it plays on).
    std::unique_ptr<engine::SettingsClaim> claim_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::FileSettings> settings_;
    std::ofstream traceFile_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<engine::SdlAudio> audio_;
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

int Window::run() {
    if (std::optional<int> failed = open()) return *failed;
    loop();
    return close();
}

Window::~Window() {
    session_.reset();
    if (settings_) engine::setSettings(nullptr);
}

// [SECTION] Set-up: window, settings, sound, Java side, trace and record, launch

std::optional<int> Window::open() {
    // A second window on the same settings would only fight the first over them.
    std::string settingsPath = options_.settings.empty() ? engine::defaultSettingsPath() : options_.settings;
    claim_ = std::make_unique<engine::SettingsClaim>(settingsPath);
    if (!claim_->held()) {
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
    settings_ = std::make_unique<engine::FileSettings>(settingsPath);
    engine::setSettings(settings_.get());

    std::ostream* traceOut = nullptr;
    if (!openTraceOutput(options_.trace, traceFile_, traceOut)) {
        say("cannot write the trace " + options_.trace);
        return 1;
    }
    trace_ = std::make_unique<Trace>(traceOut, options_.trace);

    uint32_t seed = options_.seed ? *options_.seed : std::random_device{}();
    session_ = std::make_unique<LiveSession>(
        LiveSession::Config{frame, options_.showAds, seed, !options_.record.empty()}, *trace_, say);
    audio_ = std::make_unique<engine::SdlAudio>(engine::TextureCache::instance().assetDirectory());
    session_->start(*audio_, [this] { quit_ = true; });
    return std::nullopt;
}

// [SECTION] The loop: 60 game frames a second, a present only when the picture changed

void Window::loop() {
    const auto start = Clock::now();
    auto seconds = [start](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    FramePacer pacer;
    reportAt_ = start + std::chrono::seconds(5);
    while (!quit_) {
        for (SDL_Event e; !quit_ && SDL_PollEvent(&e);)
            handle(e);
        bool stepped = false;
        for (int due = pacer.due(seconds(Clock::now())); due > 0 && !quit_; --due) {
            if (!session_->frame()) quit_ = true;
            stepped = true;
        }
        if (quit_) break;
        // One game frame, at most one present; a vsync'd present waits for the display itself.
        if (stepped && !session_->background()) show();
        if (firstShown_) audio_->preloadNext(); // one sound a frame, once the game is on screen
        if (options_.verbose) pacingReport(Clock::now());
        // To the deadline, not to the next whole millisecond.
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pacer.next())));
    }
}

// The trace flushed, the recording saved; the exit code says whether both went well.
int Window::close() {
    trace_->flush();
    int code = trace_->failed() ? 1 : 0; // the trace has said so
    if (SessionRecord* record = session_->record()) {
        if (record->save(options_.record)) {
            say("recorded the session as a replay script in " + options_.record);
        } else {
            say("could not write the recording " + options_.record);
            code = 1;
        }
    }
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

// [SECTION] Input: mouse and touch as the one touch through the letterbox, the back key, F11 and F12

void Window::handle(const SDL_Event& e) {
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
        mouseButton(e.button);
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
            pointer(engine::TouchPhase::Moved, {float(e.motion.x), float(e.motion.y)});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        finger(e.tfinger);
        break;
    default:
        break;
    }
}

// The left button is the one touch, unless a finger holds it already.
void Window::mouseButton(const SDL_MouseButtonEvent& b) {
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
    if (b.type == SDL_MOUSEBUTTONDOWN && !fingerDown_ && !mouseDown_) {
        mouseDown_ = true;
        pointer(engine::TouchPhase::Began, {float(b.x), float(b.y)});
    } else if (b.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        pointer(engine::TouchPhase::Ended, {float(b.x), float(b.y)});
    }
}

// The first finger down is the one touch until it lifts; the others are not the game's.
void Window::finger(const SDL_TouchFingerEvent& f) {
    engine::Size s = window_->size();
    engine::Vec2 at{f.x * s.width, f.y * s.height};
    if (f.type == SDL_FINGERDOWN && !fingerDown_ && !mouseDown_) {
        fingerDown_ = true;
        finger_ = f.fingerId;
        pointer(engine::TouchPhase::Began, at);
    } else if (fingerDown_ && f.fingerId == finger_) {
        if (f.type == SDL_FINGERUP) fingerDown_ = false;
        pointer(f.type == SDL_FINGERUP ? engine::TouchPhase::Ended : engine::TouchPhase::Moved, at);
    }
}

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
