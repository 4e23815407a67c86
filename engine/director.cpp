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

// The one scene change asked for during a frame, applied at the start of the next one.
struct Director::Pending {
    SceneOp op = SceneOp::Run;
    RefPtr<Scene> scene;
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
      scheduler_(std::make_unique<Scheduler>()), events_(std::make_unique<EventDispatcher>()), pending_() {
    live = this;
}

Director::~Director() {
    // Tear the scenes down while the managers still exist: their nodes unregister on the way out.
    pending_.reset();
    while (!stack_.empty())
        retireTop();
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

bool Director::ask(SceneOp op, Scene* s) {
    const bool needsScene = op != SceneOp::Pop && op != SceneOp::End;
    if (pending_ || (needsScene && !s)) return false;
    pending_ = std::make_unique<Pending>(Pending{op, s});
    return true;
}
bool Director::ask(SceneOp op, const SceneMaker& make) {
    if (pending_ || !make) return false;
    return ask(op, make());
}

bool Director::runWithScene(Scene* s) {
    return ask(SceneOp::Run, s);
}
bool Director::replaceScene(Scene* s) {
    return ask(SceneOp::Replace, s);
}
bool Director::replaceScene(const SceneMaker& make) {
    return ask(SceneOp::Replace, make);
}
bool Director::pushScene(Scene* s) {
    return ask(SceneOp::Push, s);
}
bool Director::pushScene(const SceneMaker& make) {
    return ask(SceneOp::Push, make);
}
bool Director::popScene() {
    return ask(SceneOp::Pop, nullptr);
}
bool Director::replaceWholeStack(Scene* s) {
    return ask(SceneOp::ReplaceWholeStack, s);
}
bool Director::replaceWholeStack(const SceneMaker& make) {
    return ask(SceneOp::ReplaceWholeStack, make);
}
bool Director::end() {
    return ask(SceneOp::End, nullptr);
}

Scene* Director::getRunningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}
size_t Director::sceneDepth() const {
    return stack_.size();
}
bool Director::isSceneChangePending() const {
    return pending_ != nullptr;
}

std::vector<Scene*> Director::scenesBelow() const {
    std::vector<Scene*> out;
    for (size_t i = 0; i + 1 < stack_.size(); ++i)
        out.push_back(stack_[i].get());
    return out;
}

RefPtr<Scene> Director::retireTop() {
    RefPtr<Scene> s = stack_.back();
    stack_.pop_back();
    if (s->isRunning()) s->onExit();
    s->cleanup();
    return s;
}

void Director::applyPendingChange() {
    if (!pending_) return;
    std::unique_ptr<Pending> change = std::move(pending_);
    auto told = [this](const char* op) {
        if (sceneObserver_) sceneObserver_(op, getRunningScene(), stack_.size());
    };
    auto endAll = [this] {
        ended_ = true;
        while (!stack_.empty())
            retireTop();
    };
    auto pop = [this] {
        RefPtr<Scene> old = retireTop(); // freed once the scene under it is back
        stack_.back()->onEnter();
    };
    auto replace = [this](Scene* next) {
        RefPtr<Scene> old = stack_.empty() ? RefPtr<Scene>() : retireTop(); // freed once `next` is in
        stack_.push_back(next);
        next->onEnter();
    };
    switch (change->op) {
    case SceneOp::Run:
    case SceneOp::Replace:
        replace(change->scene.get());
        told(change->op == SceneOp::Run ? "run" : "replace");
        break;
    case SceneOp::ReplaceWholeStack:
        // The paused scenes are uncovered one by one and freed, then the last one is swapped out.
        while (stack_.size() > 1) {
            pop();
            told("pop");
        }
        replace(change->scene.get());
        told("replace");
        break;
    case SceneOp::Push:
        if (!stack_.empty()) stack_.back()->onExit(); // paused where it is, nothing freed
        stack_.push_back(change->scene);
        change->scene->onEnter();
        told("push");
        break;
    case SceneOp::Pop:
        if (stack_.size() <= 1) {
            endAll();
            told("end");
        } else {
            pop();
            told("pop");
        }
        break;
    case SceneOp::End:
        endAll();
        told("end");
        break;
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
