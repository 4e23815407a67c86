/*
 * Sends synthetic touches and key events through the director's dispatcher and checks which
 * listeners hear them and in what order. Most touch tests build boxes whose callbacks append to
 * one shared log, then compare that log with the expected sequence of strings. Points are given in
 * design units and turned into view pixels before dispatch, so the view's scaling is exercised as
 * well. The later tests cover a repeated Began, changes to the tree during delivery, the back key,
 * and listeners that go away with their nodes.
 */
#include "engine/director.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "frame_helpers.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

// A node that records its touches into a shared log and claims those inside its bounding box.
struct Box {
    Node* node;
    EventListenerTouchOneByOne* listener;
};

class EventsTest : public EngineTest {
  protected:
    // The base reset comes first because it replaces the director that the view and scene are then
    // attached to. The 768 x 1024 design is stretched to fill 1080 x 1920, by 1.40625 across and
    // 1.875 up.
    void SetUp() override {
        EngineTest::SetUp();
        auto* view = new View("test", {1080, 1920});
        view->setDesignResolutionSize(768, 1024);
        director().setView(view);
        scene = runningScene();
    }
    // The rectangle is in the parent's space. The listener is tied to the node, so z and the place
    // in the tree decide when it is asked. The callbacks copy name and n because they run long
    // after this call has returned.
    Box box(Node* parent, const std::string& name, Rect r, bool swallow, int z = 0) {
        auto* n = Node::create();
        n->setPosition(r.origin);
        n->setContentSize(r.size);
        parent->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, n, name](Touch* t, Event*) {
            // The bounding box is expressed in the parent's space, so the touch has to be
            // converted into that same space, not into the node's own.
            Vec2 p = n->getParent()->convertToNodeSpace(t->getLocation());
            bool hit = n->getBoundingBox().containsPoint(p);
            log.push_back(name + (hit ? " claims" : " passes"));
            return hit;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        director().eventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
        return {n, l};
    }
    // Design points to view pixels of the 1080 x 1920 frame, as the replay runner does.
    void touch(TouchPhase phase, Vec2 design) {
        director().eventDispatcher().dispatchTouch(phase, 0, director().getView()->convertToView(design));
    }
    void tap(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventsTest, TopMostFirstClaimersHearTheRestAndSwallowingStopsTheBegan) {
    auto* layer = Layer::create();
    scene->addChild(layer);
    box(layer, "layer", {0, 0, 768, 1024}, false);
    box(layer, "panel", {0, 900, 768, 124}, false, 200);
    box(layer, "button", {100, 950, 50, 50}, true, 300);
    auto parked = box(layer, "parked", {0, 0, 200, 200}, true, 400);
    parked.node->setPosition(10000, 10000);

    // Parked has the highest z and is asked first, but it was moved away and passes. The button
    // covers x 100 to 150 and y 950 to 1000, so it claims and swallows: panel and layer never see
    // the Began, and so get no Ended either.
    tap({120, 960});
    EXPECT_EQ(log, (std::vector<std::string>{"parked passes", "button claims", "button ended"}));
    log.clear();
    // x 400 misses the button, while y 950 lies in the panel's 900 to 1024. Neither panel nor
    // layer swallows, so both claim and both hear the Ended, in the same order.
    tap({400, 950});
    EXPECT_EQ(log, (std::vector<std::string>{"parked passes", "button passes", "panel claims", "layer claims",
                                             "panel ended", "layer ended"}));
}

TEST_F(EventsTest, GlobalZAndTreeOrderDecideWhoHearsFirst) {
    auto* layer = Layer::create();
    scene->addChild(layer);
    auto a = box(layer, "a", {0, 0, 768, 1024}, false);
    box(a.node, "child of a", {0, 0, 768, 1024}, false);
    box(layer, "b", {0, 0, 768, 1024}, false);
    auto low = box(layer, "behind", {0, 0, 768, 1024}, false, -1);
    auto high = box(layer, "basket", {0, 0, 768, 1024}, false, -5);
    high.node->setGlobalZOrder(1);
    (void)low;
    touch(TouchPhase::Began, {10, 10});
    // Basket has the lowest local z, -5, but its global z of 1 beats the others' 0. Next come b,
    // added after a at the same z, then a's child ahead of a itself, and last the box at z -1.
    EXPECT_EQ(log, (std::vector<std::string>{"basket claims", "b claims", "child of a claims", "a claims",
                                             "behind claims"}));
}

TEST_F(EventsTest, TouchLocationsArriveInDesignPointsAndKeepThePreviousOne) {
    std::vector<Vec2> seen;
    auto* n = Node::create();
    scene->addChild(n);
    auto* l = EventListenerTouchOneByOne::create();
    // The comma expression records the location and still returns true, which claims the touch so
    // that the Moved is delivered.
    l->onTouchBegan = [&](Touch* t, Event*) { return seen.push_back(t->getLocation()), true; };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t->getPreviousLocation()); };
    director().eventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    director().eventDispatcher().dispatchTouch(TouchPhase::Began, 0, {540, 960});
    director().eventDispatcher().dispatchTouch(TouchPhase::Began, 1, {0, 0}); // a second finger: ignored
    director().eventDispatcher().dispatchTouch(TouchPhase::Moved, 0, {0, 0});
    // One entry comes from the Began and one from the Moved; had the second finger been delivered,
    // there would be three.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].x, 384, 1e-3);
    EXPECT_NEAR(seen[0].y, 512, 1e-3);
    EXPECT_EQ(seen[1], seen[0]);
}

TEST_F(EventsTest, AFingerThatBeginsAgainCancelsItsLostTouchFirst) {
    auto b = box(scene, "b", {0, 0, 768, 1024}, false);
    b.listener->onTouchCancelled = [this](Touch*, Event*) { log.push_back("b cancelled"); };
    touch(TouchPhase::Began, {10, 10});
    // No Ended came for the first touch, so the dispatcher must close it with a cancel before it
    // offers the new one.
    touch(TouchPhase::Began, {20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"b claims", "b cancelled", "b claims"}));
}

TEST_F(EventsTest, ListenersAddedOrRemovedDuringDeliveryAreSafe) {
    auto* layer = Layer::create();
    scene->addChild(layer);
    auto top = box(layer, "top", {0, 0, 768, 1024}, false, 2);
    auto doomed = box(layer, "doomed", {0, 0, 768, 1024}, false, 1);
    // Replaces the logging callback from box() but leaves its onTouchEnded in place. It changes
    // the tree while the dispatcher is still working through this same touch.
    top.listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top claims");
        doomed.node->removeFromParent(); // cleanup removes its listener, then the node goes
        box(layer, "late", {0, 0, 768, 1024}, false, 3);
        return true;
    };
    tap({10, 10});
    // Doomed was next in line yet hears nothing once removed, and late has to wait for the next
    // Began even though its z of 3 is above top's 2.
    EXPECT_EQ(log, (std::vector<std::string>{"top claims", "top ended"}));
    log.clear();
    touch(TouchPhase::Began, {10, 10});
    EXPECT_EQ(log.front(), "late claims");
}

TEST_F(EventsTest, BackKeyReachesEnabledKeyboardListenersOfRunningNodes) {
    int heard = 0, paused = 0, disabled = 0;
    auto add = [&](int& counter) {
        auto* n = Node::create();
        scene->addChild(n);
        auto* k = EventListenerKeyboard::create();
        // The reference binds to the test's own integer, so it stays valid after add returns. Only
        // releases are counted, so the press dispatched below adds nothing.
        k->onKeyReleased = [&counter](KeyCode c, Event*) { counter += c == KeyCode::Back; };
        director().eventDispatcher().addEventListenerWithSceneGraphPriority(k, n);
        return std::make_pair(n, k);
    };
    add(heard);
    add(paused).first->pause();
    add(disabled).second->setEnabled(false);
    director().eventDispatcher().dispatchKey(KeyCode::Back, true);
    director().eventDispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(disabled, 0);
}

TEST_F(EventsTest, DestroyedNodesTakeTheirListenersAlong) {
    // Comparing with a count taken beforehand keeps the test independent of listeners that already
    // exist.
    size_t before = director().eventDispatcher().listenerCount();
    {
        auto* n = Node::create();
        auto* l = EventListenerTouchOneByOne::create();
        director().eventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    }
    // The node was never given a parent, so only the autorelease pool holds it; running a frame
    // drains the pool, and the node's listener must go with it.
    frames(1);
    EXPECT_EQ(director().eventDispatcher().listenerCount(), before);
}

} // namespace
