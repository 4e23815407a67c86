/*
 * Checks how the director changes scenes, pauses covered ones, ends, stops and resets. A change is
 * only asked for at first and takes effect when the next frame starts, so the tests ask, run
 * frames, then look. The fixture's observer writes each change into ops as its name and the stack
 * depth it leaves, such as "push:2", and most expectations compare that list.
 */
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "frame_helpers.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

class DirectorTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().setSceneObserver([this](const std::string& op, Scene*, size_t depth) {
            ops.push_back(op + ":" + std::to_string(depth));
        });
    }
    std::vector<std::string> ops;
};

TEST_F(DirectorTest, SceneChangesTakeEffectAtTheStartOfTheNextFrame) {
    auto* a = Scene::create();
    director().runWithScene(a);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), a);
    auto* b = Scene::create();
    director().replaceScene(b);
    EXPECT_EQ(director().getRunningScene(), a);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(ops, (std::vector<std::string>{"run:1", "replace:1"}));
}

// A frame takes one scene change: whatever is asked for after it in the same frame is refused, and a
// refused change given as a maker builds no scene.
enum class Change { Replace, Push, Pop, WholeStack, End };
// Used for both the first and the second change, so a new kind added here is tried against all the
// others, in both orders. It also needs its case in ask().
const Change kChanges[] = {Change::Replace, Change::Push, Change::Pop, Change::WholeStack, Change::End};

// Turns a kind into the matching director call and returns whether the director took it. Pop and
// End need no scene, so they leave make unused.
bool ask(Director& d, Change c, const Director::SceneMaker& make) {
    switch (c) {
    case Change::Replace:
        return d.replaceScene(make);
    case Change::Push:
        return d.pushScene(make);
    case Change::Pop:
        return d.popScene();
    case Change::WholeStack:
        return d.replaceWholeStack(make);
    case Change::End:
        return d.end();
    }
    return false;
}

TEST_F(DirectorTest, ASecondSceneChangeInOneFrameIsRefusedWhateverItsKind) {
    for (Change first : kChanges) {
        // What the first change alone does, from a game with a pop-up over it.
        auto outcome = [&](const Change* second) {
            // Every run starts over with a fresh director, which is why the observer is set again.
            // ops is cleared once more after the two scenes are up, so that only the change under
            // test is in the result.
            Director::reset();
            ops.clear();
            director().setSceneObserver([this](const std::string& op, Scene*, size_t depth) {
                ops.push_back(op + ":" + std::to_string(depth));
            });
            runningScene();
            director().pushScene(Scene::create());
            frames(1);
            ops.clear();
            int built = 0;
            auto make = [&built] {
                ++built;
                return Scene::create();
            };
            EXPECT_TRUE(ask(director(), first, make));
            if (second) {
                EXPECT_FALSE(ask(director(), *second, make));
                // Checked before the frame runs, so an accepted maker must be called as soon as
                // the change is asked for. The count covers both requests: Push then Replace gives
                // 1, Pop then Push gives 0.
                EXPECT_EQ(built, first == Change::Pop || first == Change::End ? 0 : 1);
            }
            frames(1);
            return ops;
        };
        // The first change alone sets the standard, and adding any second one must give the same
        // list. Pop then Pop, for example, must take one scene off and not both.
        const std::vector<std::string> alone = outcome(nullptr);
        for (const Change& second : kChanges) {
            SCOPED_TRACE(std::to_string(int(first)) + " then " + std::to_string(int(second)));
            EXPECT_EQ(outcome(&second), alone);
        }
    }
}

TEST_F(DirectorTest, TheWholeStackGoesAndTheNewSceneIsTheOnlyOne) {
    runningScene();
    director().pushScene(Scene::create());
    frames(1);
    // The two pushes need a frame between them, as the second would be refused in the same frame.
    // That makes three scenes, so two are popped, down to depth 1, and the last is replaced.
    director().pushScene(Scene::create());
    frames(1);
    ops.clear();
    auto* next = Scene::create();
    EXPECT_TRUE(director().replaceWholeStack(next));
    frames(1);
    EXPECT_EQ(ops, (std::vector<std::string>{"pop:2", "pop:1", "replace:1"}));
    EXPECT_EQ(director().getRunningScene(), next);
    // The next frame takes a change again.
    EXPECT_TRUE(director().popScene());
}

TEST_F(DirectorTest, PushPausesTheCoveredSceneAndPopResumesItWhereItWas) {
    auto* game = Scene::create();
    auto* hero = Node::create();
    game->addChild(hero);
    hero->setPosition(0, 0);
    hero->runAction(MoveBy::create(1, {60, 0}));
    int ticks = 0;
    hero->schedule([&](float) { ++ticks; }, "tick", 0);
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then returns true, which claims it. The listener
    // does no hit test of its own, so the count depends only on whether the touch is delivered.
    l->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
    director().eventDispatcher().addEventListenerWithSceneGraphPriority(l, hero);
    director().runWithScene(game);
    frames(30);
    // The scene starts at the beginning of the first frame and is updated in that same frame, so
    // 30 frames give 30 units and 30 ticks, not 29.
    EXPECT_NEAR(hero->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 30);

    director().pushScene(Scene::create());
    frames(120);
    EXPECT_NEAR(hero->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 30);
    director().eventDispatcher().dispatchTouch(TouchPhase::Began, 0, {10, 10});
    // Ends touch 0, so the Began sent after the pop is the start of a new touch.
    director().eventDispatcher().dispatchTouch(TouchPhase::Ended, 0, {10, 10});
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(director().scenesBelow(), std::vector<Scene*>{game});

    director().popScene();
    frames(30);
    // The 120 covered frames count for nothing: the move goes on from 30 and needs its remaining
    // 30 frames, and the timer reaches 60 ticks, not 180.
    EXPECT_NEAR(hero->getPositionX(), 60, 1e-3);
    EXPECT_EQ(ticks, 60);
    director().eventDispatcher().dispatchTouch(TouchPhase::Began, 0, {10, 10});
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(ops, (std::vector<std::string>{"run:1", "push:2", "pop:1"}));
}

TEST_F(DirectorTest, ReplaceCleansUpAndPoppingTheLastSceneEnds) {
    auto* old = Scene::create();
    auto* n = Node::create();
    old->addChild(n);
    n->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    n->schedule([](float) {}, "x", 0.5f);
    director().runWithScene(old);
    frames(1);
    // Replacing the scene lets go of its children, so this reference keeps the node alive for the
    // checks after it.
    RefPtr<Node> keep(n);
    director().replaceScene(Scene::create());
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("x"));
    // This is the only scene left, so popping it ends the director. After that frames() no longer
    // raises the frame count.
    director().popScene();
    frames(1);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(ops.back(), "end:0");
    uint64_t f = director().frameCount();
    frames(5);
    EXPECT_EQ(director().frameCount(), f);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
    runningScene();
    director().stopAnimation();
    double t = director().gameTime();
    frames(10);
    EXPECT_EQ(director().gameTime(), t);
    director().startAnimation();
    frames(60);
    // Time spent stopped is not caught up: after the restart 60 frames add exactly one second.
    EXPECT_NEAR(director().gameTime(), t + 1.0, 1e-9);
}

TEST_F(DirectorTest, ResetGivesAFreshDirector) {
    runningScene();
    director().setAnimationInterval(1.0 / 30);
    Director::reset();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().frameCount(), 0u);
    // The interval was set to 1/30 before the reset, so 1/60 here shows that settings go back to
    // their defaults along with the scenes and the frame count.
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
}

} // namespace
