// Buttons, scroll views and page views driven through the engine's real touch path.
#include "engine/button.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/layout.h"
#include "engine/page_view.h"
#include "engine/progress_timer.h"
#include "engine/scroll_view.h"
#include "engine/texture.h"
#include "frame_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine;
using TT = TouchEventType;

Texture* solid(int w, int h) {
    Texture* t = Texture::createBlank(w, h, "solid");
    for (int i = 0; i < t->height() * t->stride() / 4; ++i)
        t->pixels()[i] = 0xff808080u;
    return t;
}

class WidgetsTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runningScene();
    }
    // Design points in, view pixels (top-left origin, the default 768 x 1024 view) to the dispatcher.
    void touch(TouchPhase phase, Vec2 p) {
        director().eventDispatcher().dispatchTouch(phase, 0, {p.x, 1024 - p.y});
    }
    // A drag of `frames` moves, one per frame, as the replay runner does.
    void drag(Vec2 from, Vec2 to, int steps) {
        touch(TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            touch(TouchPhase::Moved, from + (to - from) * (float(i) / steps));
            frames(1);
        }
        touch(TouchPhase::Ended, to);
    }
    Button* button(Node* parent, Vec2 at, std::vector<TT>& log) {
        Button* b = Button::create();
        b->loadTextureNormal(""); // no image: give it a size by hand
        b->setContentSize({100, 60});
        b->setPosition(at);
        b->addTouchEventListener([&log](Ref*, TT t) { log.push_back(t); });
        parent->addChild(b);
        frames(1);
        return b;
    }
    Scene* scene = nullptr;
};

TEST_F(WidgetsTest, ButtonTapEndsAndDragOffCancels) {
    std::vector<TT> log;
    button(scene, {200, 200}, log);
    touch(TouchPhase::Began, {200, 200});
    touch(TouchPhase::Ended, {210, 190});
    EXPECT_EQ(log, (std::vector<TT>{TT::BEGAN, TT::ENDED}));
    log.clear();
    drag({200, 200}, {400, 200}, 5);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), TT::BEGAN);
    EXPECT_EQ(log.back(), TT::CANCELED);
    EXPECT_EQ(std::count(log.begin(), log.end(), TT::ENDED), 0);
}

TEST_F(WidgetsTest, HiddenDisabledOrUntouchableButtonsHearNothing) {
    struct Case {
        const char* name;
        void (*spoil)(Node* holder, Button* b);
    };
    const Case cases[] = {
        {"invisible ancestor", [](Node* holder, Button*) { holder->setVisible(false); }},
        {"invisible itself", [](Node*, Button* b) { b->setVisible(false); }},
        {"disabled", [](Node*, Button* b) { b->setEnabled(false); }},
        {"touch disabled", [](Node*, Button* b) { b->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TT> log;
        Node* holder = Node::create();
        scene->addChild(holder);
        Button* b = button(holder, {300, 300}, log);
        c.spoil(holder, b);
        touch(TouchPhase::Began, {300, 300});
        touch(TouchPhase::Ended, {300, 300});
        EXPECT_TRUE(log.empty());
        holder->removeFromParent();
    }
}

class ScrollTest : public WidgetsTest {
  protected:
    ScrollView* vertical() {
        ScrollView* sv = ScrollView::create();
        sv->setDirection(ScrollView::Direction::VERTICAL);
        sv->setContentSize({400, 500});
        sv->setInnerContainerSize({400, 1500});
        sv->setBounceEnabled(true);
        sv->setPosition(100, 100);
        sv->addEventListener([this](Ref*, ScrollView::EventType e) { events.push_back(e); });
        scene->addChild(sv);
        frames(1);
        return sv;
    }
    bool saw(ScrollView::EventType e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }
    std::vector<ScrollView::EventType> events;
};

TEST_F(ScrollTest, StartsAtTheTopAndReportsPercentages) {
    ScrollView* sv = vertical();
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -1000);
    EXPECT_FLOAT_EQ(sv->getScrolledPercentVertical(), 0);
    sv->jumpToBottom();
    EXPECT_FLOAT_EQ(sv->getScrolledPercentVertical(), 100);
    EXPECT_TRUE(saw(ScrollView::EventType::SCROLLING));
    EXPECT_TRUE(saw(ScrollView::EventType::SCROLL_TO_BOTTOM));
    sv->setInnerContainerSize({400, 100}); // clamped to the view: nothing to scroll, no division by zero
    EXPECT_EQ(sv->getInnerContainerSize(), Size(400, 500));
    EXPECT_FLOAT_EQ(sv->getScrolledPercentVertical(), 0);
}

TEST_F(ScrollTest, FlickKeepsMovingAndSettlesInsideTheBounds) {
    ScrollView* sv = vertical();
    float before = sv->getInnerContainerPosition().y;
    drag({300, 200}, {300, 450}, 5); // content follows the finger up: towards the bottom of the list
    float released = sv->getInnerContainerPosition().y;
    EXPECT_GT(released, before);
    frames(300);
    float settled = sv->getInnerContainerPosition().y;
    EXPECT_GT(settled, released); // inertia carried it on
    EXPECT_GE(settled, -1000);
    EXPECT_LE(settled, 0);
    EXPECT_FALSE(sv->isScrolling());
    EXPECT_EQ(events.back(), ScrollView::EventType::SCROLLING_ENDED);
}

TEST_F(ScrollTest, DragPastTheEdgeBouncesBackExactly) {
    ScrollView* sv = vertical();
    drag({300, 400}, {300, 200}, 10); // pulls the top of the content down past the top edge
    EXPECT_LT(sv->getInnerContainerPosition().y, -1000);
    EXPECT_LT(sv->getScrolledPercentVertical(), 0);
    frames(240);
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -1000);
    EXPECT_TRUE(saw(ScrollView::EventType::BOUNCE_TOP));
}

TEST_F(ScrollTest, AutoScrollRunsOnTheGameClockAndANewOneReplacesIt) {
    ScrollView* sv = vertical();
    sv->scrollToBottom(1.0f, false);
    frames(30);
    EXPECT_NEAR(sv->getScrolledPercentVertical(), 50, 2);
    sv->scrollToTop(0.5f, true); // takes over from the first
    frames(31);
    EXPECT_FLOAT_EQ(sv->getScrolledPercentVertical(), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), ScrollView::EventType::AUTOSCROLL_ENDED), 1);
    frames(60);
    EXPECT_FLOAT_EQ(sv->getScrolledPercentVertical(), 0);
}

TEST_F(ScrollTest, DragStartingOnAChildButtonCancelsItAndScrolls) {
    ScrollView* sv = vertical();
    std::vector<TT> log;
    button(sv, {200, 1250}, log); // inner space: near the top of the content, visible at the start
    float before = sv->getInnerContainerPosition().y;
    // In world space the button is at (100 + 200, 100 - 1000 + 1250) = (300, 350).
    drag({300, 350}, {300, 300}, 5);
    EXPECT_EQ(log.front(), TT::BEGAN);
    EXPECT_EQ(log.back(), TT::CANCELED);
    EXPECT_EQ(std::count(log.begin(), log.end(), TT::ENDED), 0);
    EXPECT_NE(sv->getInnerContainerPosition().y, before);
    // A small wobble stays a tap.
    frames(300);
    log.clear();
    Vec2 at = sv->getInnerContainer()->getChildren().back()->convertToWorldSpace({50, 30});
    touch(TouchPhase::Began, at);
    touch(TouchPhase::Moved, at + Vec2(0, 4));
    touch(TouchPhase::Ended, at + Vec2(0, 4));
    EXPECT_EQ(log.back(), TT::ENDED);
}

TEST_F(ScrollTest, ChildScrolledOutOfTheViewIsNotHit) {
    ScrollView* sv = vertical();
    std::vector<TT> log;
    button(sv, {200, 200}, log);              // inner y 200 is world y -700 at the start: far below the view
    sv->setInnerContainerPosition({0, -200}); // the button now spans world y 70..130; the view starts at 100
    Vec2 at = sv->getInnerContainer()->getChildren().back()->convertToWorldSpace({50, 5});
    ASSERT_LT(at.y, 100); // the lower part of the button lies under the view's bottom edge
    touch(TouchPhase::Began, at);
    touch(TouchPhase::Ended, at);
    EXPECT_TRUE(log.empty());
}

TEST_F(WidgetsTest, PageViewSwipeTurnsAndSnapsToAPage) {
    PageView* pv = PageView::create();
    pv->setContentSize({600, 200});
    pv->setPosition(84, 100);
    scene->addChild(pv); // before any frame runs: the pool would free it
    std::vector<TT> log;
    for (int i = 0; i < 3; ++i) {
        Layout* page = Layout::create();
        pv->addPage(page);
        if (i == 0) button(page, {300, 100}, log);
    }
    int turns = 0;
    pv->addEventListener([&turns](Ref*, PageView::EventType) { ++turns; });
    frames(1);
    ASSERT_EQ(pv->getPageCount(), 3u);
    drag({384, 200}, {144, 200}, 12); // 240 points to the left, starting on page 1's button
    EXPECT_EQ(log.back(), TT::CANCELED);
    frames(60);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -600);
    EXPECT_EQ(turns, 1);
    drag({384, 200}, {404, 200}, 4); // a short nudge snaps back
    frames(60);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -600);
    drag({200, 200}, {700, 200}, 10); // past the first page and beyond: bounces to page 0
    frames(60);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, 0);
}

TEST_F(WidgetsTest, ProgressBarFromTheLeftShowsItsShare) {
    Sprite* s = Sprite::createWithTexture(solid(200, 20));
    ProgressTimer* bar = ProgressTimer::create(s);
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(25);
    EXPECT_EQ(bar->visibleRect(), Rect(0, 0, 50, 20));
    bar->setPercentage(140);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    bar->setMidpoint({1, 0});
    bar->setPercentage(50);
    EXPECT_EQ(bar->visibleRect(), Rect(100, 0, 100, 20)); // from the right edge
}

} // namespace
