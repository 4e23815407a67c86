// Level 1, the pretend phone call, driven in process: typing, outgoing calls with their timer, the
// contact list, incoming calls accepted and declined, the tap gate, the clock, and a child hammering it.
//
// [SECTION] Helpers: the keys' places, the Phone stage
// [SECTION] Typing: the dial pad, the tenth digit, the tap gate (StartsIdle... to CallKeyWithNothingTyped...)
// [SECTION] Outgoing calls and the contact list (OutgoingCall... to DraggingTheContactList...)
// [SECTION] Incoming calls: accepted, declined, and when none comes (IncomingCall... to NoIncomingCall...)
// [SECTION] The clock, entering again, a child hammering it
// [SECTION] Through the game binary (PhoneReplay)
#include "kit_fixture.h"

#include "engine/random.h"
#include "minigames/Calling_view.h"
#include "minigames/coin_panal.h"
#include "support/replay.h"

namespace {

const engine::Vec2 kKey[11] = {{},         {230, 600}, {385, 600}, {540, 600}, {230, 475}, {385, 475},
                               {540, 475}, {230, 350}, {385, 350}, {540, 350}, {385, 225}};
const engine::Vec2 kCallKey{230, 225}, kContactKey{540, 225}, kEndKey{384, 206};
const engine::Vec2 kAcceptKey{281, 206}, kDeclineKey{503, 206};
const engine::Vec2 kParked{10000, 10000};

class Phone : public kittest::Stage {
  protected:
    void SetUp() override {
        Stage::SetUp();
        engine::seedRandom(7);
        openPhone();
    }

    void openPhone() {
        engine::Director::instance().replaceScene(Calling_view::createScene());
        frames(1);
        auto* running = engine::Director::instance().getRunningScene();
        phone = running && !running->getChildren().empty()
                    ? dynamic_cast<Calling_view*>(running->getChildren().front().get())
                    : nullptr;
        ASSERT_NE(phone, nullptr);
        recorder.lines.clear();
    }

    // Types the keys one by one, each after the 0.3 s gate of the previous one.
    void type(std::initializer_list<int> keys) {
        for (int k : keys) {
            tap(kKey[k]);
            wait(0.35);
        }
    }
    bool shown(const engine::Node* screen) const { return screen->getPosition() == engine::Vec2(0, 0); }
    std::string timer(const engine::Label* minutes, const engine::Label* seconds) const {
        return minutes->getString() + ":" + seconds->getString();
    }
    long lastIndexOf(const std::string& line) const {
        for (long i = long(recorder.lines.size()) - 1; i >= 0; --i)
            if (recorder.lines[size_t(i)] == line) return i;
        return -1;
    }
    // The centre of contact k (1..10) on screen, as the list shows it now.
    engine::Vec2 contactOnScreen(int k) const {
        engine::Node* button = phone->contactButtons[k - 1];
        engine::Size size = button->getContentSize();
        return button->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    // The first contact whose centre the list's window shows.
    int visibleContact() const {
        engine::Rect window = phone->contactScroll->getBoundingBox();
        window.origin += phone->contactLayer->getPosition();
        for (int k = 1; k <= 10; ++k)
            if (window.containsPoint(contactOnScreen(k))) return k;
        return 0;
    }

    Calling_view* phone = nullptr;
};

TEST_F(Phone, StartsIdleWithTheDialPadAndEveryCallScreenParked) {
    EXPECT_FALSE(CallStart || IncomingStart || ScrollStart);
    for (engine::Node* screen :
         {static_cast<engine::Node*>(phone->outgoingLayer), static_cast<engine::Node*>(phone->contactLayer),
          static_cast<engine::Node*>(phone->incomingLayer), static_cast<engine::Node*>(phone->inCallLayer)})
        EXPECT_EQ(screen->getPosition(), kParked);
    EXPECT_EQ(phone->contactLayer->getName(), "ContactName");
    EXPECT_EQ(Coin_Calling_view->getParent(), phone);
    EXPECT_EQ(Coin_Calling_view->getLocalZOrder(), 40);
}

TEST_F(Phone, TypedNumberGrowsLeftAndKeyTenTypesZero) {
    type({1, 2, 10});
    EXPECT_EQ(phone->dialedLabel->getString(), "120");
    EXPECT_EQ(phone->dialedLabel->getPosition(), engine::Vec2(820 - 35 * 3, 693));
    EXPECT_GE(indexOf("sound Dial_sound_10.mp3"), 0);
    EXPECT_EQ(count("sound Dial_sound_1.mp3"), 1u);
}

TEST_F(Phone, TheTenthDigitClearsTheNumberButStillSounds) {
    type({1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(phone->dialedLabel->getString(), "123456789");
    type({5});
    EXPECT_EQ(phone->dialedLabel->getString(), "");
    EXPECT_EQ(phone->dialedLabel->getPosition(), kParked);
    EXPECT_EQ(count("sound Dial_sound_5.mp3"), 2u);
}

TEST_F(Phone, TapsDuringTheGateAreIgnored) {
    tap(kKey[1]);
    tap(kKey[2]); // the same frame
    wait(0.2);
    tap(kKey[3]);
    wait(0.15);
    tap(kKey[4]);
    EXPECT_EQ(phone->dialedLabel->getString(), "14");
    EXPECT_EQ(count("sound Dial_sound_2.mp3") + count("sound Dial_sound_3.mp3"), 0u);
}

TEST_F(Phone, CallKeyWithNothingTypedDoesNothing) {
    tap(kCallKey);
    wait(1.5);
    EXPECT_EQ(count("sound ui_button.mp3"), 0u);
    EXPECT_FALSE(CallStart);
    EXPECT_FALSE(shown(phone->outgoingLayer));
}

TEST_F(Phone, OutgoingCallRingsThenTalksWithItsSlowTimerAndEnds) {
    type({4, 2});
    tap(kCallKey);
    EXPECT_EQ(recorder.lines.back(), "sound ui_button.mp3");
    wait(0.9);
    EXPECT_FALSE(CallStart);
    wait(0.15);
    ASSERT_TRUE(CallStart);
    EXPECT_TRUE(shown(phone->outgoingLayer));
    EXPECT_EQ(phone->dialedLabel->getString(), "");
    int k = phone->outgoingCaller;
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 10);
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(phone->outgoingPictures[p]->isVisible(), p == k);

    wait(2.55); // the ring-back twice, then the caller's voice
    std::string voice = "sound Call_Sound_" + std::to_string(k) + ".mp3";
    EXPECT_EQ(count("sound PhoneRing.mp3"), 2u);
    EXPECT_EQ(count(voice), 1u);
    EXPECT_GT(indexOf(voice), lastIndexOf("sound PhoneRing.mp3"));
    EXPECT_EQ(timer(phone->outgoingMinuteLabel, phone->outgoingSecondLabel), "00:00");
    wait(0.5); // just over 3 s after the call started
    EXPECT_EQ(timer(phone->outgoingMinuteLabel, phone->outgoingSecondLabel), "00:01");
    wait(177); // just over 180 s: one displayed minute; no incoming call meanwhile
    EXPECT_EQ(timer(phone->outgoingMinuteLabel, phone->outgoingSecondLabel), "01:00");
    EXPECT_EQ(count("sound ringing.mp3"), 0u);

    int voiceId = phone->callVoiceId;
    tap(kEndKey);
    EXPECT_GE(indexOf("sound_stop " + std::to_string(voiceId)), 0);
    EXPECT_FALSE(CallStart);
    EXPECT_FALSE(shown(phone->outgoingLayer));
    wait(14.9);
    EXPECT_EQ(count("sound ringing.mp3"), 0u);
    wait(0.2);
    EXPECT_EQ(count("sound ringing.mp3"), 1u);
}

TEST_F(Phone, EndingBeforeTheRingBackCompletesStartsNoVoiceAndKeepsTheMusicAlive) {
    type({7});
    tap(kCallKey);
    wait(1.0 + 1.6); // one ring-back played, the voice 0.9 s away
    tap(kEndKey);
    wait(2.0);
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(count("sound Call_Sound_" + std::to_string(p) + ".mp3"), 0u);
    // The call and end keys leave the layer's banner and music keep-alive running: the next key
    // stops every sound and the music comes back within a second.
    tap(kKey[1]);
    long stopped = lastIndexOf("stop_all");
    wait(1.1);
    EXPECT_GT(indexOf("sound bg_Music.mp3", stopped), stopped) << "the music never came back";
}

TEST_F(Phone, ContactTapCallsThatPerson) {
    tap(kContactKey);
    EXPECT_EQ(recorder.lines.back(), "sound ui_button.mp3");
    wait(0.35);
    EXPECT_FALSE(ScrollStart);
    wait(0.1);
    ASSERT_TRUE(ScrollStart);
    EXPECT_TRUE(shown(phone->contactLayer));
    wait(0.6);
    int k = visibleContact();
    ASSERT_GE(k, 1);
    tap(contactOnScreen(k));
    EXPECT_TRUE(CallStart);
    EXPECT_FALSE(ScrollStart);
    EXPECT_EQ(phone->outgoingCaller, k);
    EXPECT_FALSE(shown(phone->contactLayer));
    EXPECT_TRUE(shown(phone->outgoingLayer));
    EXPECT_TRUE(phone->outgoingPictures[k]->isVisible());
    wait(2.6);
    EXPECT_EQ(count("sound Call_Sound_" + std::to_string(k) + ".mp3"), 1u);
}

TEST_F(Phone, DraggingTheContactListPlacesNoCall) {
    tap(kContactKey);
    wait(1.0);
    int k = visibleContact();
    ASSERT_GE(k, 1);
    engine::Vec2 start = contactOnScreen(k);
    drag(start, start + engine::Vec2(0, 160), 0.5);
    wait(0.5);
    EXPECT_FALSE(CallStart);
    EXPECT_TRUE(ScrollStart);
    EXPECT_TRUE(shown(phone->contactLayer));
}

TEST_F(Phone, IncomingCallAcceptedTalksWithItsTimerAndEnds) {
    wait(4.9);
    EXPECT_EQ(count("sound ringing.mp3"), 0u);
    wait(0.15);
    ASSERT_EQ(count("sound ringing.mp3"), 1u);
    EXPECT_TRUE(CallStart && IncomingStart);
    EXPECT_TRUE(shown(phone->incomingLayer));
    int caller = phone->incomingCaller;
    int ringtone = phone->ringtoneId;

    tap(kAcceptKey);
    long stop = indexOf("sound_stop " + std::to_string(ringtone));
    EXPECT_GE(stop, 0);
    EXPECT_GT(indexOf("sound Call_Sound_" + std::to_string(caller) + ".mp3"), stop);
    EXPECT_TRUE(shown(phone->inCallLayer));
    EXPECT_FALSE(shown(phone->incomingLayer));
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(phone->inCallPictures[p]->isVisible(), p == caller);
    wait(1.0);
    EXPECT_EQ(timer(phone->inCallMinuteLabel, phone->inCallSecondLabel), "00:01");
    wait(59);
    EXPECT_EQ(timer(phone->inCallMinuteLabel, phone->inCallSecondLabel), "01:00");
    EXPECT_EQ(count("sound ringing.mp3"), 1u); // no incoming call during a call

    tap(kEndKey);
    EXPECT_FALSE(CallStart || IncomingStart || ScrollStart);
    EXPECT_FALSE(shown(phone->inCallLayer));
    wait(15.1);
    EXPECT_EQ(count("sound ringing.mp3"), 2u);
    EXPECT_EQ(timer(phone->inCallMinuteLabel, phone->inCallSecondLabel), "01:00"); // its timer stopped
}

TEST_F(Phone, IncomingCallDeclinedComesBackFifteenSecondsLater) {
    wait(5.05);
    ASSERT_TRUE(IncomingStart);
    int ringtone = phone->ringtoneId;
    tap(kDeclineKey);
    EXPECT_GE(indexOf("sound_stop " + std::to_string(ringtone)), 0);
    EXPECT_FALSE(CallStart || IncomingStart || ScrollStart);
    EXPECT_FALSE(shown(phone->incomingLayer));
    wait(14.9);
    EXPECT_EQ(count("sound ringing.mp3"), 1u);
    wait(0.2);
    EXPECT_EQ(count("sound ringing.mp3"), 2u);
}

TEST_F(Phone, ATapOnTheEndKeysSpotWhileRingingDoesNothing) {
    wait(5.05);
    ASSERT_TRUE(IncomingStart);
    tap(kEndKey + engine::Vec2(20, 0)); // inside the end key, outside accept and decline
    EXPECT_TRUE(CallStart && IncomingStart);
    EXPECT_TRUE(shown(phone->incomingLayer));
}

TEST_F(Phone, IncomingCallClosesTheOpenContactList) {
    wait(1.0);
    tap(kContactKey);
    wait(4.1);
    EXPECT_TRUE(IncomingStart);
    EXPECT_FALSE(shown(phone->contactLayer));
    EXPECT_TRUE(ScrollStart); // until the call ends
    tap(kDeclineKey);
    EXPECT_FALSE(ScrollStart);
    tap(kKey[5]); // back on the dial pad
    EXPECT_EQ(phone->dialedLabel->getString(), "5");
}

TEST_F(Phone, NoIncomingCallWhileTheCallKeyIsOnItsWay) {
    wait(3.5);
    type({3});
    wait(0.7);
    tap(kCallKey); // at 4.55 s; the dial lands at 5.55 s, after the incoming timer fired at 5.0 s
    wait(3.0);
    EXPECT_EQ(count("sound ringing.mp3"), 0u);
    EXPECT_TRUE(CallStart);
    EXPECT_FALSE(IncomingStart);
    EXPECT_TRUE(shown(phone->outgoingLayer));
    EXPECT_FALSE(shown(phone->incomingLayer));
}

TEST_F(Phone, NoIncomingCallWhileTheContactsKeyIsOnItsWay) {
    wait(4.8);
    tap(kContactKey); // the list opens at 5.2 s
    wait(1.0);
    EXPECT_EQ(count("sound ringing.mp3"), 0u);
    EXPECT_TRUE(ScrollStart);
    EXPECT_FALSE(CallStart);
    EXPECT_TRUE(shown(phone->contactLayer));
}

TEST_F(Phone, StatusBarShowsTheLocalTime) {
    engine::device().setClockOverride(9, 41, engine::Director::instance().gameTime());
    frames(1);
    EXPECT_EQ(phone->hourLabel->getString(), "09");
    EXPECT_EQ(phone->minuteLabel->getString(), "41");
    wait(61);
    EXPECT_EQ(phone->minuteLabel->getString(), "42");
    engine::device().clearClockOverride();
}

TEST_F(Phone, EnteringAgainTheDialPadAnswersAtOnce) {
    wait(5.1); // ringing: every flag set
    ASSERT_TRUE(CallStart && IncomingStart);
    openPhone();
    tap(kKey[8]);
    EXPECT_EQ(phone->dialedLabel->getString(), "8");
}

TEST_F(Phone, AChildHammeringThePhoneNeverLeavesItStuck) {
    engine::seedRandom(2024);
    for (int i = 0; i < 900; ++i) {
        // Everywhere on the phone, but right of the panel's buttons, which would leave the level.
        engine::Vec2 at{float(engine::randomInt(110, 660)), float(engine::randomInt(150, 860))};
        if (engine::randomInt(0, 4) == 0)
            drag(at, at + engine::Vec2(0, float(engine::randomInt(-200, 200))), 0.1);
        else
            tap(at);
        frames(engine::randomInt(0, 12));
    }
    // Whatever call it was left in ends with its own key; then the next incoming call comes.
    wait(1.1);
    if (IncomingStart && shown(phone->incomingLayer))
        tap(kDeclineKey);
    else if (CallStart)
        tap(kEndKey);
    EXPECT_FALSE(CallStart) << "a call could not be ended";
    wait(16);
    ASSERT_TRUE(IncomingStart && shown(phone->incomingLayer)) << "no incoming call after the hammering";
    tap(kDeclineKey);
    EXPECT_FALSE(CallStart || IncomingStart || ScrollStart);
    tap(kKey[5]);
    EXPECT_EQ(phone->dialedLabel->getString(), "5");
}

} // namespace

// The whole road through the game binary: the level select opens level 1, whose start steps run in
// the phone's order; a typed number is called; the menu's pop-up logs the phone's exit event.
TEST(PhoneReplay, OpensFromTheLevelSelectCallsATypedNumberAndLogsItsExit) {
    auto r = replay::run(R"(java isLoadinterstitialAd YES
clock 07:05
launch
wait 10
tap 628 633
wait 2.5
tap-node Button tag=1
wait 0.5
tap 230 600
wait 0.4
tap 385 600
wait 0.4
tap 230 225
wait 4.2
dump
tap 384 206
wait 0.5
tap-node texture=menu_button.png
wait 0.6
tap-node texture=ExitScreen_yes_button.png
wait 0.5
)",
                         {.seed = 3});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long levels = r.indexOf({{"ev", "scene"}, {"scene", "LevelScreen"}});
    long phone = r.indexOf({{"ev", "scene"}, {"scene", "Calling_view"}});
    ASSERT_GE(levels, 0) << "the road to the level select changed";
    ASSERT_GT(phone, levels) << "the level select did not open level 1";

    // Start steps B (banner), E (panel, asking for the icon ad), A (analytics), before the scene runs.
    long banner = r.indexOf({{"ev", "java"}, {"method", "bannerHeight"}}, levels + 1);
    long panel = r.indexOf({{"ev", "java"}, {"method", "isIconLoaded"}}, banner + 1);
    long screen = r.indexOf({{"ev", "analytics"}, {"op", "screen"}, {"name", "CallingView"}}, panel + 1);
    long start = r.indexOf({{"ev", "analytics"}, {"op", "event"}, {"name", "CallingViewStart"}}, screen + 1);
    EXPECT_GT(banner, levels);
    EXPECT_GT(panel, banner);
    EXPECT_GT(screen, panel);
    EXPECT_GT(start, screen);
    EXPECT_LT(start, phone);

    long one = r.indexOf({{"ev", "sound"}, {"file", "Dial_sound_1.mp3"}}, phone);
    long two = r.indexOf({{"ev", "sound"}, {"file", "Dial_sound_2.mp3"}}, one + 1);
    long call = r.indexOf({{"ev", "sound"}, {"file", "ui_button.mp3"}}, two + 1);
    long ring = r.indexOf({{"ev", "sound"}, {"file", "PhoneRing.mp3"}}, call + 1);
    ASSERT_GT(one, phone);
    ASSERT_GT(two, one);
    ASSERT_GT(call, two);
    ASSERT_GT(ring, call);
    EXPECT_NEAR(r.timeOf(ring) - r.timeOf(call), 1.0, 0.02);
    long voice = r.indexOf({{"ev", "sound"}, {"loop", true}, {"volume", 1}}, ring + 1);
    ASSERT_GT(voice, ring);
    EXPECT_EQ(r.events[size_t(voice)]["file"].get<std::string>().rfind("Call_Sound_", 0), 0u);

    auto tree = r.last("tree");
    ASSERT_FALSE(tree.is_null());
    EXPECT_NE(replay::findNode(tree["root"], {{"type", "Label"}, {"text", "07"}}), nullptr) << "clock hour";
    EXPECT_NE(replay::findNode(tree["root"], {{"type", "Label"}, {"text", "05"}}), nullptr) << "clock minute";
    EXPECT_NE(replay::findNode(tree["root"], {{"type", "Label"}, {"text", "01"}, {"font_size", 35}}), nullptr)
        << "the outgoing call's timer shows 00:01 after 3 s";

    long exitEvent = r.indexOf({{"ev", "analytics"}, {"op", "event"}, {"name", "CallingViewExit"}}, phone);
    EXPECT_GT(exitEvent, phone);
    EXPECT_GT(r.indexOf({{"ev", "scene"}, {"scene", "LevelScreen"}}, exitEvent), exitEvent);
}
