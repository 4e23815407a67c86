/*
 * Plays a parsed script against the app one command at a time, counting game time in frames that
 * pass only when a command asks for them. The constructor hooks the runner's own Java side, device
 * and settings into the engine's global slots and the destructor clears them, so two runners must
 * not be alive together. The app starts right before the first command that needs it, which lets
 * the preparing lines ahead of it take effect first. When the game ends, a shared flag stops the
 * script, a running wait and a drag alike.
 */
#include "host/runner.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/view.h"

#include <filesystem>

namespace host {

namespace {

// Headless runs read this time of day until a `clock` line says otherwise, so a screen that shows the
// clock dumps the same text every run.
constexpr int kDefaultHours = 10, kDefaultMinutes = 0;

// The values index the table in touch(), so both must keep the same order.
enum Phase { Down, Move, Up };

// Joins the lambdas in execute() into one callable for std::visit; a command type that none of
// them accepts then fails to compile.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

// The engine gets plain pointers to members, so the runner must stay alive and in place while the
// game runs. The seed and the audio wait for launch().
Runner::Runner(App& app, Trace& trace, RunConfig config)
    : app_(app), trace_(trace), config_(std::move(config)) {
    javaSide_.install(java_);
    engine::setJava(&java_);
    device_.setClockOverride(kDefaultHours, kDefaultMinutes, 0);
    engine::setDevice(&device_);
    if (config_.settingsPath.empty())
        settings_ = std::make_unique<engine::MemorySettings>();
    else
        settings_ = std::make_unique<engine::FileSettings>(config_.settingsPath);
    engine::setSettings(settings_.get());
}

// Clears the engine's pointers while the objects behind them still exist; the members are
// destroyed only after this body.
Runner::~Runner() {
    engine::setRecorder(nullptr);
    engine::setAudio(nullptr);
    engine::setSettings(nullptr);
    engine::setDevice(nullptr);
    engine::setJava(nullptr);
}

int Runner::run(const Script& script) {
    for (const auto& line : script.lines) {
        if (ended_) break;
        if (!launched_ && needsLaunch(line.command)) launch();
        // Asked again because the game may already have ended while it was starting.
        if (ended_) break;
        execute(line.command);
        trace_.flush();
    }
    trace_.flush();
    return outputFailed_ ? 1 : 0;
}

void Runner::launch() {
    launched_ = true;
    audio_ = std::make_unique<engine::RecordingAudio>();
    // The callback only raises a flag, so the loops here notice the end between steps instead of
    // being torn down in the middle of one.
    startApp(app_, trace_, *audio_, config_.frame, config_.seed, [this] { ended_ = true; });
}

// The counter goes up before the step, so the first frame after launch is number 1. The loop ends
// early when stepFrame answers false or the game has raised ended_.
void Runner::advance(int frames) {
    for (int i = 0; i < frames && !ended_; ++i)
        if (!stepFrame(++frames_, trace_, background_)) ended_ = true;
}

void Runner::touch(int phase, Point p) {
    static constexpr engine::TouchPhase phases[] = {engine::TouchPhase::Began, engine::TouchPhase::Moved,
                                                    engine::TouchPhase::Ended};
    engine::Director::instance().eventDispatcher().dispatchTouch(phases[phase], 0,
                                                                 designToView(p, config_.frame));
}

void Runner::shot(const std::string& name) {
    if (config_.shotsDir.empty()) return;
    // Made for the first shot and kept, so a run that writes no shots never builds a renderer.
    if (!renderer_) renderer_ = std::make_unique<engine::Renderer>(768, 1024);
    renderer_->clear();
    if (engine::Scene* scene = engine::Director::instance().getRunningScene()) renderer_->renderScene(scene);
    std::error_code ec;
    // The error code is not looked at: without a folder writePng has nowhere to write, and that
    // failure is the one that counts. It changes the exit code but does not stop the script.
    std::filesystem::create_directories(config_.shotsDir, ec);
    std::string path = (std::filesystem::path(config_.shotsDir) / (name + ".png")).string();
    if (!renderer_->writePng(path)) outputFailed_ = true; // the renderer has said so
}

void Runner::execute(const Command& c) {
    auto& director = engine::Director::instance();
    std::visit(
        Overloaded{
            [&](const cmd::Wait& w) { advance(w.frames); },
            [&](const cmd::Frame& f) { advance(f.frames); },
            [&](const cmd::Down& d) { touch(Down, d.p); },
            [&](const cmd::Move& m) { touch(Move, m.p); },
            [&](const cmd::Up& u) { touch(Up, u.p); },
            [&](const cmd::Tap& t) {
                // Both phases arrive with no frame between them.
                touch(Down, t.p);
                touch(Up, t.p);
            },
            [&](const cmd::Drag& d) {
                // The finger moves first and the frame runs after it: from x 100 to 200 in 4
                // frames, the frames see 125, 150, 175 and 200. With 0 frames there is no move at
                // all, only a press at one point and a release at the other.
                touch(Down, d.from);
                for (int i = 1; i <= d.frames && !ended_; ++i) {
                    float k = static_cast<float>(i) / static_cast<float>(d.frames);
                    touch(Move, {d.from.x + (d.to.x - d.from.x) * k, d.from.y + (d.to.y - d.from.y) * k});
                    advance(1);
                }
                if (!ended_) touch(Up, d.to);
            },
            [&](const cmd::KeyBack&) {
                director.eventDispatcher().dispatchKey(engine::KeyCode::Back, true);
                director.eventDispatcher().dispatchKey(engine::KeyCode::Back, false);
            },
            [&](const cmd::JavaAnswer& j) { javaSide_.setAnswer(j.query, j.text); },
            [&](const cmd::JavaMissing& j) { java_.setMissing(j.method, j.missing); },
            [&](const cmd::RewardCall& r) { callFromJavaThread(app_, r.kind); },
            [&](const cmd::StoreInt& s) { settings_->setInt(s.key, s.value); },
            [&](const cmd::StoreBool& s) { settings_->setBool(s.key, s.value); },
            [&](const cmd::Launch&) {},
            [&](const cmd::Background&) {
                // A repeated `background` is ignored, as is a `foreground` without one, so the app
                // sees the two calls strictly in turn.
                if (background_) return;
                background_ = true;
                app_.enterBackground();
            },
            [&](const cmd::Foreground&) {
                if (!background_) return;
                background_ = false;
                app_.enterForeground();
            },
            [&](const cmd::Clock& k) {
                // The new time of day is tied to the game time at this line: after 600 frames the
                // third argument is 10 seconds, where the constructor passed 0.
                device_.setClockOverride(k.hours, k.minutes, static_cast<double>(frames_) * kFrameSeconds);
            },
            [&](const cmd::Shot& s) { shot(s.name); },
            [&](const cmd::Dump&) { trace_.tree(director.getRunningScene(), director.scenesBelow()); },
        },
        c);
}

} // namespace host
