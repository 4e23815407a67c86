// [SECTION] Set-up: window, settings, sound, Java side, trace and record, launch
// [SECTION] Input: mouse and touch as the one touch, the back key, F11 and F12
// [SECTION] The loop: 60 frames a second, background while minimised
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
#include "host/design_space.h"
#include "host/java_side.h"
#include "host/session_record.h"
#include "host/trace.h"
#include "host/visible_java.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace host::sdl {

namespace {

constexpr double kFrame = 1.0 / 60;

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
    void background(bool on);
    void screenshot();
    void frame();

    const Options& options_;
    engine::Size frame_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<SessionRecord> record_;
    std::unique_ptr<VisibleJava> java_;
    Trace* trace_ = nullptr;
    GameApp app_;
    uint64_t frames_ = 0;
    bool background_ = false;
    bool quit_ = false;
    // Who holds the one touch: nobody, the game or the Java side's stand-ins.
    enum class Holder { None, Game, Java } holder_ = Holder::None;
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
    int w = 0, h = 0;
    engine::SdlWindow::initialSize(aspect, w, h);
    // The device frame is the window's first size, like a phone's screen; resizing only stretches it.
    frame_ = options_.frame ? *options_.frame : engine::Size(float(w), float(h));
    window_ = std::make_unique<engine::SdlWindow>("Toy Phone", w, h, 768, 1024);
    if (!window_->ok()) {
        say("cannot open the window: " + window_->error());
        return 1;
    }
    renderer_ = std::make_unique<engine::Renderer>(768, 1024);

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(settingsPath).parent_path(), ec);
    engine::FileSettings settings(settingsPath);
    engine::setSettings(&settings);

    std::ofstream traceFile;
    std::ostream* traceOut = nullptr;
    if (!openTraceOutput(options_.trace, traceFile, traceOut)) {
        say("cannot write the trace " + options_.trace);
        return 2;
    }
    Trace trace(traceOut, options_.trace);
    trace_ = &trace;

    uint32_t seed = options_.seed ? *options_.seed : std::random_device{}();
    if (!options_.record.empty()) record_ = std::make_unique<SessionRecord>(frame_, seed);

    engine::Java java;
    engine::setJava(&java);
    JavaSide side;
    java_ = std::make_unique<VisibleJava>(side, app_, VisibleJava::Config{frame_, options_.noAds, seed},
                                          record_.get(), say);
    java_->install(java);

    engine::SdlAudio audio(engine::TextureCache::instance().assetDirectory());
    startApp(app_, trace, audio, frame_, seed, [this] { quit_ = true; });

    auto& director = engine::Director::instance();
    auto next = std::chrono::steady_clock::now();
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

        // [SECTION] The loop: 60 frames a second, background while minimised
        auto now = std::chrono::steady_clock::now();
        int steps = 0;
        while (next <= now && !quit_) {
            if (++steps > 4) { // far behind (a stall): do not try to catch up
                next = now;
                break;
            }
            frame();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(kFrame));
        }
        if (director.hasEnded()) quit_ = true;
        if (quit_) break;
        if (!background_) {
            renderer_->clear();
            if (engine::Scene* scene = director.getRunningScene()) renderer_->renderScene(scene);
            java_->draw(*renderer_);
            window_->present(renderer_->pixels(), renderer_->stride());
        }
        auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
        if (wait.count() > 0) SDL_Delay(static_cast<uint32_t>(wait.count()));
    }

    trace.flush();
    int code = trace.failed() ? 1 : 0; // the trace has said so
    if (record_) {
        if (record_->save(options_.record)) {
            say("recorded the session as a replay script in " + options_.record);
        } else {
            say("could not write the recording " + options_.record);
            code = 1;
        }
    }
    engine::setJava(nullptr);
    engine::setSettings(nullptr);
    engine::setRecorder(nullptr);
    engine::setAudio(nullptr);
    return code;
}

void Window::frame() {
    ++frames_;
    if (record_) record_->setFrames(frames_);
    auto& director = engine::Director::instance();
    trace_->setFrames(frames_);
    if (frames_ % 60 == 0) trace_->flush(); // a killed window still leaves its trace
    if (!background_ && director.isAnimating()) {
        director.mainLoop(kFrame);
        engine::audio().update(kFrame);
    }
    java_->update(static_cast<double>(frames_) * kFrame);
}

// [SECTION] Input: mouse and touch as the one touch, the back key, F11 and F12

void Window::pointer(engine::TouchPhase phase, engine::Vec2 at) {
    engine::Size s = window_->size();
    engine::Vec2 view{at.x * frame_.width / s.width, at.y * frame_.height / s.height};
    Point design = viewToDesign(view, frame_);
    if (phase == engine::TouchPhase::Began) holder_ = java_->touchBegan(design) ? Holder::Java : Holder::Game;
    if (holder_ == Holder::Java) {
        if (phase == engine::TouchPhase::Ended) java_->touchEnded(design);
    } else if (holder_ == Holder::Game) {
        engine::Director::instance().eventDispatcher().dispatchTouch(phase, 0, view);
        if (record_)
            record_->touch(phase == engine::TouchPhase::Began   ? 'd'
                           : phase == engine::TouchPhase::Moved ? 'm'
                                                                : 'u',
                           view);
    }
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) holder_ = Holder::None;
}

void Window::key(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    SDL_Keycode code = k.keysym.sym;
    if (code == SDLK_F11) {
        window_->toggleFullscreen();
    } else if (code == SDLK_F12) {
        screenshot();
    } else if (code == SDLK_ESCAPE || code == SDLK_BACKSPACE || code == SDLK_AC_BACK) {
        // While a card is up the back key stays with it: a child cannot leave through it.
        if (java_->cardShown()) return;
        auto& events = engine::Director::instance().eventDispatcher();
        events.dispatchKey(engine::KeyCode::Back, true);
        events.dispatchKey(engine::KeyCode::Back, false);
        if (record_) record_->command("key back");
    }
}

void Window::windowEvent(const SDL_WindowEvent& w) {
    // The window manager's first map of the window is not the player leaving.
    if (w.windowID != window_->id() || frames_ == 0) return;
    if (w.event == SDL_WINDOWEVENT_MINIMIZED || w.event == SDL_WINDOWEVENT_HIDDEN) background(true);
    if (w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN ||
        w.event == SDL_WINDOWEVENT_MAXIMIZED)
        background(false);
    if (w.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
}

void Window::background(bool on) {
    if (on == background_) return;
    background_ = on;
    if (record_) record_->command(on ? "background" : "foreground");
    if (on)
        app_.enterBackground();
    else
        app_.enterForeground();
}

void Window::screenshot() {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string path =
        (std::filesystem::path(picturesFolder()) / (std::string("toyphone-") + stamp + ".png")).string();
    if (renderer_->writePng(path))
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
