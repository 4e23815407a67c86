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
    l->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
    director().eventDispatcher().addEventListenerWithSceneGraphPriority(l, hero);
    director().runWithScene(game);
    frames(30);
    EXPECT_NEAR(hero->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 30);

    director().pushScene(Scene::create());
    frames(120);
    EXPECT_NEAR(hero->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 30);
    director().eventDispatcher().dispatchTouch(TouchPhase::Began, 0, {10, 10});
    director().eventDispatcher().dispatchTouch(TouchPhase::Ended, 0, {10, 10});
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(director().scenesBelow(), std::vector<Scene*>{game});

    director().popScene();
    frames(30);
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
    RefPtr<Node> keep(n);
    director().replaceScene(Scene::create());
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("x"));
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
    EXPECT_NEAR(director().gameTime(), t + 1.0, 1e-9);
}

TEST_F(DirectorTest, ResetGivesAFreshDirector) {
    runningScene();
    director().setAnimationInterval(1.0 / 30);
    Director::reset();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().frameCount(), 0u);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
}

} // namespace
