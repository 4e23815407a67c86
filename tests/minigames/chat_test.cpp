// Level 2, the pretend chat, driven in process: the friend's greeting, every key's item on the
// child's side, the tap gate, swipes that post nothing, the slide-up, the one-off and looping
// pictures, the bounded chat and a child hammering it; then the road through the game binary.
#include "kit_fixture.h"

#include "engine/random.h"
#include "minigames/ChattingView.h"
#include "minigames/coin_panal.h"
#include "support/replay.h"

#include <map>
#include <set>

namespace {

// Key k's centre on screen while its page shows.
engine::Vec2 keyOnScreen(int kind) {
    // Slots are numbered from zero and repeat every five kinds, so kinds 2, 7 and 12 share one
    // place on three pages. Kind 7 gives slot 1, which is (397, 167) in the page and (397, 267) on
    // screen. The caller must have the right page showing.
    const engine::Vec2 inPage[5] = {{226, 167}, {397, 167}, {542, 167}, {311, 97}, {473, 97}};
    return inPage[(kind - 1) % 5] + engine::Vec2(0, 100);
}

// Gives an empty name for a null node, a node that is no sprite and a sprite without a texture, so
// a check on a missing item fails instead of crashing.
std::string textureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->name() : "";
}

// Each test starts from a fresh chat holding only the greeting, so the first post always gets tags
// 3 to 6. Tests drive the chat by calling click_level directly, or by real touches where the touch
// path itself is under test.
class Chat : public kittest::Stage {
  protected:
    void SetUp() override {
        Stage::SetUp();
        // Must come before createScene(), because the greeting already draws a random item.
        engine::seedRandom(5);
        engine::Director::instance().replaceScene(ChattingView::createScene());
        // The new scene takes over on the next frame; before that, getRunningScene() would not yet
        // give the chat.
        frames(1);
        auto* running = engine::Director::instance().getRunningScene();
        chat = running && !running->getChildren().empty()
                   ? dynamic_cast<ChattingView*>(running->getChildren().front().get())
                   : nullptr;
        ASSERT_NE(chat, nullptr);
        // Drops the sounds of opening, so messages() and the line counts cover only what the test
        // does.
        recorder.lines.clear();
    }

    // Posts kind k as its key's completed tap does, then lets the whole exchange play out.
    void post(int kind, double settle = 0.75) {
        // Kinds count from 1 but the buttons are stored from 0. The default wait of 0.75 s covers
        // both the friend's reply and the tap gate, so calls to post() can follow each other
        // directly.
        chat->click_level(chat->keyboardButtons[kind - 1], engine::TouchEventType::ENDED);
        wait(settle);
    }
    // Items carry their running number as tag, from 1 up to itemCount. The result is null once an
    // item has been removed, as happens to old ones in a long chat.
    engine::Node* item(int tag) const { return chat->getChildByTag(tag); }
    // Each accepted post plays this sound once, while the friend's reply does not, so the count
    // equals the number of exchanges.
    size_t messages() const { return count("sound Message_Z.mp3"); }

    // Not owned: the running scene holds the view, so the pointer is good only while that scene
    // runs.
    ChattingView* chat = nullptr;
};

TEST_F(Chat, OpensWithTheFriendsAvatarAndARandomItem) {
    EXPECT_EQ(chat->itemCount, 2);
    ASSERT_NE(item(1), nullptr);
    EXPECT_EQ(textureOf(item(1)), "User1_Zorp.png");
    EXPECT_EQ(item(1)->getPosition(), engine::Vec2(194.400955f, 428.000061f));
    ASSERT_NE(item(2), nullptr);
    // 384 is the middle of the 768-point-wide screen. The item is random, so only its side can be
    // checked.
    EXPECT_LT(item(2)->getPositionX(), 384) << "the friend's item sits on the left";
    EXPECT_EQ(coin_ChattingView->getParent(), chat);
    EXPECT_EQ(coin_ChattingView->getLocalZOrder(), 10);
}

struct ChildItem {
    int kind;
    const char* main;
    engine::Vec2 at;
};

TEST_F(Chat, EveryKeyPostsItsItemOnTheChildsSideAfterTheChildsAvatar) {
    // Kinds 7, 9 and 10 are left to the emoji test below, which posts every kind from 6 to 10.
    const ChildItem cases[] = {
        {1, "text_01_3_Zorp_.png", {462.432f, 592.109f}},
        {2, "text_02_1_Zorp_.png", {455.606f, 596.592f}},
        {3, "text_03_2_Zorp_.png", {455.606f, 596.592f}},
        {4, "text_04_1_Zorp_.png", {424.696f, 597.529f}},
        {5, "text_05_1_Zorp_.png", {455.606f, 596.592f}},
        {6, "UserPanel2_Z.png", {510, 587.633789f}},
        {8, "UserPanel2_Z.png", {510, 587.633789f}},
        {11, "gif_01_1_Zorp_.png", {462.432f, 592.109f}},
        {12, "gif_02_1_Zorp_.png", {462.432f, 589.828f}},
        {13, "gif_03_3_Zorp.png", {462.432f, 589.828f}},
        {14, "gif_04_01_Zorp.png", {462.432f, 589.828f}},
        {15, "gif_use_05_01_Zorp.png", {462.432f, 579.828f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // One exchange adds four tags in a fixed order: child's avatar, child's item, friend's
        // avatar, friend's reply. In the first case before is 2, so the child's pair is 3 and 4
        // and the count ends at 6.
        int before = chat->itemCount;
        chat->click_level(chat->keyboardButtons[c.kind - 1], engine::TouchEventType::ENDED);
        wait(0.2); // the child's avatar and item arrive together, before any bob has moved them
        ASSERT_EQ(chat->itemCount, before + 2);
        EXPECT_EQ(textureOf(item(before + 1)), "User2_Zorp.png");
        EXPECT_EQ(item(before + 1)->getPosition(), engine::Vec2(579.60083f, 593.12677f));
        EXPECT_EQ(textureOf(item(before + 2)), c.main);
        EXPECT_NEAR(item(before + 2)->getPositionX(), c.at.x, 0.01);
        EXPECT_NEAR(item(before + 2)->getPositionY(), c.at.y, 0.2);
        // Together with the 0.2 s above this makes 0.75 s, so the next case's tap is past the
        // gate.
        wait(0.55);
        EXPECT_EQ(chat->itemCount, before + 4) << "the friend's avatar and reply follow";
    }
}

TEST_F(Chat, TheChildsEmojiIsTheKeysEmojiAndTheFriendsIsDrawnOnItsOwn) {
    // Gathers the different faces seen in the friend's replies over 40 posts. Which reply comes is
    // random, but the seed from SetUp makes the run repeatable.
    std::set<std::string> friendFaces;
    for (int round = 0; round < 8; ++round)
        for (int kind = 6; kind <= 10; ++kind) {
            int before = chat->itemCount;
            post(kind);
            engine::Node* bubble = item(before + 2);
            ASSERT_NE(bubble, nullptr);
            ASSERT_FALSE(bubble->getChildren().empty());
            // The emoji kinds start at 6 and their pictures at 1: kind 6 must show picture 1 and
            // kind 10 picture 5.
            EXPECT_EQ(textureOf(bubble->getChildren().front().get()),
                      "hart_emoji_use_" + std::to_string(kind - 5) + "_01.png");
            // The friend may answer with something other than an emoji; only replies in the
            // friend's emoji bubble are counted.
            engine::Node* reply = item(before + 4);
            if (reply && textureOf(reply) == "UserPanel1_Z.png")
                friendFaces.insert(textureOf(reply->getChildren().front().get()));
        }
    EXPECT_GE(friendFaces.size(), 2u) << "the friend's emoji do not follow the keys";
}

TEST_F(Chat, ASecondTapWithinTheGateDoesNothing) {
    // Calls click_level directly because post() would wait the gate out.
    chat->click_level(chat->keyboardButtons[0], engine::TouchEventType::ENDED);
    // Taken right after the tap, so it already holds whatever the tap sounded at once; the check
    // below counts only what comes later.
    size_t laughs = recorder.lines.size();
    wait(0.65);
    chat->click_level(chat->keyboardButtons[1], engine::TouchEventType::ENDED);
    wait(0.1);
    // Two greeting items plus one exchange of four. By now 0.75 s have passed since the first tap,
    // so the refused tap was dropped, not queued.
    EXPECT_EQ(chat->itemCount, 6);
    EXPECT_EQ(messages(), 1u);
    EXPECT_EQ(recorder.lines.size(), laughs + 2) << "only the first exchange's message and reply sound";
    // The same key as the refused tap, now 0.75 s after the first: the refusal did not restart the
    // gate. The count goes from 6 to 10.
    chat->click_level(chat->keyboardButtons[1], engine::TouchEventType::ENDED);
    wait(0.75);
    EXPECT_EQ(chat->itemCount, 10);
    EXPECT_EQ(messages(), 2u);
}

TEST_F(Chat, OnlyACompletedTapOnAKeyPosts) {
    for (auto type :
         {engine::TouchEventType::BEGAN, engine::TouchEventType::MOVED, engine::TouchEventType::CANCELED})
        chat->click_level(chat->keyboardButtons[0], type);
    chat->click_level(chat, engine::TouchEventType::ENDED); // not a key
    // Starts on key 3 at (542, 267) and ends at (76, 267). The finger goes down on a key, so this
    // shows that a swipe across the keys is not taken for a tap.
    drag(keyOnScreen(3), keyOnScreen(1) - engine::Vec2(150, 0), 0.3);
    wait(1);
    EXPECT_EQ(chat->stickerPager->getCurrentPageIndex(), 1) << "the swipe turns the page";
    EXPECT_EQ(chat->itemCount, 2);
    EXPECT_EQ(messages(), 0u);
    // The second slot of page 2, which is now showing. The child's item gets tag 4, since nothing
    // before this tap has posted.
    tap(keyOnScreen(7));
    wait(0.75);
    EXPECT_EQ(messages(), 1u);
    EXPECT_EQ(textureOf(item(4)), "UserPanel2_Z.png") << "page 2 holds the emoji";
}

TEST_F(Chat, EachExchangeSlidesEveryEarlierItemUpBy350EvenOutOfView) {
    // These two pictures move up and down by themselves, so their height at a given moment is not
    // exactly 350 above the last reading. The friend may send them at random, so they are left out
    // by texture.
    auto bobs = [](const engine::Node* node) {
        std::string t = textureOf(node);
        return t == "gif_01_1_Zorp_.png" || t == "gif_02_1_Zorp_.png";
    };
    for (int exchange = 0; exchange < 4; ++exchange) {
        std::map<int, float> y;
        for (int t = 1; t <= chat->itemCount; ++t)
            if (item(t) && !bobs(item(t))) y[t] = item(t)->getPositionY();
        // Measured 0.35 s after the tap, when the slide is over. The 0.4 s at the end of the loop
        // completes the 0.75 s the gate needs.
        post(3, 0.35);
        for (auto [t, before] : y) {
            ASSERT_NE(item(t), nullptr) << "item " << t << " left while still near the window";
            EXPECT_NEAR(item(t)->getPositionY(), before + 350, 0.01) << "item " << t;
        }
        wait(0.4);
    }
    // The greeting's avatar starts at 428 and four slides of 350 bring it to about 1828, above the
    // window's 1024 but below the height at which items are removed.
    EXPECT_GT(item(1)->getPositionY(), 1024) << "the greeting has left the window and still slides";
}

TEST_F(Chat, ItemsFarAboveTheWindowLeaveSoALongChatStaysBounded) {
    // Runs through all 15 kinds in turn, so each sort of item is also removed at some point.
    for (int exchange = 0; exchange < 40; ++exchange)
        post(1 + exchange % 15);
    EXPECT_EQ(chat->itemCount, 2 + 4 * 40);
    EXPECT_EQ(item(1), nullptr);
    EXPECT_NE(item(chat->itemCount), nullptr);
    int live = 0;
    for (int t = 1; t <= chat->itemCount; ++t)
        if (engine::Node* n = item(t)) {
            ++live;
            // The limit is 2108. A child's avatar arrives at about 593, stands at 1993 after four
            // slides and would reach 2343 with the fifth, so it must be gone by then.
            EXPECT_LE(n->getPositionY(), 2 * 1024 + 60) << "item " << t;
        }
    EXPECT_LE(live, 4 * 6) << "only the last few exchanges are kept";
}

TEST_F(Chat, TheBunnyWavesOnceAndTheKittenKeepsBlinking) {
    // The item is in place within 0.2 s; the other 0.35 s reach just past the first change of
    // picture.
    post(11, 0.2 + 0.35);
    engine::Node* bunny = item(4);
    ASSERT_EQ(textureOf(bunny), "gif_01_1_Zorp_.png");
    const auto& paws = bunny->getChildren();
    EXPECT_FALSE(paws[0]->isVisible());
    EXPECT_TRUE(paws[1]->isVisible()) << "paws up 0.3 s after it arrived";
    wait(2.5);
    EXPECT_TRUE(paws[0]->isVisible());
    EXPECT_FALSE(paws[1]->isVisible()) << "and down again for good";

    // The bunny's post left six items, so the child's avatar is tag 7 and the kitten tag 8.
    post(13, 0.25);
    engine::Node* kitten = item(8);
    ASSERT_EQ(textureOf(kitten), "gif_03_3_Zorp.png");
    engine::Node* eyesOpen = kitten->getChildren()[0].get();
    int swaps = 0;
    bool last = eyesOpen->isVisible();
    // 240 frames are four seconds at 60 frames a second. Swaps every 0.4 s give about ten changes,
    // so asking for eight leaves room for where the count starts.
    for (int f = 0; f < 4 * 60; ++f) {
        frames(1);
        swaps += eyesOpen->isVisible() != last;
        last = eyesOpen->isVisible();
    }
    EXPECT_GE(swaps, 8) << "four seconds of 0.4 s swaps";
}

TEST_F(Chat, TheStatusBarShowsTheLocalTime) {
    wait(0.1);
    // The time is not fixed in this test, so only the two-digit form is checked; the replay test
    // below sets the clock and looks for 09 and 41.
    EXPECT_EQ(chat->hourLabel->getString().size(), 2u);
    EXPECT_EQ(chat->minuteLabel->getString().size(), 2u);
    EXPECT_NE(chat->hourLabel->getString(), "10000");
}

TEST_F(Chat, AChildHammeringTheChatNeverLeavesItStuck) {
    // Seeds again after SetUp, so the gestures and the friend's replies are the same on every run
    // and a failure can be repeated.
    engine::seedRandom(99);
    for (int i = 0; i < 1500; ++i) {
        // Everywhere on the phone right of the panel's buttons, which would leave the level.
        engine::Vec2 at{float(engine::randomInt(110, 660)), float(engine::randomInt(90, 860))};
        if (engine::randomInt(0, 3) == 0)
            drag(at,
                 at + engine::Vec2(float(engine::randomInt(-300, 300)), float(engine::randomInt(-60, 60))),
                 0.05 * engine::randomInt(1, 6));
        else
            tap(at);
        // Pauses of differing length let some taps fall inside the gate and others after it.
        frames(engine::randomInt(0, 20));
    }
    wait(1);
    EXPECT_GT(chat->itemCount, 40) << "the hammering posted";
    EXPECT_LT(chat->getChildrenCount(), 60u) << "the chat's nodes stay bounded";
    // The swipes can leave any page showing, or one half turned. Page 0 is set so that the tap
    // below surely lands on key 2.
    chat->stickerPager->setCurrentPageIndex(0);
    frames(1);
    int before = chat->itemCount;
    size_t sent = messages();
    tap(keyOnScreen(2));
    wait(0.75);
    EXPECT_EQ(chat->itemCount, before + 4);
    EXPECT_EQ(messages(), sent + 1);
}

} // namespace

// From the level select into the chat: its start steps, the greeting's log line, a post with its
// message sound and the friend's reply; the same seed replays the same chat.
TEST(ChatReplay, OpensFromTheLevelSelectAndASeedReplaysTheSameChat) {
    // The first tap is key 1, the drag turns to page 2 and the last tap is that page's third key.
    // The fixed clock and the waits past the gate keep the outcome the same on each run.
    const std::string script = R"(java isLoadinterstitialAd YES
clock 09:41
launch
wait 8.5
tap-node texture=MS_Play_Button.png
wait 2.5
tap-node Button tag=2
frame
wait 1
tap 226 267
wait 1
drag 560 200 80 200 0.3
wait 0.8
tap 542 267
wait 1
dump
)";
    auto r = replay::run(script, {.seed = 21});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long scene = r.indexOf({{"ev", "scene"}, {"scene", "ChattingView"}});
    ASSERT_GE(scene, 0);
    EXPECT_GE(r.indexOf({{"ev", "analytics"}, {"op", "event"}, {"name", "ChattingViewStart"}}), 0);
    long greeting = r.indexOf({{"ev", "log"}, {"text", "Item No 2"}});
    long message = r.indexOf({{"ev", "sound"}, {"file", "Message_Z.mp3"}});
    EXPECT_GE(greeting, 0);
    // Searches from the message sound onwards, so the child's item must be logged after it. The
    // log numbers run 2 for the greeting, 4 and 6 for the first exchange, 8 and 10 for the second.
    EXPECT_GT(r.indexOf({{"ev", "log"}, {"text", "Item No 4"}}, message), message);
    EXPECT_GT(r.indexOf({{"ev", "log"}, {"text", "Item No 10"}}), 0) << "the second post from page 2";
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "Message_Z.mp3"}}), 2u);

    auto tree = r.last("tree");
    EXPECT_NE(replay::findNode(tree["root"], {{"type", "Label"}, {"text", "09"}}), nullptr);
    EXPECT_NE(replay::findNode(tree["root"], {{"type", "Label"}, {"text", "41"}}), nullptr);

    auto again = replay::run(script, {.seed = 21});
    // Keeps the sounds and log lines in their order and compares them as whole events, so a
    // difference in any recorded field or in the order fails the test.
    auto chatOf = [](const replay::Result& run) {
        std::vector<nlohmann::json> out;
        for (const auto& e : run.events)
            if (e.value("ev", "") == "sound" || e.value("ev", "") == "log") out.push_back(e);
        return out;
    };
    EXPECT_EQ(chatOf(r), chatOf(again));
}
