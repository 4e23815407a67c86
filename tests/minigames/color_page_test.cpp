// Level 6, the colouring page, driven in process: the page and its layers, the pencil box and its
// hint, paint under the finger and only inside the paper, fast and slow strokes without gaps, the dab
// counts, the eraser, the stroke sounds, retry, the page arrows, the dabs released with the page, and
// a child hammering it; then the road to it through the game binary.
//
// [SECTION] Helpers: places on the page, the line recorder, the Colouring stage
// [SECTION] The page
// [SECTION] The pencil box and its hint
// [SECTION] Painting
// [SECTION] Eraser and the stroke sounds
// [SECTION] Retry and the arrows
// [SECTION] The dabs' lifetime and a child hammering the page
// [SECTION] Through the game binary
#include "kit_fixture.h"

#include "engine/random.h"
#include "engine/renderer.h"
#include "minigames/ColorPage.h"
#include "minigames/coin_panal.h"
#include "support/replay.h"

#include <cmath>
#include <functional>

namespace {

using engine::Vec2;

// Centres of the page's arrows and tools in screen points, where y runs upwards.
const Vec2 kRightArrow{596, 816}, kLeftArrow{169, 816}, kEraser{189, 205}, kRetry{580, 205};
// Pencil k's centre on screen while the box shows its left end: the box starts at x 241.
Vec2 pencilAt(int k) {
    // The box's corner is (241, 137). The first pencil's centre is (26, 75) inside it and each
    // next one is 67 further right, so pencil 3 is at (401, 212). Beyond pencil 4 the centre is no
    // longer inside the 294-point window; use pencil() there.
    return {241.0f + 26 + 67 * float(k - 1), 137 + 75};
}

// Also keeps the log lines, with a prefix, so that said() can look for them just as it does for
// sounds and events.
struct PageRecorder : kittest::LineRecorder {
    void log(const std::string& text) override { lines.push_back("log " + text); }
};

std::string textureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->name() : "";
}

// Counts the node itself and everything below it; the node must not be null.
size_t nodesUnder(const engine::Node* node) {
    size_t n = 1;
    for (const auto& child : node->getChildren())
        n += nodesUnder(child.get());
    return n;
}

// Opens pages and works them through real touches. The page number and the page-turn flag are
// globals that outlive a page, so SetUp and TearDown both put them back and no test depends on the
// one before.
class Colouring : public kittest::Stage {
  protected:
    void SetUp() override {
        Stage::SetUp();
        // Comes after the base SetUp so that this recorder is the one in use when the page opens;
        // the tests read their sounds and events from it.
        engine::setRecorder(&lines);
        whichcolorpage = 1;
        Scroll_Move = false;
    }
    void TearDown() override {
        whichcolorpage = 1;
        Scroll_Move = false;
        Stage::TearDown();
    }

    // Opens the level as the level table does and waits out the pencil-box hint.
    void open(double settle = 3.6) {
        // The page reads the globals while it is being built, so a test must set whichcolorpage
        // and Scroll_Move before calling open().
        engine::Director::instance().replaceScene(ColorPage::createScene());
        frames(1);
        ASSERT_NE(page(), nullptr);
        wait(settle);
    }
    // Looks the page up anew on each call, because retry and the arrows replace it. A pointer kept
    // from before such a tap may only be compared, not used. Null means the level is no longer
    // showing.
    ColorPage* page() const {
        auto* running = engine::Director::instance().getRunningScene();
        return running && !running->getChildren().empty()
                   ? dynamic_cast<ColorPage*>(running->getChildren().front().get())
                   : nullptr;
    }
    // Taps pencil k, first scrolling the box so that it shows (the window holds four and a bit).
    void pencil(int k) {
        engine::ScrollView* box = page()->pencilBox;
        const float x = 26 + 67 * float(k - 1);
        // Centres the pencil in the 294-point window, held to the scroll range of -510 to 0.
        // Pencil 6 lies at 361, giving -214; pencil 11 lies at 696, giving -549, which is held at
        // -510; pencil 1 gives 121, held at 0.
        box->setInnerContainerPosition({std::clamp(147 - x, 294.0f - 804, 0.0f), 0});
        // Asks the button where it is now, so the tap also hits when the box is scrolled or the
        // whole page is scaled.
        tap(page()->pencils[k]->convertToWorldSpace({26, 75}));
        frames(1);
    }
    // A finger down at `from`, then one move to each point, a frame apart, then lifted.
    void stroke(Vec2 from, const std::vector<Vec2>& points) {
        // The finger lifts at the last point it moved to, so lifting adds no distance. With no
        // points it is a plain touch at `from`.
        touch(engine::TouchPhase::Began, from);
        for (Vec2 p : points) {
            frames(1);
            touch(engine::TouchPhase::Moved, p);
        }
        touch(engine::TouchPhase::Ended, points.empty() ? from : points.back());
        frames(1);
    }
    // Splits the way into equal moves and ends exactly on `to`. From x 150 to 600 in 12 moves is
    // 37.5 points a move. The number of moves sets the finger's speed, as each takes one frame.
    void line(Vec2 from, Vec2 to, int moves) {
        std::vector<Vec2> points;
        for (int i = 1; i <= moves; ++i)
            points.push_back(from + (to - from) * (float(i) / float(moves)));
        stroke(from, points);
    }

    // The paint texture's premultiplied pixel under design point `at` (its origin is design (60, 60)).
    uint32_t paintAt(Vec2 at) const {
        engine::Texture* t = page()->paintTexture->getTexture();
        // Pixel rows run from the top down while design y runs up, hence the flip. With a texture
        // 904 high, design point (375, 500) is column 315, row 463.
        int x = int(std::floor(at.x - 60)), y = t->height() - 1 - int(std::floor(at.y - 60));
        // A point off the texture reads as transparent, the same as unpainted.
        if (x < 0 || y < 0 || x >= t->width() || y >= t->height()) return 0;
        // The stride is in bytes and a pixel takes four, so it is divided to step by whole rows.
        return t->pixels()[size_t(y) * size_t(t->stride() / 4) + size_t(x)];
    }
    static uint8_t alphaOf(uint32_t argb) { return uint8_t(argb >> 24); }
    // The pixels are premultiplied, so this is the pencil's true colour only where alpha is 255.
    // Check alphaOf() first.
    static engine::Color3B colourOf(uint32_t argb) {
        return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)};
    }
    double coverage() const { return page()->paintTexture->coverage(); }

    // The frame as the player sees it.
    std::unique_ptr<engine::Renderer> render() const {
        // Draws the running scene into a renderer of its own, so a test can hold a frame from
        // before a stroke and compare it with one from after.
        auto r = std::make_unique<engine::Renderer>();
        r->renderScene(engine::Director::instance().getRunningScene());
        return r;
    }
    static uint32_t pixel(const engine::Renderer& r, Vec2 at) {
        // Flips y for the 1024-point-high screen, as paintAt() does for the texture. The point
        // must lie on the screen.
        return r.pixels()[size_t(1024 - 1 - int(at.y)) * size_t(r.stride() / 4) + size_t(at.x)];
    }

    size_t said(const std::string& line) const {
        return size_t(std::count(lines.lines.begin(), lines.lines.end(), line));
    }
    // Pairs each line with the stamp at the same index, so the test must have filled `stamps` to
    // the length of the lines before calling this.
    std::vector<double> soundTimes(const std::string& file) {
        std::vector<double> times;
        for (size_t i = 0; i < lines.lines.size(); ++i)
            if (lines.lines[i] == "sound " + file) times.push_back(stamps[i]);
        return times;
    }

    PageRecorder lines;
    // The game time at which the line of the same index was recorded. Only the pacing test fills
    // it.
    std::vector<double> stamps;
};

// [SECTION] The page

TEST_F(Colouring, BuildsThePageLayersInTheirOrderWithThePanelAndAnalytics) {
    open(0);
    ColorPage* p = page();
    EXPECT_EQ(Coin_ColorPage->getParent(), p);
    EXPECT_EQ(Coin_ColorPage->getLocalZOrder(), 40);
    EXPECT_EQ(exitName, "ColorPageViewExit");
    EXPECT_EQ(said("screen ColorPageView"), 1u);
    EXPECT_EQ(said("event ColorPageViewStart"), 1u);

    EXPECT_EQ(textureOf(p->pageShadow), "color_page_1_use_3.png");
    EXPECT_EQ(textureOf(p->pageMask), "color_page_1_use_2.png");
    EXPECT_EQ(p->pageMask->getParent(), p);
    EXPECT_EQ(p->pageMask->getLocalZOrder(), -1);
    // The mask is both a child of the page and the stencil of the clip around the paint, which is
    // what holds the paint to the paper.
    EXPECT_EQ(p->paintClip->getStencil(), p->pageMask);
    EXPECT_FLOAT_EQ(p->paintClip->getAlphaThreshold(), 0.2f);
    EXPECT_EQ(p->paintTexture->getParent(), p->paintClip);
    EXPECT_EQ(p->paintTexture->getLocalZOrder(), 10);
    // Centred here at 648 by 904, the texture's lower left corner is (384 - 324, 512 - 452), the
    // (60, 60) that paintAt() takes off.
    EXPECT_EQ(p->paintTexture->getPosition(), Vec2(384, 512));
    EXPECT_EQ(p->paintTexture->getContentSize(), engine::Size(648, 904));
    EXPECT_EQ(p->lineArt->getLocalZOrder(), 21);
    EXPECT_FALSE(p->fingerProbe->isVisible());

    // Draw order: paint over the paper, the phone and the tools over the paint, the outlines on top.
    std::vector<std::string> order;
    // The clip node has no picture of its own, so it goes in by name. The coin panel is left out,
    // as its place was checked above.
    for (const auto& child : p->getChildren())
        if (child.get() != Coin_ColorPage)
            order.push_back(child.get() == p->paintClip ? "paint" : textureOf(child.get()));
    const std::vector<std::string> expected = {"color_page_1_use_2.png",
                                               "chat_view_bg.png",
                                               "color_page_1_use_3.png",
                                               "color_page_1_use_2.png",
                                               "paint",
                                               "phone.png",
                                               "",
                                               "CloseNormal.png",
                                               "CV_left_btn.png",
                                               "CV_rigth_btn.png",
                                               "CV_eraser.png",
                                               "CV_retry.png",
                                               "color_page_1_use_1.png"};
    EXPECT_EQ(order, expected);
}

TEST_F(Colouring, EveryPageHasItsThreeLayersOnThePageCanvasAndItsArrowsDimmedAtTheEnds) {
    struct Case {
        int page;
        uint8_t left, right;
    };
    // Takes both ends, their neighbours and a page from the middle. An arrow with nowhere to go is
    // dimmed to 150, while the others stay at 255.
    for (Case c :
         {Case{1, 150, 255}, Case{2, 255, 255}, Case{5, 255, 255}, Case{9, 255, 255}, Case{10, 255, 150}}) {
        whichcolorpage = c.page;
        open(0);
        ColorPage* p = page();
        const std::string prefix = "color_page_" + std::to_string(c.page) + "_use_";
        EXPECT_EQ(textureOf(p->lineArt), prefix + "1.png");
        EXPECT_EQ(textureOf(p->pageMask), prefix + "2.png");
        EXPECT_EQ(textureOf(p->pageShadow), prefix + "3.png");
        for (engine::Sprite* layer : {p->lineArt, p->pageMask, p->pageShadow}) {
            // All three layers have the size of the paint texture, so paint, mask and outlines
            // line up without any offset.
            EXPECT_EQ(layer->getContentSize(), engine::Size(648, 904)) << textureOf(layer);
            EXPECT_FALSE(layer->getTexture()->isPlaceholder()) << textureOf(layer);
        }
        EXPECT_EQ(p->leftArrow->getOpacity(), c.left) << "page " << c.page;
        EXPECT_EQ(p->rightArrow->getOpacity(), c.right) << "page " << c.page;
    }
}

// [SECTION] The pencil box and its hint

TEST_F(Colouring, PencilsStandEdgeToEdgeWithFifteenPointGapsAtTheBottomOfTheBox) {
    open(0);
    ColorPage* p = page();
    EXPECT_EQ(p->pencilBox->getPosition(), Vec2(241, 137));
    EXPECT_EQ(p->pencilBox->getContentSize(), engine::Size(294, 165));
    // 804 is twelve steps of 67. Less the window of 294 it leaves 510 to scroll, the range that
    // pencil() keeps to.
    EXPECT_FLOAT_EQ(p->pencilBox->getInnerContainerSize().width, 804);
    for (int k = 1; k <= ColorPage::kPencils; ++k) {
        // The pencils count from 1, and the tag equals the index; the tag is what a tap turns into
        // the chosen colour.
        EXPECT_EQ(p->pencils[k]->getTag(), k);
        EXPECT_EQ(p->pencils[k]->getPosition(), Vec2(26.0f + 67 * float(k - 1), 75)) << "pencil " << k;
    }
}

TEST_F(Colouring, FirstVisitScrollsTheBoxRightAndBackWithSparklesThenLetsItScroll) {
    open(0);
    ColorPage* p = page();
    EXPECT_FALSE(p->pencilBox->isTouchEnabled());
    EXPECT_EQ(p->pencilBox->getScrollBarOpacity(), 0);
    EXPECT_EQ(said("sound magical_sound_1.mp3"), 1u);
    // The readings come at 1.45, 1.55, 1.95 and 3.95 s after opening. They bracket the turn
    // between 1.45 and 1.55 s, so a change to the hint's timing has to be carried over here.
    wait(1.45);
    EXPECT_GT(p->pencilBox->getScrolledPercentHorizontal(), 30) << "on its way right";
    EXPECT_EQ(said("sound magical_sound_1.mp3"), 1u);
    wait(0.1);
    EXPECT_EQ(said("sound magical_sound_1.mp3"), 2u) << "the second sparkle comes with the way back";
    EXPECT_FALSE(p->pencilBox->isTouchEnabled());
    wait(0.4);
    // The box can be scrolled again while it is still on its way back; only two seconds later is
    // it checked to be at its left end.
    EXPECT_TRUE(p->pencilBox->isTouchEnabled());
    wait(2);
    EXPECT_NEAR(p->pencilBox->getScrolledPercentHorizontal(), 0, 0.5);
}

TEST_F(Colouring, PencilsAnswerWhileTheHintStillHoldsTheBox) {
    open(0);
    wait(0.2); // the box has not started moving yet
    // Shows that the pencils take taps by themselves: the box's own touch is still off when the
    // fourth one is chosen.
    pencil(4);
    EXPECT_TRUE(page()->pencilMode);
    EXPECT_EQ(page()->selectedColour, 4);
    EXPECT_FALSE(page()->pencilBox->isTouchEnabled());
}

TEST_F(Colouring, AfterAPageTurnVisitsSkipTheHintAndShowTheScrollBar) {
    // The state an arrow leaves behind after turning the page, set by hand here. The box must then
    // be free at once, without any wait.
    Scroll_Move = true;
    whichcolorpage = 4;
    open(0);
    EXPECT_TRUE(page()->pencilBox->isTouchEnabled());
    EXPECT_GT(page()->pencilBox->getScrollBarOpacity(), 0);
    EXPECT_EQ(said("sound magical_sound_1.mp3"), 0u);
    EXPECT_EQ(textureOf(page()->lineArt), "color_page_4_use_1.png");
}

TEST_F(Colouring, ChoosingAPencilLogsItsTagAndSparklesAndOnlyOnRelease) {
    open();
    // pencilAt() holds here because open() has waited until the box is back at its left end.
    touch(engine::TouchPhase::Began, pencilAt(3));
    EXPECT_FALSE(page()->pencilMode);
    touch(engine::TouchPhase::Ended, pencilAt(3));
    EXPECT_TRUE(page()->pencilMode);
    EXPECT_FALSE(page()->eraserMode);
    EXPECT_EQ(page()->selectedColour, 3);
    EXPECT_EQ(said("log tag_value 3"), 1u);
    EXPECT_EQ(said("sound starTouch.mp3"), 1u);
}

// [SECTION] Painting

TEST_F(Colouring, MovingBeforeChoosingAToolPaintsNothing) {
    open();
    // This line crosses the paper, so it is the missing tool and not the place that keeps it
    // blank.
    line({150, 400}, {600, 700}, 10);
    EXPECT_EQ(coverage(), 0);
    EXPECT_EQ(said("sound paint_sound.mp3"), 0u);
    EXPECT_TRUE(page()->brushDabs.empty());
}

TEST_F(Colouring, PaintLandsUnderTheFingerInThePencilsColour) {
    open();
    for (int k : {1, 6, 11}) {
        pencil(k);
        // Gives rows at 430, 580 and 730, far enough apart that no stroke touches another's
        // samples.
        const float y = 400 + 30 * float(k);
        line({150, y}, {600, y}, 12);
        const uint32_t under = paintAt({375, y});
        EXPECT_EQ(alphaOf(under), 255) << "pencil " << k;
        EXPECT_EQ(colourOf(under), page()->palette[k]) << "pencil " << k;
        // The brush reaches about 16 points to each side of its line, so 20 points away must still
        // be clear.
        EXPECT_EQ(alphaOf(paintAt({375, y + 20})), 0) << "the brush is about 32 points wide";
    }
}

TEST_F(Colouring, OnTheScreenPaintShowsUnderTheFingerAlsoWhenTheBannerShrinksTheLayer) {
    for (float scaleY : {1.0f, 0.9f}) {
        open();
        // Anchored at the middle of the bottom edge, so the shrunken layer stays on the bottom of
        // the screen and the free strip appears at the top.
        page()->setAnchorPoint({0.5f, 0});
        page()->setScaleY(scaleY);
        const auto before = render();
        pencil(11);
        // The strip of paper right of the picture, on screen.
        line({664, 400}, {664, 450}, 5);
        const auto after = render();
        const engine::Color3B c = page()->palette[11];
        // The expected pixel is the pencil's colour, fully opaque, packed as alpha, red, green,
        // blue from the top byte down.
        EXPECT_EQ(pixel(*after, {664, 420}), 0xff000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b)
            << "scale " << scaleY;
        // The stroke ends at y 450. 458 is 8 points on, within the brush's reach of about 16; 475
        // is 25 points on and outside it. If touches were not converted for the scale, the paint
        // would miss these places.
        EXPECT_NE(pixel(*after, {664, 458}), pixel(*before, {664, 458}))
            << "within the brush, scale " << scaleY;
        EXPECT_EQ(pixel(*after, {664, 475}), pixel(*before, {664, 475}))
            << "past the brush, scale " << scaleY;
    }
}

TEST_F(Colouring, DabsLieOnePointApartFromTheFingerBackToThePreviousPoint) {
    struct Case {
        float move;
        size_t dabs;
    };
    // A move must be longer than one point to leave dabs and then leaves one for each whole point:
    // 40.5 gives 40 and 2 gives 2, but exactly 1 gives none.
    for (Case c : {Case{40, 40}, Case{40.5f, 40}, Case{1, 0}, Case{0.5f, 0}, Case{2, 2}}) {
        open();
        pencil(2);
        const Vec2 from{300, 500}, to{300 + c.move, 500};
        stroke(from, {to});
        ASSERT_EQ(page()->brushDabs.size(), c.dabs) << "a move of " << c.move;
        for (size_t i = 0; i < c.dabs; ++i) {
            // Dabs are placed within the paint texture, so its corner is added to get screen
            // points. The first lies under the finger and the rest run back: for a move to 340
            // they are at 340, 339 and so on down to 301.
            const Vec2 at = page()->brushDabs[i]->getPosition() + Vec2(60, 60);
            EXPECT_NEAR(at.x, to.x - float(i), 1e-3) << "dab " << i;
            EXPECT_NEAR(at.y, 500, 1e-3);
        }
        EXPECT_EQ(coverage() > 0, c.dabs > 0) << "a move of " << c.move;
    }
}

TEST_F(Colouring, AFastFlingLeavesNoGapAlongItsLine) {
    open();
    pencil(3);
    const Vec2 a{100, 340}, b{680, 740};
    line(a, b, 4); // about 176 points a move
    // The line is about 705 points long, so a step of 0.005 samples it every 3.5 points, much
    // finer than the width of the brush.
    for (float t = 0; t <= 1; t += 0.005f)
        ASSERT_EQ(alphaOf(paintAt(a + (b - a) * t)), 255) << "gap at t = " << t;
}

TEST_F(Colouring, ASlowFingerStillPaintsOnceItHasMovedMoreThanAPoint) {
    open();
    pencil(5);
    const Vec2 a{200, 500};
    std::vector<Vec2> creep;
    // Each move is half a point, too short to paint alone. The page must therefore measure from
    // the last painted point: after three moves the finger is 1.5 points away and paints.
    // Measuring from the previous move would leave the whole stroke blank.
    for (int i = 1; i <= 120; ++i)
        creep.push_back(a + Vec2(0.5f * float(i), 0));
    stroke(a, creep);
    // The finger goes from x 200 to 260; two points at either end are left out of the check.
    for (float x = 202; x <= 258; x += 1)
        ASSERT_EQ(alphaOf(paintAt({x, 500})), 255) << "gap at x = " << x;
}

TEST_F(Colouring, PaintShowsOnlyOnThePaperAndUnderTheOutlines) {
    open();
    // Taken before pencil(9) scrolls the box, so the points compared below must keep clear of the
    // box, which spans x 241 to 535 and y 137 to 302.
    const auto before = render();
    pencil(9);
    // Strokes over the whole screen: header, arrows, shelf, the phone's frame, the screen's edges.
    for (float y : {100.0f, 250.0f, 500.0f, 790.0f, 880.0f, 950.0f})
        line({20, y}, {748, y}, 20);
    for (float x : {30.0f, 70.0f, 384.0f, 700.0f})
        line({x, 40}, {x, 990}, 30);
    const auto after = render();
    // Outside the paper (x 84..684, y 318..760) the frame is as it was.
    for (Vec2 at :
         {Vec2{660, 290}, Vec2{200, 120}, Vec2{384, 790}, Vec2{384, 880}, Vec2{70, 500}, Vec2{700, 500},
          Vec2{30, 500}, Vec2{384, 100}, Vec2{250, 950}, Vec2{596, 816}, Vec2{189, 205}})
        EXPECT_EQ(pixel(*after, at), pixel(*before, at)) << "paint shows at " << at.x << ", " << at.y;
    // On the paper it shows; on the paper's outline it does not.
    EXPECT_NE(pixel(*after, {384, 500}), pixel(*before, {384, 500}));
    // x 84 is the paper's left edge, where the outline is drawn over the paint.
    EXPECT_EQ(pixel(*after, {84, 500}), pixel(*before, {84, 500})) << "the paper's edge stays on top";
}

TEST_F(Colouring, TheStrokeStartsPaintingWhenTheFingersBoxReachesThePage) {
    open();
    pencil(8);
    // The probe reaches 20 points to each side of the finger: at x 10 it ends at 30 and at x 30 it
    // ends at 50, both short of the page's edge at 60.
    touch(engine::TouchPhase::Began, {10, 500});
    touch(engine::TouchPhase::Moved, {30, 500}); // the 40-point probe still misses the page at x 60
    EXPECT_TRUE(page()->brushDabs.empty());
    EXPECT_EQ(said("sound paint_sound.mp3"), 0u);
    touch(engine::TouchPhase::Moved, {200, 500});
    touch(engine::TouchPhase::Ended, {200, 500});
    // 170 is the way from 30 to 200. The previous point followed the finger while nothing was
    // painted; had it stayed at 10, there would be 190 dabs.
    EXPECT_EQ(page()->brushDabs.size(), 170u);
    EXPECT_EQ(said("sound paint_sound.mp3"), 1u);
}

// [SECTION] Eraser and the stroke sounds

TEST_F(Colouring, TheEraserRubsPaintOutAndAPencilTakesOverAgain) {
    open();
    pencil(10);
    line({150, 500}, {600, 500}, 10);
    ASSERT_EQ(alphaOf(paintAt({375, 500})), 255);
    tap(kEraser);
    EXPECT_EQ(said("sound button_touch.mp3"), 1u);
    EXPECT_TRUE(page()->eraserMode);
    EXPECT_FALSE(page()->pencilMode);
    // The tap marks the page busy for a short while, and 0.12 s later it must be free again. A
    // flag left standing would show up here.
    EXPECT_EQ(page()->touchBusy, 1);
    wait(0.12);
    EXPECT_EQ(page()->touchBusy, 0);
    wait(0.8); // the pencil's stroke sound has had its time
    // Rubs straight up across the painted line, so the two meet only around (375, 500) and the
    // paint at x 200 has to survive.
    line({375, 400}, {375, 600}, 10);
    EXPECT_EQ(alphaOf(paintAt({375, 500})), 0);
    EXPECT_EQ(alphaOf(paintAt({200, 500})), 255) << "only where it rubbed";
    EXPECT_EQ(said("sound duster_sound.mp3"), 1u);
    // The two modes exclude each other: choosing one tool must switch the other off.
    pencil(10);
    EXPECT_TRUE(page()->pencilMode);
    EXPECT_FALSE(page()->eraserMode);
}

TEST_F(Colouring, TheStrokeSoundRestartsAtMostOnceItsPacingHasRunOut) {
    struct Case {
        bool eraser;
        const char* file;
        double pacing;
    };
    for (Case c : {Case{false, "paint_sound.mp3", 0.86}, Case{true, "duster_sound.mp3", 0.78}}) {
        open();
        if (c.eraser) {
            tap(kEraser);
            // Waits out the short busy time after the eraser's tap, so that the stroke below is
            // taken.
            wait(0.2);
        } else {
            pencil(1);
        }
        // Both lists are emptied together, or the stamps would no longer match their lines.
        lines.lines.clear();
        stamps.clear();
        touch(engine::TouchPhase::Began, {150, 400});
        for (int i = 1; i <= 150; ++i) { // 2.5 s of a finger going to and fro
            frames(1);
            // Each move is well over one point long, also where the x value wraps from 399 back to
            // 6, so every one of them paints and only the pacing can hold a sound back.
            touch(engine::TouchPhase::Moved, {150 + float((i * 7) % 400), 400 + float(i % 2) * 5});
            // Resizing gives the lines added in this frame the present time and leaves the older
            // stamps as they were.
            stamps.resize(lines.lines.size(), engine::Director::instance().gameTime());
        }
        touch(engine::TouchPhase::Ended, {150, 400});
        const auto times = soundTimes(c.file);
        // With a pacing of 0.86 s the sound starts at about 0, 0.86 and 1.72 s within the 2.5 s
        // stroke. Three starts give at least two gaps to measure.
        ASSERT_GE(times.size(), 3u) << c.file;
        for (size_t i = 1; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], c.pacing - 1e-6) << c.file;
            // The sound restarts on the first move after its time is up; 0.05 s allows three
            // frames for that.
            EXPECT_LT(times[i] - times[i - 1], c.pacing + 0.05) << c.file;
        }
    }
}

// [SECTION] Retry and the arrows

TEST_F(Colouring, RetryStartsTheSamePageBlankWithNoToolChosen) {
    whichcolorpage = 3;
    open();
    pencil(2);
    line({150, 500}, {600, 500}, 10);
    ASSERT_GT(coverage(), 0);
    // Kept only to compare addresses: after the retry this page is no longer the running one.
    ColorPage* before = page();
    tap(kRetry);
    EXPECT_EQ(said("sound button_touch.mp3"), 1u);
    // The tap only asks for the new page, which takes over on the next frame.
    frames(1);
    ASSERT_NE(page(), before);
    EXPECT_EQ(whichcolorpage, 3);
    EXPECT_EQ(coverage(), 0);
    EXPECT_FALSE(page()->pencilMode || page()->eraserMode);
    EXPECT_FALSE(Scroll_Move) << "retry is no page turn: the hint comes again";
}

TEST_F(Colouring, ArrowsTurnThePageOnceAndNotPastTheEnds) {
    struct Case {
        int from;
        Vec2 arrow;
        int to;
    };
    for (Case c : {Case{1, kRightArrow, 2}, Case{2, kLeftArrow, 1}, Case{9, kRightArrow, 10},
                   Case{1, kLeftArrow, 1}, Case{10, kRightArrow, 10}}) {
        whichcolorpage = c.from;
        // The previous case may have turned a page and set this. Clearing it makes the check below
        // show this case's effect alone, and makes open() run with the hint each time.
        Scroll_Move = false;
        open();
        lines.lines.clear();
        ColorPage* before = page();
        tap(c.arrow);
        tap(c.arrow); // a second tap in the same frame turns no second page
        frames(1);
        EXPECT_EQ(whichcolorpage, c.to) << "from page " << c.from;
        const bool turned = c.from != c.to;
        EXPECT_EQ(page() != before, turned) << "from page " << c.from;
        // At either end the arrow is silent too. On a turn, the single sound shows that the second
        // tap was refused and not merely overtaken by the new page.
        EXPECT_EQ(said("sound button_touch.mp3"), turned ? 1u : 0u) << "from page " << c.from;
        EXPECT_EQ(Scroll_Move, turned);
        EXPECT_EQ(textureOf(page()->lineArt), "color_page_" + std::to_string(c.to) + "_use_1.png");
    }
}

// [SECTION] The dabs' lifetime and a child hammering the page

TEST_F(Colouring, TheLastSegmentsDabsGoWithThePage) {
    open();
    pencil(1);
    line({150, 500}, {600, 500}, 3);
    ASSERT_FALSE(page()->brushDabs.empty());
    // The test's own reference keeps the dab alive after the page has gone, so its count can still
    // be read.
    engine::RefPtr<engine::Sprite> dab = page()->brushDabs.front();
    // One reference is the test's and one the page's list; a dab held by anything else as well
    // would already show here.
    EXPECT_EQ(dab->referenceCount(), 2u);
    engine::Director::instance().replaceScene(engine::Scene::create());
    // Gives the new scene time to take over and the old one to be released.
    frames(2);
    EXPECT_EQ(dab->referenceCount(), 1u) << "the page kept its dabs after it went";
}

TEST_F(Colouring, AChildHammeringThePageNeverLeavesItStuck) {
    // Does not wait for the hint, so the first gestures fall while the box is still moving by
    // itself.
    open(0);
    engine::seedRandom(606);
    size_t most = 0;
    for (int i = 0; i < 700; ++i) {
        // Everywhere right of the panel's buttons, which would leave the level.
        Vec2 at{float(engine::randomInt(110, 740)), float(engine::randomInt(40, 990))};
        // Moves starting points in the upper left, where the left arrow stands, 110 points to the
        // right: (169, 816) becomes (279, 816).
        if (at.y > 700 && at.x < 215) at.x += 110;
        switch (engine::randomInt(0, 3)) {
        case 0:
            tap(at);
            break;
        case 1:
            line(at, {float(engine::randomInt(0, 768)), float(engine::randomInt(0, 1024))},
                 engine::randomInt(1, 8));
            break;
        default:
            // Tools are picked often, so that many of the strokes really paint or rub out. If the
            // box has been scrolled, the tap simply meets another pencil.
            tap(engine::randomInt(0, 1) ? pencilAt(engine::randomInt(1, 4)) : kEraser);
        }
        frames(engine::randomInt(0, 10));
        ASSERT_NE(page(), nullptr) << "the level was left at step " << i;
        // Keeps the highest count of the whole run. Looking only at the end could miss growth,
        // because a page turn or a retry starts a new tree.
        most = std::max(most, nodesUnder(page()));
    }
    EXPECT_LT(most, 80u) << "the page grows under hammering";
    EXPECT_GE(whichcolorpage, 1);
    EXPECT_LE(whichcolorpage, 10);
    // Still answering: a pencil and a stroke paint.
    wait(2.5);
    // Chooses a pencil first, since the hammering may have left the eraser, or no tool at all, on
    // the page.
    pencil(1);
    line({150, 500}, {600, 500}, 6);
    EXPECT_EQ(alphaOf(paintAt({375, 500})), 255);
}

// [SECTION] Through the game binary

TEST(ColouringReplay, LevelSixOpensTheColouringPageFromTheLevelSelect) {
    // (267, 212) is the first pencil with the box at its left end, the same point that pencilAt(1)
    // gives; the 3 s wait lets the hint bring the box back there. The drag then paints across the
    // paper.
    auto r = replay::run("java isLoadinterstitialAd YES\nlaunch\nwait 8.5\n"
                         "tap-node texture=MS_Play_Button.png\nwait 2.5\n"
                         "tap-node Button tag=6\nwait 3\n"
                         "tap 267 212\ndrag 150 500 600 500 0.5\nwait 0.2\ndump\n",
                         {.seed = 6});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.has({{"ev", "scene"}, {"scene", "ColorPage"}}));
    EXPECT_TRUE(r.has({{"ev", "analytics"}, {"op", "event"}, {"name", "ColorPageViewStart"}}));
    // Shows that the tap met pencil 1 and not a neighbour, which the paint alone would not tell.
    EXPECT_TRUE(r.has({{"ev", "log"}, {"text", "tag_value 1"}}));
    EXPECT_TRUE(r.has({{"ev", "sound"}, {"file", "paint_sound.mp3"}}));
    auto tree = r.last("tree");
    const auto* paint = replay::findNode(tree["root"], {{"type", "RenderTexture"}});
    ASSERT_NE(paint, nullptr);
    // A stroke of 450 points, about 32 wide, fills roughly 14,400 of the texture's 585,792 points,
    // or 0.025, so 0.01 is passed with room to spare but not by a few stray dabs.
    EXPECT_GT((*paint)["coverage"].get<double>(), 0.01);
}

} // namespace
