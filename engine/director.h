#pragma once
// The director runs the scene stack and the frame loop. A frame, in order:
//   1. apply the pending scene change (replace, push, pop, end), 2. deliver queued input and run posted
//   main-thread tasks, 3. step the actions, 4. fire the timers in registration order, 5. drain the
//   autorelease pool. Rendering is the host's business (it asks for a frame when it needs one).
// Scene changes asked for during a frame take effect at the start of the next one, and a frame takes
// one: once a change is asked for, any other asked for before it applies is refused. The director is
// the one place that decides; callers need not check first.
#include "engine/math.h"
#include "engine/ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scene;
class Scheduler;
class View;

class Director {
  public:
    static Director& instance(); // one per process; reset() gives tests a fresh one
    static void reset();
    // The director if one exists (null while none does); for code that must not create one, such as
    // a node being destroyed after a test reset.
    static Director* current();
    ~Director();

    void setView(View* view); // takes ownership
    View* getView() const;
    Size getWinSize() const;                // the design size once the design resolution is set
    Vec2 convertToGL(Vec2 viewPoint) const; // view pixels (top-left) -> design points (bottom-left)
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool) {}

    // Each returns whether the change was taken (false: another change is already on its way, or no
    // scene was given). A change given as a maker builds its scene only once it is taken, so a refused
    // change runs nothing of the scene's init (analytics, ads, the panel a game stores in its global).
    using SceneMaker = std::function<Scene*()>;
    bool runWithScene(Scene* s);
    bool replaceScene(Scene* s);
    bool replaceScene(const SceneMaker& make);
    bool pushScene(Scene* s);
    bool pushScene(const SceneMaker& make);
    bool popScene();
    // Pops every paused scene under the running one, then replaces it: `s` becomes the only scene.
    bool replaceWholeStack(Scene* s);
    bool replaceWholeStack(const SceneMaker& make);
    bool end();
    Scene* getRunningScene() const;
    size_t sceneDepth() const;
    // A change asked for and not yet applied (it applies at the next frame).
    bool isSceneChangePending() const;
    // The paused scenes under the running one, bottom first.
    std::vector<Scene*> scenesBelow() const;
    bool hasEnded() const { return ended_; }

    // The animation loop (background stops it; the frames stop coming).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Runs one frame of dt seconds (the host calls it at 60 Hz; headless on a virtual clock). Does
    // nothing while the animation is stopped or after the director ended.
    void mainLoop(double dt);
    void mainLoop() { mainLoop(interval_); }
    double gameTime() const { return gameTime_; } // seconds of frames run since the director began
    uint64_t frameCount() const { return frames_; }

    // Called after a scene change has taken effect: (op, scene) with op run/replace/push/pop/end.
    using SceneObserver = std::function<void(const std::string& op, Scene* now, size_t depth)>;
    void setSceneObserver(SceneObserver o) { sceneObserver_ = std::move(o); }

    ActionManager& actionManager() const { return *actions_; }
    Scheduler& scheduler() const { return *scheduler_; }
    EventDispatcher& eventDispatcher() const { return *events_; }
    void purgeCachedData(); // texture cache purge

  private:
    Director();
    enum class SceneOp { Run, Replace, Push, Pop, ReplaceWholeStack, End };
    struct Pending;
    bool ask(SceneOp op, Scene* s);
    bool ask(SceneOp op, const SceneMaker& make);
    void applyPendingChange();
    RefPtr<Scene> retireTop(); // the top scene off the stack, exited and cleaned up

    std::unique_ptr<View> view_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<EventDispatcher> events_;
    std::vector<RefPtr<Scene>> stack_;
    std::unique_ptr<Pending> pending_;
    double interval_ = 1.0 / 60;
    double gameTime_ = 0;
    uint64_t frames_ = 0;
    bool animating_ = true;
    bool ended_ = false;
    SceneObserver sceneObserver_;
};

} // namespace engine
