// The level navigation panel over a game: its buttons' order, sounds and guards, the back key and its
// guard (also while the menu press runs), and the level after 12.
#include "kit_fixture.h"

#include "engine/events.h"
#include "minigames/MiniGameKit.h"
#include "minigames/coin_panal.h"

namespace {

// Drives the panel over a fake game with taps, the back key and waits, then judges it by the lines
// in the recorder and by the global LEVEL_NO. Scene changes are written into the same recording as
// sounds and Java calls, so one list shows both how often and in what order things happened.
// LEVEL_NO is shared state, so the tests that check it set it first.
class Panel : public kittest::Stage {
  protected:
    void SetUp() override {
        Stage::SetUp();
        engine::Director::instance().setSceneObserver(
            [this](const std::string& op, engine::Scene* now, size_t) {
                recorder.lines.push_back("scene " + op + " " + (now ? now->sceneClassName() : "-"));
            });
        game = addGame("Calling_view");
        panel = kit::startSteps(game);
        ASSERT_NE(panel, nullptr);
        // Drops what the start steps recorded, so index 0 and each count begin with the test's own
        // input.
        recorder.lines.clear();
    }

    // Counts pushes since the setup, not open pop-ups: popping one does not lower it.
    size_t pushes() const { return count("scene push Exit_PopUp_Ad_View"); }

    kittest::FakeGame* game = nullptr;
    coin_panal* panel = nullptr;
};

const engine::Vec2 kMenu{63, 955}, kNext{63, 865}, kPlayArea{63, 775}, kMoreGames{161, 955};

TEST_F(Panel, ButtonsSitWhereTheGameExpectsThem) {
    EXPECT_EQ(panel->menuButton->getPosition(), kMenu);
    EXPECT_EQ(panel->nextButton->getPosition(), kNext);
    EXPECT_EQ(panel->playAreaButton->getPosition(), kPlayArea);
    EXPECT_EQ(panel->moreGamesButton->getPosition(), kMoreGames);
    EXPECT_EQ(panel->keyGuard->getScale(), 0);
    // The pulsing buttons always run an action; the others rest.
    EXPECT_GT(panel->nextButton->getNumberOfRunningActions(), 0u);
    EXPECT_GT(panel->moreGamesButton->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(panel->menuButton->getNumberOfRunningActions(), 0u);
}

TEST_F(Panel, MenuStopsTheSoundsAndOpensTheExitPopUpAfterItsPress) {
    LEVEL_NO = 1;
    tap(kMenu);
    EXPECT_EQ(recorder.lines.at(0), "sound tapbutton.mp3");
    EXPECT_EQ(recorder.lines.at(1), "stop_all");
    wait(0.3);
    // The push waits for the press animation: none after 0.3 s, one by 0.5 s.
    EXPECT_EQ(pushes(), 0u);
    wait(0.2);
    EXPECT_EQ(pushes(), 1u);
}

TEST_F(Panel, NextTwiceWithinTwoSecondsChangesTheSceneOnce) {
    LEVEL_NO = 3;
    tap(kNext);
    wait(0.1);
    tap(kNext);
    wait(0.6);
    EXPECT_EQ(count("scene replace LoadingScreen_Complete"), 1u);
    EXPECT_EQ(count("sound tapbutton.mp3"), 1u);
    // 4 and not 5: the second tap, 0.1 s after the first, must not advance the level either.
    EXPECT_EQ(LEVEL_NO, 4);
}

// One case a stage: a frame takes one scene change, so a second Replace_Next in it would be refused.
struct NextLevel {
    int from, to;
};
class PanelNext : public Panel, public ::testing::WithParamInterface<NextLevel> {};

TEST_P(PanelNext, TheLevelAfterTwelveIsOne) {
    LEVEL_NO = GetParam().from;
    panel->Replace_Next();
    EXPECT_EQ(LEVEL_NO, GetParam().to);
}
// Both ends of the range lead to 1: 12 wraps round, and 0, no level chosen yet, counts up as
// usual.
INSTANTIATE_TEST_SUITE_P(Levels, PanelNext,
                         ::testing::Values(NextLevel{1, 2}, NextLevel{11, 12}, NextLevel{12, 1},
                                           NextLevel{0, 1}));

TEST_F(Panel, NextAfterAnotherChangeInTheSameFrameKeepsTheLevel) {
    LEVEL_NO = 5;
    panel->Replace_Level();
    // Replace_Level has already taken this frame's scene change, so this one is refused. The
    // number must stay 5, or it would name a level that did not open.
    panel->Replace_Next();
    EXPECT_EQ(LEVEL_NO, 5);
    frames(1);
    EXPECT_EQ(count("scene push Exit_PopUp_Ad_View"), 1u);
    EXPECT_EQ(count("scene replace LoadingScreen_Complete"), 0u);
}

TEST_F(Panel, MoreGamesIsIgnoredForOneSecondAfterNextOrMoreGames) {
    tap(kMoreGames);
    wait(0.5);
    tap(kMoreGames);
    EXPECT_EQ(count("java moreApps"), 1u);
    // Now 1.1 s after the first tap, so the guard has run out.
    wait(0.6);
    tap(kMoreGames);
    EXPECT_EQ(count("java moreApps"), 2u);
}

TEST_F(Panel, PlayAreaOpensAtOnceWithoutAnAnimation) {
    tap(kPlayArea);
    EXPECT_EQ(count("sound tapbutton.mp3"), 1u);
    EXPECT_EQ(count("stop_all"), 0u);
    frames(1);
    EXPECT_EQ(count("scene push PlayArea_NewScreen"), 1u);
}

TEST_F(Panel, BackOpensTheExitPopUpAndIsIgnoredForTwoSeconds) {
    back();
    frames(1);
    EXPECT_EQ(pushes(), 1u);
    engine::Director::instance().popScene(); // the pop-up's "no"
    wait(1.0);
    back();
    wait(0.5);
    EXPECT_EQ(pushes(), 1u);
    // Brings the clock to about 2.1 s after the first press. The ignored press at 1 s must not
    // start the guard afresh, or the next one would be dropped too.
    wait(0.6);
    back();
    frames(1);
    EXPECT_EQ(pushes(), 2u);
}

TEST_F(Panel, BackDuringTheMenuPressDoesNotOpenASecondPopUp) {
    tap(kMenu);
    wait(0.1);
    back();
    wait(0.5);
    EXPECT_EQ(pushes(), 1u);
    engine::Director::instance().popScene();
    // Outlasts the two-second guard, so a back press that was merely postponed would show up as a
    // second push.
    wait(2.5);
    EXPECT_EQ(pushes(), 1u);
}

TEST_F(Panel, TouchesStillReachTheGameUnderThePanel) {
    int heard = 0;
    kit::registerTouchListener(
        game,
        [&](engine::Touch*, engine::Event*) {
            ++heard;
            return true;
        },
        [](engine::Touch*, engine::Event*) {}, [](engine::Touch*, engine::Event*) {});
    // Lands on a panel button, yet the game's listener must hear it as well as the tap on the open
    // middle of the screen.
    tap(kMoreGames);
    tap({384, 512});
    EXPECT_EQ(heard, 2);
}

} // namespace
