// Level 12, the alphabet pop-it, through replays: the letter board as it opens, presses that speak
// their letter or number, the board's own next button rebuilding the scene on the number board, the
// celebration of a cleared board, and a child hammering both boards.
#include "level_script.h"
#include "support/replay.h"

#include <gtest/gtest.h>

#include "PopItSlots.h"

#include <functional>
#include <sstream>

namespace {

using levelscript::Json;

// The tap goes to the centre that popit::boardSlot gives, the same source the opening test checks
// bubble positions against, so a layout change moves both together. The line ends in a newline so
// that calls can be strung together with waits.
std::string tapBubble(int board, int n) {
    popit::Slot s = popit::boardSlot(board, n);
    std::ostringstream line;
    line << "tap " << s.x << " " << s.y << "\n";
    return line.str();
}

// The same point serves both boards: on the letters it hits the board's own next button, on the
// numbers the panel's, which has moved there. It carries its own newline, like the strings from
// tapBubble.
const char* kBoardNext = "tap 259 955\n";

// A press swaps the bubble's picture, so finding the prefixed file is how a test sees that a
// bubble is down: board 1, bubble 3 is KXOTW_Pop_1_3.png at rest and B_KXOTW_Pop_1_3.png when
// pressed.
std::string bubbleFile(int board, int n, bool pressed = false) {
    return std::string(pressed ? "B_" : "") + "KXOTW_Pop_" + std::to_string(board) + "_" + std::to_string(n) +
           ".png";
}
// Only the letter board's labels carry a prefix: number 10 on board 1 is A_10.png, on board 2 it
// is 10.png.
std::string labelFile(int board, int n) {
    return (board == 2 ? "" : "A_") + std::to_string(n) + ".png";
}

const Json* gameIn(const Json& tree) {
    return levelscript::gameLayer(tree, "PopItView");
}

// The panel's sprite with that picture whose position passes `where` (the guards share the next picture).
const Json* panelSprite(
    const Json& game, const std::string& texture,
    const std::function<bool(const Json&)>& where = [](const Json&) { return true; }) {
    // Only the panel's direct children are searched, which keeps the board's own next button, a
    // child of the game layer with the same picture, out of the result. The pointer returned leads
    // into `game`, so the dumped tree must outlive it.
    const Json* panel = replay::findNode(game, {{"class", "coin_panal"}});
    if (!panel) return nullptr;
    for (const auto& child : (*panel)["children"])
        if (child.value("texture", "") == texture && where(child)) return &child;
    return nullptr;
}

TEST(AlphabetPopIt, OpensOnTheLetterBoardWithFaintLettersAndItsOwnNextButton) {
    auto r = replay::run(levelscript::open(12) + "wait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Json tree = r.last("tree");
    const Json* game = gameIn(tree);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(replay::findNode(*game, {{"texture", "KXOTW_PopItView_1.png"}}), nullptr);
    for (int n = 1; n <= 26; ++n) {
        const Json* bubble = replay::findNode(*game, {{"texture", bubbleFile(1, n)}});
        const Json* label = replay::findNode(*game, {{"texture", labelFile(1, n)}});
        ASSERT_NE(bubble, nullptr) << n;
        ASSERT_NE(label, nullptr) << n;
        popit::Slot s = popit::boardSlot(1, n);
        EXPECT_NEAR((*bubble)["pos"][0].get<double>(), s.x, 0.01) << n;
        EXPECT_NEAR((*bubble)["pos"][1].get<double>(), s.y, 0.01) << n;
        EXPECT_EQ((*label)["pos"], (*bubble)["pos"]) << n;
        EXPECT_EQ((*bubble)["opacity"], 255) << n;
        // 120 is the faint, unpressed label; a press raises it to 255, which the next test checks.
        EXPECT_EQ((*label)["opacity"], 120) << n;
    }
    // The board's own next button pulses in the top row; the panel's is put away.
    const Json* own = nullptr;
    // Looking only at the layer's direct children skips the panel's button, which has the same
    // picture one level further down.
    for (const auto& child : (*game)["children"])
        if (child.value("texture", "") == "next_button.png") own = &child;
    ASSERT_NE(own, nullptr);
    EXPECT_EQ((*own)["pos"], Json({259, 955}));
    EXPECT_EQ((*own)["visible"], true);
    EXPECT_EQ((*own)["actions"], 1);
    EXPECT_NE(panelSprite(*game, "next_button.png",
                          [](const Json& n) {
                              return n["pos"] == Json({10000, 10000}) && !n["visible"];
                          }),
              nullptr);
    const Json* playArea = panelSprite(*game, "New_Play_Button.png");
    ASSERT_NE(playArea, nullptr);
    EXPECT_EQ((*playArea)["pos"], Json({364, 955}));
    long scene = r.indexOf({{"ev", "scene"}, {"scene", "PopItView"}});
    // The search starts at the level's scene event and a negative index means no match, so
    // analytics events before the level opened do not count.
    EXPECT_LT(r.indexOf({{"ev", "analytics"}, {"op", "event"}}, scene), 0);
}

struct Press {
    bool numbers;
    int bubble;
    const char* voice;
};

TEST(AlphabetPopIt, APressShowsItsLetterOrNumberAndSaysIt) {
    // The first and last letter and two numbers, 20 being the last bubble of its board, catch a
    // numbering that is off by one at either end.
    for (Press p : {Press{false, 1, "Alphabet_A.mp3"}, Press{false, 26, "Alphabet_Z.mp3"},
                    Press{true, 10, "10.mp3"}, Press{true, 20, "20.mp3"}}) {
        const int b = p.numbers ? 2 : 1;
        // Each press needs a fresh replay. The number cases first go through the board's next
        // button, and the second wait gives the rebuilt scene time to stand before the tap.
        std::string script = levelscript::open(12) + "wait 0.5\n" +
                             (p.numbers ? std::string(kBoardNext) : "") + "wait 0.5\n" +
                             tapBubble(b, p.bubble) + "wait 0.2\ndump\n";
        auto r = replay::run(script);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        long pop = r.indexOf({{"ev", "sound"}, {"file", "Pop2.mp3"}});
        long voice = r.indexOf({{"ev", "sound"}, {"file", p.voice}});
        ASSERT_GE(pop, 0) << p.voice;
        EXPECT_GT(voice, pop) << p.voice;
        // Later in the event order but at the same timestamp: the voice follows the pop without
        // any delay.
        EXPECT_EQ(r.timeOf(voice), r.timeOf(pop)) << p.voice;
        const Json tree = r.last("tree");
        const Json* game = gameIn(tree);
        ASSERT_NE(game, nullptr);
        const Json* bubble = replay::findNode(*game, {{"texture", bubbleFile(b, p.bubble, true)}});
        ASSERT_NE(bubble, nullptr) << p.voice;
        EXPECT_EQ((*bubble)["opacity"], 254);
        const Json* label = replay::findNode(*game, {{"texture", labelFile(b, p.bubble)}});
        ASSERT_NE(label, nullptr);
        EXPECT_EQ((*label)["opacity"], 255);
        EXPECT_EQ((*label)["visible"], true);
        // Nothing left the level: the panel's next button stays clear of the bubbles.
        EXPECT_EQ(r.ofKind("scene").back()["scene"], "PopItView") << p.voice;
    }
}

TEST(AlphabetPopIt, TheBoardNextButtonWorksMidPressAndStartsTheNumberBoardFresh) {
    // The next button is tapped 0.1 s into a press and twice in a row. The dump then catches the
    // new board untouched, before the three bubble taps that follow.
    auto r = replay::run(levelscript::open(12) + "wait 0.5\n" + tapBubble(1, 3) + "wait 0.1\n" + kBoardNext +
                         kBoardNext + "wait 0.5\ndump\n" + tapBubble(2, 2) + "wait 0.1\n" + tapBubble(2, 3) +
                         "wait 0.6\n" + tapBubble(2, 2) + "wait 0.6\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long first = r.indexOf({{"ev", "scene"}, {"scene", "PopItView"}});
    long second = r.indexOf({{"ev", "scene"}, {"op", "replace"}, {"scene", "PopItView"}}, first + 1);
    ASSERT_GT(second, first);
    // Searching on from just past the replacement finds any further scene event, which is what a
    // second tap acting on its own would leave behind.
    EXPECT_LT(r.indexOf({{"ev", "scene"}}, second + 1), 0) << "one rebuild for two quick taps";

    const Json tree = r.last("tree");
    const Json* game = gameIn(tree);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(replay::findNode(*game, {{"texture", "KXOTW_PopItView_2.png"}}), nullptr);
    for (int n = 1; n <= 20; ++n) {
        const Json* bubble = replay::findNode(*game, {{"texture", bubbleFile(2, n)}});
        ASSERT_NE(bubble, nullptr) << n;
        EXPECT_EQ((*bubble)["opacity"], 255) << n;
        EXPECT_NEAR((*bubble)["scale"][0].get<double>(), 0.97, 1e-4) << n;
        EXPECT_EQ((*replay::findNode(*game, {{"texture", labelFile(2, n)}}))["opacity"], 120) << n;
    }
    EXPECT_EQ(replay::findNode(*game, {{"texture", bubbleFile(2, 21)}}), nullptr);
    for (const auto& child : (*game)["children"])
        if (child.value("texture", "") == "next_button.png") {
            EXPECT_EQ(child["visible"], false);
        }
    // The panel's next button takes the board's own place (90 points lower it would cover bubble 1).
    const Json* next = panelSprite(*game, "next_button.png", [](const Json& n) {
        // The position picks out the moved button; if it were still parked off screen as on board
        // 1, nothing would match and the pointer would be null.
        return n["pos"] == Json({259, 955});
    });
    ASSERT_NE(next, nullptr);
    EXPECT_EQ((*next)["visible"], true);
    EXPECT_EQ((*next)["actions"], 1) << "it pulses";
    EXPECT_EQ((*panelSprite(*game, "New_Play_Button.png"))["pos"], Json({364, 955}));

    // On the number board: 2 is pressed, 3 comes too soon, 2 again does nothing.
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "2.mp3"}}), 1u);
    EXPECT_FALSE(r.has({{"ev", "sound"}, {"file", "3.mp3"}}));
}

TEST(AlphabetPopIt, AClearedBoardCelebratesOnceAndOnlyTheNextButtonsStillWork) {
    for (int b : {1, 2}) {
        std::string script = levelscript::open(12) + "wait 0.5\n" + (b == 2 ? kBoardNext : "") + "wait 0.5\n";
        const int count = popit::boardCount(b);
        // The 0.6 s between taps matters: a tap only 0.1 s after another press is ignored, and the
        // board would never be cleared.
        for (int n = count; n >= 1; --n)
            script += tapBubble(b, n) + "wait 0.6\n";
        // Taps on every third bubble of the cleared board, 1, 4, 7 and so on, must add no pop; the
        // pop count below still has to equal the number of bubbles.
        for (int n = 1; n <= count; n += 3)
            script += tapBubble(b, n) + "wait 0.1\n";
        script += "dump\nwait 2.5\n" + std::string(kBoardNext) + "wait 1\n";
        auto r = replay::run(script);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "Pop2.mp3"}}), size_t(count)) << b;
        EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "NB_Full_Screen.mp3"}}), 1u) << b;
        EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "cheer.mp3"}}), 1u) << b;
        long last = r.lastIndexOf({{"ev", "sound"}, {"file", "Pop2.mp3"}});
        long fanfare = r.indexOf({{"ev", "sound"}, {"file", "NB_Full_Screen.mp3"}});
        EXPECT_NEAR(r.timeOf(fanfare) - r.timeOf(last), 0.5, 0.02) << b;
        const Json tree = r.last("tree");
        const Json* confetti = replay::findNode(*gameIn(tree), {{"type", "ParticleSystem"}});
        ASSERT_NE(confetti, nullptr);
        EXPECT_EQ((*confetti)["active"], true) << b;
        // Board 1's own button still leads to the numbers; on board 2 the panel's leads on.
        const char* after = b == 1 ? "PopItView" : "LoadingScreen_Complete";
        // Starting from the fanfare leaves out the scene events that led to the board, so only a
        // scene opened after the celebration counts. The comparison also fails when the index is
        // negative.
        EXPECT_GT(r.indexOf({{"ev", "scene"}, {"scene", after}}, fanfare), fanfare) << b;
    }
}

TEST(AlphabetPopIt, SurvivesAChildHammeringBothBoards) {
    std::ostringstream script;
    script << levelscript::open(12) << "wait 0.5\n";
    // A fixed seed yields the same taps and drags every run, so a failure can be repeated.
    levelscript::ScriptRandom next{4242u};
    // Anywhere but the panel's top row (the board's own next button is tapped on purpose below).
    auto hammer = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            // Starting heights stay at about 900 or lower, under the buttons at 955, so a stray
            // tap cannot change the board early.
            int x = next(5, 760), y = next(5, 900);
            if (next(0, 4) == 0)
                script << "drag " << x << " " << y << " " << next(0, 760) << " " << next(10, 900) << " 0.1\n";
            else
                script << "tap " << x << " " << y << "\n";
            script << "frame " << next(0, 20) << "\n";
        }
    };
    hammer(300);
    // This dump, one frame after a tap on the new board, is the baseline for the final count.
    script << kBoardNext << "tap 300 500\nframe\ndump\n";
    hammer(300);
    script << "wait 1\ndump\n";
    auto r = replay::run(script.str(), {.seed = 2});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    const Json* fresh = gameIn(trees[0]);
    const Json* after = gameIn(trees[1]);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(after, nullptr) << "the number board is still the running game";
    EXPECT_NE(replay::findNode(*after, {{"texture", "KXOTW_PopItView_2.png"}}), nullptr);
    // Equal counts show that 300 random steps neither piled up nodes nor lost any.
    EXPECT_EQ(levelscript::nodeCount(*after), levelscript::nodeCount(*fresh));
}

} // namespace
