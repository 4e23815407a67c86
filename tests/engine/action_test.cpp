// Actions and the easing curves.
//
// [SECTION] Easing: known values of every curve
// [SECTION] Every action's end state (ActionsEndExactlyWhereTheySay, RotateTo...)
// [SECTION] Timing: when a run action starts, delays, instant steps, leftover time
// [SECTION] Running several: callbacks that stop, stacked moves, tags, counts and pause, target lifetime
// [SECTION] Blink, frame animation, progress
#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/ease.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "frame_helpers.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

// One curve and its expected values a quarter, half and three quarters of the way. A std::function
// holds plain functions and lambdas alike, so curves that take a second argument get it bound in
// the table.
struct EaseCase {
    const char* name;
    std::function<double(double)> f;
    double at25, at50, at75;
};

TEST(Easing, CurvesHitTheirKnownValues) {
    // Some rows check each other: bounceIn(t) is 1 - bounceOut(1 - t), so its 0.02734375 at 0.25
    // is 1 - 0.97265625, and backOut's 0.81740969 is 1 - 0.18259031. Values below 0 or above 1
    // belong to the back and elastic curves, which overshoot.
    const EaseCase cases[] = {
        {"in2", [](double t) { return easing::in(t, 2); }, 0.0625, 0.25, 0.5625},
        {"out2", [](double t) { return easing::out(t, 2); }, 0.5, 0.70710678, 0.8660254},
        {"sineInOut", easing::sineInOut, 0.14644661, 0.5, 0.85355339},
        {"quadOut", easing::quadOut, 0.4375, 0.75, 0.9375},
        {"backIn", easing::backIn, -0.06413656, -0.0876975, 0.18259031},
        {"backOut", easing::backOut, 0.81740969, 1.0876975, 1.06413656},
        {"backInOut", easing::backInOut, -0.09968184, 0.5, 1.09968184},
        {"bounceOut", easing::bounceOut, 0.47265625, 0.765625, 0.97265625},
        {"bounceIn", easing::bounceIn, 0.02734375, 0.234375, 0.52734375},
        {"elasticOut", [](double t) { return easing::elasticOut(t, 0.3); }, 0.91161165, 1.015625, 1.00552427},
        {"elasticInOut", [](double t) { return easing::elasticInOut(t, 0.3); }, -0.0078125, 0.5, 1.0078125},
        {"expoOut", easing::expoOut, 0.82322330, 0.96875, 0.99447572},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0), 0, 1e-9);
        // The ends are held to 1e-9, which a bare formula may miss: 1 - 2^(-10t) fits the three
        // expoOut values, yet gives about 0.999 at t = 1, so such a curve has to treat its end on
        // its own.
        EXPECT_NEAR(c.f(1), 1, 1e-9);
        EXPECT_NEAR(c.f(0.25), c.at25, 1e-4);
        EXPECT_NEAR(c.f(0.5), c.at50, 1e-4);
        EXPECT_NEAR(c.f(0.75), c.at75, 1e-4);
    }
}

class ActionTest : public EngineTest {
  protected:
    // Makes the shared node on the first call and returns the same one afterwards, so a test may
    // call it freely. The scene it is added to keeps it alive; node_ itself owns nothing.
    Node* node() {
        if (!node_) {
            Scene* scene = runningScene(); // first: its frame drains the pool
            node_ = Node::create();
            node_->setContentSize({10, 10});
            scene->addChild(node_);
        }
        return node_;
    }
    Node* node_ = nullptr;
};

TEST_F(ActionTest, ActionsEndExactlyWhereTheySay) {
    // make is a function, not a ready action, because each case needs two: one to run and one just
    // to read the duration from.
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<void(Node*)> check;
    };
    // Each case starts from the state set in the loop below: position (100, 100), scale 2, no
    // rotation, white, opaque, visible, content 20 x 20. So MoveBy {30, 40} ends at (130, 140),
    // ScaleBy 3 at 6 and TintBy -55 at a red of 200.
    const Case cases[] = {
        {"MoveTo",
         [] {
             return MoveTo::create(0.5f, {30, 40});
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(30, 40)); }},
        {"MoveBy",
         [] {
             return MoveBy::create(0.5f, {30, 40});
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(130, 140)); }},
        {"JumpBy negative",
         [] {
             return JumpBy::create(0.3f, {0, 0}, -10, 1);
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 100)); }},
        {"JumpTo",
         [] {
             return JumpTo::create(0.3f, {5, 6}, 50, 2);
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(5, 6)); }},
        {"ScaleTo xy", [] { return ScaleTo::create(0.2f, 0.8f, 1.2f); },
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 0.8f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 1.2f);
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.2f, 3); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleY(), 6); }},
        {"RotateTo the short way", [] { return RotateTo::create(0.2f, -10); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), -10, 1e-3); }},
        {"RotateBy 720", [] { return RotateBy::create(1, 720); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 720, 1e-3); }},
        {"RotateTo3D",
         [] {
             return RotateTo3D::create(0.2f, {10, 0, 0});
         },
         [](Node* n) {
             EXPECT_NEAR(n->getRotation3D().x, 10, 1e-4);
             // The box flattens with the tilt: 20 units of content times scale 2 is 40, and 40 *
             // cos(10 degrees) is about 39.39.
             EXPECT_NEAR(n->getBoundingBox().size.height, 40 * std::cos(10 * M_PI / 180), 1e-3);
         }},
        {"FadeOut", [] { return FadeOut::create(0.2f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(0.2f, 128); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {"TintTo", [] { return TintTo::create(0.2f, 10, 20, 30); },
         [](Node* n) {
             EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
         }},
        {"TintBy", [] { return TintBy::create(0.2f, -55, 0, 0); },
         [](Node* n) {
             EXPECT_EQ(n->getColor(), (Color3B{200, 255, 255}));
         }},
        {"Blink restores visibility", [] { return Blink::create(1, 1); },
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"Hide", [] { return Hide::create(); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Place",
         [] {
             return Place::create({1, 2});
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1, 2)); }},
        {"Spawn",
         [] {
             return Spawn::create(MoveBy::create(0.2f, {1, 0}), ScaleTo::create(0.4f, 0.5f));
         },
         [](Node* n) {
             EXPECT_EQ(n->getPosition(), Vec2(101, 100));
             EXPECT_FLOAT_EQ(n->getScale(), 0.5f);
         }},
        {"Repeat",
         [] {
             return Repeat::create(MoveBy::create(0.1f, {1, 0}), 3);
         },
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 103, 1e-4); }},
        {"EaseBackOut", [] { return EaseBackOut::create(ScaleTo::create(0.2f, 1.1f)); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 1.1f); }},
        {"EaseElasticOut",
         [] {
             return EaseElasticOut::create(MoveTo::create(0.4f, {0, 0}));
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one node, so what an earlier case changed is put back first. A new case
        // that alters some other property needs its reset added here.
        node()->setPosition(100, 100);
        node()->setScale(2);
        node()->setRotation(0);
        node()->setRotation3D({});
        node()->setOpacity(255);
        node()->setColor(Color3B::WHITE);
        node()->setVisible(true);
        node()->setContentSize({20, 20});
        node()->setAnchorPoint({0.5f, 0.5f});
        node()->runAction(c.make());
        // The duration in frames of 1/60 s, rounded up, plus one: 0.5 s gives 31. The extra frame
        // absorbs rounding and gives instant actions such as Hide the one update they need.
        frames(int(std::ceil(c.make()->getDuration() * 60)) + 1);
        EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
        c.check(node());
    }
}

// From 350 to 10 the short way is +20 degrees, so halfway shows 360, not 180. The end must be the
// angle asked for, 10, where plain adding would leave 370.
TEST_F(ActionTest, RotateToTurnsTheShortWayAndEndsOnTheAngle) {
    node()->setRotation(350);
    node()->runAction(RotateTo::create(1, 10));
    frames(30);
    EXPECT_NEAR(node()->getRotation(), 360, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(node()->getRotation(), 10);
}

TEST_F(ActionTest, RunActionChangesNothingUntilTheNextUpdate) {
    node()->setPosition(0, 0);
    node()->runAction(Place::create({5, 5}));
    EXPECT_EQ(node()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node()->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node()->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, DelayThenStepRunsOnTheFrameThatReachesTheDelay) {
    int calls = 0;
    node()->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }), nullptr));
    // 0.5 s is 30 frames, so after 29 the delay is still running, and the call comes in the 30th,
    // not one frame later.
    frames(29);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
    frames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, InstantStepsRunTogetherAndLeftoverTimeCarriesOn) {
    std::vector<std::string> log;
    node()->setPosition(0, 0);
    node()->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { log.push_back("a"); }),
                                       Hide::create(), CallFunc::create([&] { log.push_back("b"); }),
                                       MoveBy::create(1.0f, {60, 0}),
                                       CallFunc::create([&] { log.push_back("c"); })));
    frames(6); // 0.1 s: both calls and the hide in one frame
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(node()->isVisible());
    EXPECT_NEAR(node()->getPositionX(), 0, 1e-3);
    frames(30);
    // The move covers one unit a frame, so x is 30 at 30 frames after the delay. A sequence that
    // lost a frame between steps would show 29.
    EXPECT_NEAR(node()->getPositionX(), 30, 1e-3);
    frames(30);
    EXPECT_NEAR(node()->getPositionX(), 60, 1e-3);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ActionTest, CallbackMayStopItsOwnNodesActions) {
    int after = 0;
    auto* n = node();
    n->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    n->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([n] { n->stopAllActions(); }),
                                  CallFunc::create([&] { ++after; }), nullptr));
    // This stop comes in the very first frame, from inside the update of the node's own actions.
    // It ends the endless move and also the sequence before it, whose 0.05 s delay needs three
    // frames, so neither of that sequence's callbacks runs.
    n->runAction(Sequence::create(CallFunc::create([n] { n->stopAllActions(); }), nullptr));
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    frames(10);
    EXPECT_EQ(after, 0);
}

TEST_F(ActionTest, MovesStackWithEachOtherAndWithSetPosition) {
    auto* n = node();
    n->setPosition(0, 0);
    n->runAction(MoveBy::create(1, {60, 0}));
    n->runAction(MoveTo::create(1, {0, 60}));
    frames(30);
    // This works only if moves add their share to the current position instead of writing an
    // absolute one: x is 30 from MoveBy, 100 from the nudge and 30 more, so 160. MoveTo does not
    // pull x back to 0, as its own distance in x was 0.
    n->setPositionX(n->getPositionX() + 100); // a steering nudge during the moves
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 160, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 60, 1e-3);
}

TEST_F(ActionTest, StopByTagAndCountsAndPause) {
    auto* n = node();
    for (int tag : {1, 2, 2}) {
        auto* a = RepeatForever::create(RotateBy::create(1, 90));
        a->setTag(tag);
        n->runAction(a);
    }
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
    EXPECT_NE(n->getActionByTag(2), nullptr);
    n->stopActionByTag(2);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    n->stopAllActionsByTag(2);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(n->getActionByTag(2), nullptr);
    frames(60);
    // Only the action tagged 1 is left, so one second turns the node 90 degrees. The second spent
    // paused is not made up after resume, so the last 60 frames bring the total to 180, not 270.
    EXPECT_NEAR(n->getRotation(), 90, 1e-3);
    n->pause();
    frames(60);
    EXPECT_NEAR(n->getRotation(), 90, 1e-3);
    n->resume();
    frames(60);
    EXPECT_NEAR(n->getRotation(), 180, 1e-3);
}

TEST_F(ActionTest, ActionKeepsItsTargetAliveUntilItEnds) {
    auto* loose = Node::create();
    loose->resume();
    bool ran = false;
    loose->runAction(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ran = true; }), nullptr));
    frames(10); // the pool drained after the first frame; the action still holds the node
    EXPECT_TRUE(ran);
}

TEST_F(ActionTest, BlinkHidesTheFirstHalfAndShowsTheSecond) {
    auto* n = node();
    n->runAction(Blink::create(1, 1));
    frames(20);
    EXPECT_FALSE(n->isVisible());
    frames(20);
    EXPECT_TRUE(n->isVisible());
    // The first blink still has 20 frames to go here. The second ends last, so the hidden state
    // set before it must be the one that remains; frame 61 is a spare for rounding.
    n->setVisible(false);
    n->runAction(Blink::create(1, 1));
    frames(61);
    EXPECT_FALSE(n->isVisible()); // its own visibility is back
}

TEST_F(ActionTest, AnimateShowsFramesByDelayAndCanRestoreTheOriginal) {
    Scene* scene = runningScene();
    auto* s = Sprite::create();
    scene->addChild(s);
    auto* anim = Animation::create({"a.png", "b.png", "c.png"}, 0.16f);
    anim->setRestoreOriginalFrame(true);
    s->runAction(Animate::create(anim));
    auto shown = [s] { return s->getTexture() ? s->getTexture()->name() : std::string(); };
    // At 0.16 s a picture lasts 9.6 frames: frame 1 shows a, frame 11 (0.183 s) b and frame 21
    // (0.35 s) c. By frame 31 (0.517 s) the whole 0.48 s are over.
    frames(1);
    EXPECT_NE(shown().find("a.png"), std::string::npos);
    frames(10);
    EXPECT_NE(shown().find("b.png"), std::string::npos);
    frames(10);
    EXPECT_NE(shown().find("c.png"), std::string::npos);
    frames(10);
    EXPECT_EQ(s->getTexture(), nullptr); // the empty sprite it started as
}

// A minimal node for the progress actions: they set and read it through PercentTarget, while Node
// gives it a place in the scene and runAction.
class Bar : public Node, public PercentTarget {
  public:
    static Bar* create() {
        auto* b = new Bar();
        b->autorelease();
        return b;
    }
    void setPercentage(float p) override { percent = p; }
    float getPercentage() const override { return percent; }
    float percent = 0;
};

TEST_F(ActionTest, ProgressActionsDriveAPercentTarget) {
    Scene* scene = runningScene();
    auto* bar = Bar::create();
    scene->addChild(bar);
    // ProgressTo starts from the bar's current 0, so 60 of its 120 frames give 50. ProgressFromTo
    // then goes from 100 to 0 in 90 frames.
    bar->runAction(Sequence::create(ProgressTo::create(2.0f, 100), ProgressFromTo::create(1.5f, 100, 0)));
    frames(60);
    EXPECT_NEAR(bar->percent, 50, 1e-3);
    frames(60);
    EXPECT_NEAR(bar->percent, 100, 1e-3);
    frames(90);
    EXPECT_NEAR(bar->percent, 0, 1e-3);
}

} // namespace
