#include "host/live_session.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/java.h"
#include "engine/recorder.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "host/design_space.h"
#include "host/session_record.h"
#include "host/trace.h"

#include <algorithm>
#include <cstring>

namespace host {

// Counting in frame lengths with next_ at 0: now = 3 answers 4 (due at 0, 1, 2 and 3) and leaves
// next_ at 4. With now = 10 it also answers 4, but next_ jumps to 11 and the overdue frames are
// dropped.
int FramePacer::due(double now) {
    int frames = 0;
    for (; next_ <= now; next_ += kFrameSeconds) {
        if (frames == 4) { // far behind: do not try to catch up
            next_ = now + kFrameSeconds;
            break;
        }
        ++frames;
    }
    return frames;
}

LiveSession::LiveSession(Config config, Trace& trace, VisibleJava::Say say)
    : config_(config), trace_(trace), renderer_(std::make_unique<engine::Renderer>(768, 1024)) {
    // Must exist before java_, which is handed the raw pointer; it stays null when recording is
    // off.
    if (config_.record) record_ = std::make_unique<SessionRecord>(config_.frame, config_.seed);
    engine::setJava(&javaFacility_);
    java_ = std::make_unique<VisibleJava>(
        side_, app_, VisibleJava::Config{config_.frame, config_.showAds, config_.seed, config_.open},
        record_.get(), std::move(say));
    java_->install(javaFacility_);
}

LiveSession::~LiveSession() {
    engine::setJava(nullptr);
    engine::setRecorder(nullptr);
    engine::setAudio(nullptr);
}

void LiveSession::start(engine::AudioEngine& audio, std::function<void()> onEnd) {
    startApp(app_, trace_, audio, config_.frame, config_.seed, std::move(onEnd));
}

bool LiveSession::frame() {
    if (ended_) return false;
    ++frames_;
    if (record_) record_->setFrames(frames_);
    if (!stepFrame(frames_, trace_, background_)) ended_ = true;
    if (frames_ % 60 == 0) trace_.flush(); // a killed window or closed page still leaves its trace
    // Java-side time is counted in frames played, so frames the pacer drops do not advance it.
    java_->update(static_cast<double>(frames_) * kFrameSeconds);
    return !ended_;
}

std::optional<LiveSession::Picture> LiveSession::render(bool whole) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return std::nullopt;
    renderer_->renderScene(scene);
    engine::PixelBox changed = renderer_->lastDamage();
    const engine::PixelBox all{0, 0, renderer_->width(), renderer_->height()};
    // The Java side's overlay is drawn on a copy, so the renderer keeps the game's own last frame.
    bool overlay = java_->shows();
    if (java_->look() != overlayLook_ || whole) changed = all; // every change to the overlay changes its look
    overlayLook_ = java_->look();
    if (changed.empty()) return std::nullopt;
    const engine::Renderer* shown = renderer_.get();
    if (overlay) {
        if (!composite_)
            composite_ = std::make_unique<engine::Renderer>(renderer_->width(), renderer_->height());
        // The whole frame is copied afresh each time, even for a small change, so the last overlay
        // never shows through under the new one.
        std::memcpy(composite_->pixels(), renderer_->pixels(),
                    size_t(renderer_->stride()) * size_t(renderer_->height()));
        java_->draw(*composite_);
        shown = composite_.get();
    }
    // The pixels are borrowed from a renderer the session owns, and a later render may overwrite
    // them.
    return Picture{shown->pixels(), shown->stride(), shown->width(), shown->height(), changed};
}

void LiveSession::pointer(engine::TouchPhase phase, engine::Vec2 at, engine::Rect pic) {
    // Through the letterbox: the picture is the device frame.
    if (phase == engine::TouchPhase::Began && !pic.containsPoint(at)) return;
    // With a picture 600 wide starting at x = 100, a touch at 400 gives u = 0.5, and one at 750 is
    // held to 1.0, the right edge.
    float u = std::clamp((at.x - pic.minX()) / pic.size.width, 0.0f, 1.0f);
    float v = std::clamp((at.y - pic.minY()) / pic.size.height, 0.0f, 1.0f);
    engine::Vec2 view{u * config_.frame.width, v * config_.frame.height};
    Point design = viewToDesign(view, config_.frame);
    // The holder is chosen once, at the start, so a touch cannot change sides midway. One that
    // began on a bar leaves no holder, and its later phases go nowhere.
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

void LiveSession::backKey() {
    // While a card is up the back key stays with it: a child cannot leave the game through it.
    if (java_->backKey()) return;
    auto& events = engine::Director::instance().eventDispatcher();
    events.dispatchKey(engine::KeyCode::Back, true);
    events.dispatchKey(engine::KeyCode::Back, false);
    if (record_) record_->command("key back");
}

void LiveSession::setBackground(bool on) {
    // Repeated notices of the same state stop here, so the app and the record see each change
    // once.
    if (on == background_) return;
    background_ = on;
    if (record_) record_->command(on ? "background" : "foreground");
    if (on)
        app_.enterBackground();
    else
        app_.enterForeground();
}

} // namespace host
