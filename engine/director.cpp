#include "engine/director.h"

#include "engine/action_manager.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/task_queue.h"
#include "engine/texture.h"
#include "engine/view.h"

namespace engine {

namespace {
std::unique_ptr<Director>& slot() {
    static std::unique_ptr<Director> d;
    return d;
}
// Set for the whole life of a director, its destructor included, so nodes torn down by it still reach
// its managers instead of making a new director.
Director* live = nullptr;
} // namespace

// Scene changes asked for during a frame, applied in order at the start of the next one.
struct Director::Pending {
    enum class Op { Run, Replace, Push, Pop, End };
    struct Change {
        Op op;
        RefPtr<Scene> scene;
    };
    std::vector<Change> changes;
};

Director& Director::instance() {
    if (live) return *live;
    slot().reset(new Director());
    return *live;
}

Director* Director::current() {
    return live;
}

void Director::reset() {
    // Objects made for the old director go with it; the fresh one starts with an empty pool.
    AutoreleasePool::instance().drain();
    slot().reset();
}

Director::Director()
    : view_(std::make_unique<View>("default")), actions_(std::make_unique<ActionManager>()),
      scheduler_(std::make_unique<Scheduler>()), events_(std::make_unique<EventDispatcher>()),
      pending_(std::make_unique<Pending>()) {
    live = this;
}

Director::~Director() {
    // Tear the scenes down while the managers still exist: their nodes unregister on the way out.
    pending_->changes.clear();
    while (!stack_.empty()) {
        RefPtr<Scene> s = stack_.back();
        stack_.pop_back();
        retire(s.get());
    }
    AutoreleasePool::instance().drain();
    actions_->removeAll();
    scheduler_->removeAll();
    AutoreleasePool::instance().drain();
    events_->removeAll();
    live = nullptr;
}

void Director::setView(View* view) {
    if (view) view_.reset(view);
}

View* Director::getView() const {
    return view_.get();
}
Size Director::getWinSize() const {
    return view_->getDesignResolutionSize();
}
Vec2 Director::convertToGL(Vec2 p) const {
    return view_->convertToGL(p);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) interval_ = seconds;
}

void Director::runWithScene(Scene* s) {
    if (s) pending_->changes.push_back({Pending::Op::Run, s});
}
void Director::replaceScene(Scene* s) {
    if (s) pending_->changes.push_back({Pending::Op::Replace, s});
}
void Director::pushScene(Scene* s) {
    if (s) pending_->changes.push_back({Pending::Op::Push, s});
}
void Director::popScene() {
    pending_->changes.push_back({Pending::Op::Pop, nullptr});
}
void Director::end() {
    pending_->changes.push_back({Pending::Op::End, nullptr});
}

Scene* Director::getRunningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}
size_t Director::sceneDepth() const {
    return stack_.size();
}
bool Director::isSceneChangePending() const {
    return !pending_->changes.empty();
}

std::vector<Scene*> Director::scenesBelow() const {
    std::vector<Scene*> out;
    for (size_t i = 0; i + 1 < stack_.size(); ++i)
        out.push_back(stack_[i].get());
    return out;
}

void Director::retire(Scene* s) {
    if (s->isRunning()) s->onExit();
    s->cleanup();
}

void Director::applyPendingChange() {
    using Op = Pending::Op;
    std::vector<Pending::Change> changes;
    changes.swap(pending_->changes);
    for (auto& c : changes) {
        if (ended_) break;
        const char* op = "";
        switch (c.op) {
        case Op::Run:
        case Op::Replace: {
            op = c.op == Op::Run ? "run" : "replace";
            RefPtr<Scene> old;
            if (!stack_.empty()) {
                old = stack_.back();
                stack_.pop_back();
                retire(old.get());
            }
            stack_.push_back(c.scene);
            c.scene->onEnter();
            break;
        }
        case Op::Push:
            op = "push";
            if (!stack_.empty()) stack_.back()->onExit(); // paused where it is, nothing freed
            stack_.push_back(c.scene);
            c.scene->onEnter();
            break;
        case Op::Pop: {
            if (stack_.size() <= 1) {
                op = "end";
                ended_ = true;
            } else {
                op = "pop";
                RefPtr<Scene> old = stack_.back();
                stack_.pop_back();
                retire(old.get());
                stack_.back()->onEnter();
            }
            break;
        }
        case Op::End:
            op = "end";
            ended_ = true;
            break;
        }
        if (ended_) {
            while (!stack_.empty()) {
                RefPtr<Scene> s = stack_.back();
                stack_.pop_back();
                retire(s.get());
            }
        }
        if (sceneObserver_) sceneObserver_(op, getRunningScene(), stack_.size());
    }
}

void Director::mainLoop(double dt) {
    if (!animating_ || ended_) return;
    ++frames_;
    gameTime_ += dt;
    scheduler_->beginFrame();
    applyPendingChange();
    if (!ended_) {
        mainThreadQueue().drain();
        actions_->update(dt);
        scheduler_->update(dt);
    }
    TextureCache::instance().settleAll();
    AutoreleasePool::instance().drain();
}

// A purge keeps what is on screen (a sprite made later from the same file shares its pixels instead
// of decoding them again) and the last-used images up to this much, so a screen that comes back
// between two levels, like the level select, is not decoded again: soak.realtime_factor 199 -> 235,
// memory.peak_rss_mb 93 -> 108.
constexpr size_t kPurgeKeepBytes = size_t(24) << 20;

void Director::purgeCachedData() {
    TextureCache::instance().trim(kPurgeKeepBytes);
}

} // namespace engine
