// The mini-game kit in process: each class's start steps in its order, the praise voice's guard and
// cycle, the completion burst's timing, the celebration, the clock and the icon ad under a banner.
#include "kit_fixture.h"

#include "engine/label.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"
#include "minigames/coin_panal.h"
#include "services/Plexad.h"

namespace {

using kittest::Stage;

// Reads the order of start steps from the recorder: each step letter maps to the one line that
// gives it away, so comparing line indexes compares the times the steps ran.
class KitStartSteps : public Stage {
  protected:
    // Where a step first shows in the record: B asks for the banner height, E's panel asks whether an
    // icon ad is loaded, A names the screen.
    long mark(char step, const char* screenName) const {
        // A null screen name or an unknown letter gives -1, the same as a line that was not
        // recorded. The caller's comparison then fails, so a missing step cannot pass as an early
        // one.
        switch (step) {
        case 'A':
            return screenName ? indexOf(std::string("screen ") + screenName) : -1;
        case 'B':
            return indexOf("java bannerHeight");
        case 'E':
            return indexOf("java isIconLoaded");
        default:
            return -1;
        }
    }
};

// One expected row. The last field points to the global panel pointer itself, so the loop can null
// it beforehand and compare it with the returned panel afterwards.
struct RowCase {
    const char* className;
    std::string observableOrder; // the steps the record shows, in order
    const char* screenName;
    int panelZ;
    coin_panal** global;
};

// For "BEA" the banner question must have a lower index than the icon ad question, and that one a
// lower index than the screen line. Steps that leave no line in the record are not checked for
// order here.
TEST_F(KitStartSteps, EachClassRunsItsStepsInItsOrderWithItsPanel) {
    const RowCase cases[] = {
        {"Calling_view", "BEA", "CallingView", 40, &Coin_Calling_view},
        {"FlyingView", "EBA", "FlyingView", 200, &CoinPanal_FlyingView},
        {"ColorPage", "ABE", "ColorPageView", 40, &Coin_ColorPage},
        {"DressUpView", "BE", nullptr, 100, &Coin_DressUpView},
        {"ChattingView", "BEA", "ChattingView", 10, &coin_ChattingView},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.className);
        // The search takes the first match from the start of the record, so the lines of the game
        // before would otherwise answer for this one.
        recorder.lines.clear();
        *c.global = nullptr;
        // Starts from the phone call's exit name, so both outcomes show: a game with a screen name
        // overwrites it, one without has to empty it.
        exitName = "CallingViewExit";
        auto* game = addGame(c.className);
        coin_panal* panel = kit::startSteps(game);

        // Starting at -1 makes the first step fail too when it is absent, because -1 is not
        // greater than -1.
        long previous = -1;
        for (char step : c.observableOrder) {
            long at = mark(step, c.screenName);
            EXPECT_GT(at, previous) << "step " << step;
            previous = at;
        }
        // Ends the test here on null, since the lines below dereference the panel.
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(*c.global, panel);
        EXPECT_EQ(panel->getParent(), game);
        EXPECT_EQ(panel->getLocalZOrder(), c.panelZ);
        if (c.screenName) {
            EXPECT_EQ(count(std::string("event ") + c.screenName + "Start"), 1u);
            EXPECT_EQ(exitName, std::string(c.screenName) + "Exit");
        } else {
            // Calling_view ran earlier in this loop, but its lines were cleared, so a match here
            // could come just from this game's own start.
            EXPECT_EQ(count("screen CallingView"), 0u);
            // Leaving a game without a screen name must not log the phone call's exit again.
            EXPECT_EQ(exitName, "");
        }
        game->removeFromParent();
    }
}

TEST_F(KitStartSteps, RewardListenerIsDroppedOnlyByTheClassesWithStepC) {
    struct Case {
        const char* className;
        bool drops;
    } cases[] = {{"DressUpView", true}, {"AnimalView", true}, {"Calling_view", false}, {"ToyCollect", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // The fixture's address serves as a non-null marker. The test compares the global with
        // null and calls nothing through it.
        auto* listener = reinterpret_cast<PlexADRewardListener*>(this);
        plexADRewardListener = listener;
        auto* game = addGame(c.className);
        kit::startSteps(game);
        EXPECT_EQ(plexADRewardListener == nullptr, c.drops);
        game->removeFromParent();
    }
    // The last case leaves the marker set, and the global would otherwise keep an address that
    // ends with this test.
    plexADRewardListener = nullptr;
}

// With a 5 % banner both placements are recorded, and their order matters: the later call decides
// where the ad stays.
TEST_F(KitStartSteps, PopItGamesMoveTheIconAdUnderTheirBoardBelowTheBanner) {
    javaSide->setAnswer("isIconLoaded", "YES");
    javaSide->setAnswer("bannerHeight", "100"); // 100 px of a 2000 px device: 5 % of the screen
    auto* game = addGame("PopItView");
    coin_panal* panel = kit::startSteps(game);
    ASSERT_NE(panel, nullptr);

    // The panel shows it at (698, 947 - 47.35) first; the pop-it step moves it to (91, 93 - 4.65).
    long panelAd = indexOf("java showIconAd 653 79 90 90");
    // The line holds the corner of a 90 x 90 square with y counted from the top: 91 - 45 = 46, and
    // 1024 - 88.35 - 45 = 890.65, cut to 890. The panel's 653 and 79 come about the same way from
    // (698, 899.65).
    long popItAd = indexOf("java showIconAd 46 890 90 90");
    EXPECT_GE(panelAd, 0);
    EXPECT_GT(popItAd, panelAd);
    // The globals keep the position before the banner shift: 93, not 88.35.
    EXPECT_EQ(StoreiconadX, 91);
    EXPECT_EQ(StoreiconadY, 93);
    EXPECT_EQ(panel->iconAdFrame->getPosition(), engine::Vec2(91, 82));
    EXPECT_FLOAT_EQ(game->getScaleY(), 0.95f);
}

// 20 px of the 2000 px device is 1 % of the screen. The ad is then asked for with zero size at y
// 1024, instead of at a shifted place.
TEST_F(KitStartSteps, ABannerOfTwentyPixelsLeavesTheIconAdHiddenAndItsValuesAlone) {
    javaSide->setAnswer("isIconLoaded", "YES");
    javaSide->setAnswer("bannerHeight", "20");
    // Preset to values other than the 91 and 93 of a shown ad, so that any write by the pop-it
    // step would be noticed.
    StoreiconadX = -20000;
    StoreiconadY = 5;
    auto* game = addGame("ColorPopItView");
    coin_panal* panel = kit::startSteps(game);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(count("java showIconAd 0 1024 0 0"), 2u); // hidden by the panel, then by the pop-it step
    EXPECT_EQ(StoreiconadX, -20000);
    EXPECT_EQ(StoreiconadY, 5);
    // Far outside the 768 x 1024 design area, so the frame is not seen without its ad.
    EXPECT_EQ(panel->iconAdFrame->getPosition(), engine::Vec2(10000, 10000));
}

class KitPraise : public Stage {};

// Twelve calls, eleven of them audible: the first, the one after 1.6 s and the nine in the loop.
// That is one more than the ten praise files, so the eleventh proves the wrap.
TEST_F(KitPraise, GuardedFormIsSilentInsideItsGuardAndWrapsAfterExcellent) {
    auto* background = engine::Sprite::create();
    scene->addChild(background);
    int praiseCount = 0;

    kit::Appriciation_Sound(background, praiseCount);
    wait(1.0);
    kit::Appriciation_Sound(background, praiseCount); // 1.0 s later: silent, the cycle stays
    EXPECT_EQ(praiseCount, 1);
    // Now 1.6 s after the audible call but 0.6 s after the silent one. Speaking here shows that a
    // silent call does not restart the guard.
    wait(0.6);
    kit::Appriciation_Sound(background, praiseCount); // 1.6 s after the audible one
    EXPECT_EQ(praiseCount, 2);
    for (int i = 0; i < 9; ++i) {
        wait(1.6);
        kit::Appriciation_Sound(background, praiseCount);
    }
    // The blank in the prefix keeps "sound_stop" lines out, and cutting six characters leaves the
    // file name.
    std::vector<std::string> spoken;
    for (const auto& line : recorder.lines)
        if (line.rfind("sound ", 0) == 0) spoken.push_back(line.substr(6));
    // Has to hold before the indexes up to 10 below are used.
    ASSERT_EQ(spoken.size(), 11u);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(spoken[size_t(n)], kit::kPraiseFiles[n]);
    EXPECT_EQ(spoken[10], "amazing.mp3");
}

// No frame runs between the calls, so a time guard would silence all but the first. Calls 1 and 11
// say "amazing", and after call 12 the counter stands at 2, the index of the next file.
TEST_F(KitPraise, UnguardedFormSpeaksEveryTimeAndWrapsAfterExcellent) {
    int praiseCount = 0;
    for (int i = 0; i < 12; ++i)
        kit::Appriciation_Sound(praiseCount);
    EXPECT_EQ(count("sound amazing.mp3"), 2u);
    EXPECT_EQ(count("sound excellent.mp3"), 1u);
    EXPECT_EQ(recorder.lines[10], "sound amazing.mp3");
    EXPECT_EQ(recorder.lines[11], "sound awesome.mp3");
    EXPECT_EQ(praiseCount, 2);
}

// The burst node exists as soon as the call returns, but its sound and the callback wait for an
// action step even with delay 0. The callback's praise must directly follow the completion sound.
TEST_F(KitPraise, CompletionBurstWithDelayZeroStartsOnTheNextActionStep) {
    auto* game = addGame("HeartConnect");
    engine::ParticleSystem* completeBurst = nullptr;
    int praiseCount = 0;
    // The callback holds praiseCount by reference, so the counter has to outlive the delayed step.
    kit::ToolCompleteParticle(game, completeBurst, {300, 400}, 0.5f, 0, "HeartParticle.plist",
                              [&] { kit::Appriciation_Sound(praiseCount); });
    EXPECT_EQ(count("sound tool_complete.mp3"), 0u);
    ASSERT_NE(completeBurst, nullptr);
    EXPECT_EQ(completeBurst->getParent(), game);
    EXPECT_EQ(completeBurst->getLocalZOrder(), 15);
    frames(1);
    long sound = indexOf("sound tool_complete.mp3");
    EXPECT_GE(sound, 0);
    EXPECT_EQ(indexOf("sound amazing.mp3"), sound + 1);

    // A second burst replaces the reference and leaves the first one on screen.
    engine::ParticleSystem* first = completeBurst;
    // No frame follows, so this checks just the immediate part: a new node in the reference, the
    // old one still a child of the game.
    kit::ToolCompleteParticle(game, completeBurst, {100, 100}, 1, 0.5f, "HeartParticle.plist", {});
    EXPECT_NE(completeBurst, first);
    EXPECT_EQ(first->getParent(), game);
}

// The confetti sits at the middle of the top edge, 768 / 2 = 384. Both sounds are expected without
// a frame in between, the fanfare directly before the cheer.
TEST_F(KitPraise, CelebrationRestartsTheConfettiWithFanfareAndCheer) {
    auto* game = addGame("PopItView");
    engine::ParticleSystem* confetti = kit::createConfetti(game);
    ASSERT_NE(confetti, nullptr);
    EXPECT_EQ(confetti->getLocalZOrder(), 100);
    EXPECT_EQ(confetti->getPosition(), engine::Vec2(384, 1024));
    kit::ViewComplete(confetti);
    long fanfare = indexOf("sound NB_Full_Screen.mp3");
    EXPECT_GE(fanfare, 0);
    EXPECT_EQ(indexOf("sound cheer.mp3"), fanfare + 1);
}

// A device whose C library cannot say the time.
struct NoClock : engine::Device {
    std::optional<std::tm> localTime() override { return std::nullopt; }
};

class KitClock : public Stage {};

// The labels start with a five-character text, so an update that did nothing would fail. Hour 7
// and minute 5 check the leading zero.
TEST_F(KitClock, ShowsTheLocalHourAndMinuteWithTwoDigits) {
    auto* hour = engine::Label::createWithTTF("10000", "JungleAdventurer.ttf", 30);
    auto* minute = engine::Label::createWithTTF("10000", "JungleAdventurer.ttf", 30);
    scene->addChild(hour);
    scene->addChild(minute);
    engine::device().setClockOverride(7, 5, engine::Director::instance().gameTime());
    kit::timer_update_method(hour, minute);
    EXPECT_EQ(hour->getString(), "07");
    EXPECT_EQ(minute->getString(), "05");
    engine::device().setClockOverride(23, 59, engine::Director::instance().gameTime());
    // The override runs on with game time, which wait() hands to the device each frame: 23:59 plus
    // 61 s is one second past midnight, so both labels read "00".
    wait(61);
    kit::timer_update_method(hour, minute);
    EXPECT_EQ(hour->getString(), "00");
    EXPECT_EQ(minute->getString(), "00");
    engine::device().clearClockOverride();
}

// The starting texts are plausible times, and finding them unchanged shows that a failed reading
// writes neither label.
TEST_F(KitClock, KeepsThePreviousTextsWhenTheTimeCannotBeRead) {
    auto* hour = engine::Label::createWithTTF("09", "JungleAdventurer.ttf", 30);
    auto* minute = engine::Label::createWithTTF("41", "JungleAdventurer.ttf", 30);
    scene->addChild(hour);
    scene->addChild(minute);
    NoClock broken;
    engine::setDevice(&broken);
    kit::timer_update_method(hour, minute);
    EXPECT_EQ(hour->getString(), "09");
    EXPECT_EQ(minute->getString(), "41");
}

// The gate is open when touchBusy is 0 and the tool state equals the ready value. {0, 3, 3} shows
// that ready need not be 1, and {-1, 1, 1} that any non-zero busy value closes it.
TEST(KitGate, ClosedWhileBusyOrNotReady) {
    struct Case {
        int touchBusy, toolState, ready;
        bool closed;
    } cases[] = {{0, 1, 1, false}, {1, 1, 1, true}, {0, 2, 1, true}, {0, 3, 3, false}, {-1, 1, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(kit::touchGateClosed(c.touchBusy, c.toolState, c.ready), c.closed)
            << c.touchBusy << " " << c.toolState << " " << c.ready;
}

// A screen on the kit's base that answers to a class name of the test's choosing, its protected parts
// in reach.
class ProbeScreen : public kit::GameLayer {
  public:
    explicit ProbeScreen(std::string name) : name_(std::move(name)) {}
    // The kit looks up its row by this name, so the name given to the constructor decides which
    // game the screen passes for.
    const char* className() const override { return name_.c_str(); }
    using GameLayer::scheduleTouchManage;
    using GameLayer::startSteps;
    using GameLayer::touchGateClosed;
    coin_panal* ownPanel() const { return panel; }

  private:
    std::string name_;
};

class KitGameLayer : public Stage {
  protected:
    // The running scene holds the screen after addGame releases it, so the pointer is good until
    // the scene drops its children.
    ProbeScreen* addScreen(const std::string& name) { return addGame<ProbeScreen>(name); }
};

TEST_F(KitGameLayer, DefaultHandlersFollowTheFingerAndClaimTheTouch) {
    ProbeScreen* screen = addScreen("MainScreen");
    // "MainScreen" has no row in the kit's table, so whether to swallow is passed in by hand.
    screen->listenToTouches(false);
    const std::pair<engine::TouchPhase, engine::Vec2> steps[] = {
        {engine::TouchPhase::Began, {100, 200}},
        {engine::TouchPhase::Moved, {150, 260}},
        {engine::TouchPhase::Ended, {300, 40}},
    };
    // All three points differ, so a touch no longer followed after Began would leave touchPoint at
    // (100, 200) and fail.
    for (const auto& [phase, at] : steps) {
        touch(phase, at);
        EXPECT_FLOAT_EQ(screen->touchPoint.x, at.x);
        EXPECT_FLOAT_EQ(screen->touchPoint.y, at.y);
    }
}

// A game's listener swallows where its row says so: a listener drawn below it hears the tap or not.
TEST_F(KitGameLayer, AGameSwallowsTouchesAsItsRowSays) {
    const std::pair<const char*, bool> cases[] = {{"AnimalView", true}, {"Calling_view", false}};
    for (const auto& [name, swallows] : cases) {
        SCOPED_TRACE(name);
        int heardBelow = 0;
        auto* below = engine::Node::create();
        scene->addChild(below);
        kit::registerTouchListener(
            below, false,
            [&](engine::Touch*, engine::Event*) {
                ++heardBelow;
                return true;
            },
            [](engine::Touch*, engine::Event*) {}, [](engine::Touch*, engine::Event*) {});
        // Added after the plain node, so it is drawn above it and gets the tap first.
        addScreen(name)->listenToTouches();
        tap({384, 512});
        EXPECT_EQ(heardBelow, swallows ? 0 : 1);
        // Without this the AnimalView screen would still swallow the tap of the next case, and the
        // lower listener would keep a reference to a counter that ends with this pass.
        scene->removeAllChildren();
    }
}

// Both delays start at the same moment. At 0.4 s the gate is still closed, so the 0.2 s one was
// dropped; at 0.6 s the 0.5 s one has cleared touchBusy. The tool state is judged separately, so
// state 2 stays closed.
TEST_F(KitGameLayer, TouchManageOpensTheGateOnceTheLatestDelayIsOver) {
    ProbeScreen* screen = addScreen("PlayView");
    EXPECT_FALSE(screen->touchGateClosed());
    screen->touchBusy = 1;
    EXPECT_TRUE(screen->touchGateClosed());
    EXPECT_TRUE(screen->touchGateClosed(2)); // a tool state that is not ready closes it too
    screen->scheduleTouchManage(0.2f);
    screen->scheduleTouchManage(0.5f); // replaces the pending one
    wait(0.4);
    EXPECT_TRUE(screen->touchGateClosed());
    wait(0.2);
    EXPECT_FALSE(screen->touchGateClosed());
    EXPECT_TRUE(screen->touchGateClosed(2));
}

TEST_F(KitGameLayer, StartStepsKeepTheirPanelOnTheScreen) {
    // Nulled first, so that the match below cannot come from a panel of an earlier test.
    Coin_Calling_view = nullptr;
    ProbeScreen* screen = addScreen("Calling_view");
    coin_panal* panel = screen->startSteps();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(screen->ownPanel(), panel);
    EXPECT_EQ(Coin_Calling_view, panel);
    EXPECT_EQ(panel->getParent(), screen);
    EXPECT_EQ(addScreen("MainScreen")->startSteps(), nullptr); // no row, no panel
}

// Needs no stage, as the lookup works from the name alone. A game added to the kit belongs in this
// list too.
TEST(KitTable, EveryGameHasOneRowAndOthersNone) {
    const char* games[] = {"AnimalView",     "Calling_view", "ChattingView",     "ColorPage",
                           "ColorPopItView", "DressUpView",  "FirecrackersView", "FlyingView",
                           "HeartConnect",   "PlayView",     "PopItView",        "ToyCollect"};
    for (const char* g : games)
        EXPECT_NE(kit::rowFor(g), nullptr) << g;
    // A screen's name and the panel's own class name: both belong to classes used with the kit,
    // yet neither is a game.
    EXPECT_EQ(kit::rowFor("MainScreen"), nullptr);
    EXPECT_EQ(kit::rowFor("coin_panal"), nullptr);
}

} // namespace
