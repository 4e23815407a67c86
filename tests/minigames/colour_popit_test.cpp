// Level 9, the colour pop-it, through replays: the board as it opens, a press and its 0.5 s hold, the
// celebration after the eighteenth bubble, and a child hammering the board.
#include "level_script.h"
#include "support/replay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

using levelscript::Json;

// Indexed by bubble number minus one, from bubble 1 alone at the top down to 17 and 18 at the
// bottom. The same numbers serve as tap targets and as expected positions, so a layout change has
// to be made here as well.
const double kSlots[18][2] = {{625.771, 887.38},  {320.211, 774.365}, {458.34, 774.365},  {194.638, 623.678},
                              {328.582, 623.678}, {460.433, 623.678}, {594.377, 623.678}, {255.331, 481.362},
                              {397.647, 481.362}, {539.963, 481.362}, {253.238, 350.432}, {390.357, 350.432},
                              {536.517, 350.432}, {271.224, 213.966}, {396.288, 213.966}, {519.846, 213.966},
                              {337.523, 85.888},  {476.149, 85.888}};

std::string tapBubble(int n) {
    char line[64];
    std::snprintf(line, sizeof line, "tap %.3f %.3f\n", kSlots[n - 1][0], kSlots[n - 1][1]);
    return line;
}

// A press swaps the bubble's image, so the tests tell its state by which of these two names turns
// up in a dump: raised(5) and pressed(5) differ only in the "B_".
std::string raised(int n) {
    return "Color_KXOTW_Pop_2_" + std::to_string(n) + ".png";
}
std::string pressed(int n) {
    return "Color_B_KXOTW_Pop_2_" + std::to_string(n) + ".png";
}

// Takes the newest dump. The tree is static so that the returned pointer stays valid after the
// return; the next call overwrites it, which ends the life of earlier pointers.
const Json* game(const replay::Result& r) {
    static Json tree;
    tree = r.last("tree");
    return levelscript::gameLayer(tree, "ColorPopItView");
}

TEST(ColourPopIt, OpensWithEighteenRaisedBubblesAndThePanelRearranged) {
    auto r = replay::run(levelscript::open(9, "java isIconLoaded YES\njava bannerHeight 100\n") +
                         "wait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Json* layer = game(r);
    ASSERT_NE(layer, nullptr);
    for (int n = 1; n <= 18; ++n) {
        const Json* bubble = replay::findNode(*layer, {{"texture", raised(n)}});
        ASSERT_NE(bubble, nullptr) << n;
        EXPECT_NEAR((*bubble)["pos"][0].get<double>(), kSlots[n - 1][0], 0.01) << n;
        EXPECT_NEAR((*bubble)["pos"][1].get<double>(), kSlots[n - 1][1], 0.01) << n;
        EXPECT_EQ((*bubble)["opacity"], 255) << n;
    }
    const Json* tap = replay::findNode(*layer, {{"texture", "KXOTW_Tap_1.png"}});
    ASSERT_NE(tap, nullptr);
    // The tap ring waits far off the board until a press brings it over a bubble.
    EXPECT_EQ((*tap)["pos"], Json({10000, 10000}));
    const Json* confetti = replay::findNode(*layer, {{"type", "ParticleSystem"}});
    ASSERT_NE(confetti, nullptr);
    EXPECT_EQ((*confetti)["file"], "PapperParticleV4.plist");
    EXPECT_EQ((*confetti)["z"], 100);
    // The confetti node exists from the start but stays idle; the celebration test looks for the
    // same node switched on.
    EXPECT_EQ((*confetti)["active"], false);

    const Json* panel = replay::findNode(*layer, {{"class", "coin_panal"}});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ((*panel)["z"], 200);
    EXPECT_EQ((*replay::findNode(*panel, {{"texture", "New_Play_Button.png"}}))["pos"], Json({56, 855}));
    EXPECT_EQ((*replay::findNode(*panel, {{"texture", "ad_popup.png"}}))["pos"], Json({91, 82}));
    // The guards show the same picture; the next button is the one that moved.
    bool nextMoved = false;
    // Both picture and place must match on one child, since the picture alone would also fit a
    // guard. The celebration test taps this same spot to leave the level.
    for (const auto& child : (*panel)["children"])
        nextMoved |= child.value("texture", "") == "next_button.png" && child["pos"] == Json({259, 955});
    EXPECT_TRUE(nextMoved);
    // No start event: this game names no screen of its own.
    long scene = r.indexOf({{"ev", "scene"}, {"scene", "ColorPopItView"}});
    // A negative index means no match from the scene event onwards.
    EXPECT_LT(r.indexOf({{"ev", "analytics"}, {"op", "event"}}, scene), 0);
}

TEST(ColourPopIt, APressHoldsTheBoardForHalfASecondAndNeverCountsTwice) {
    // Counted from the first press: dump at 0.1 s with a tap on 6, a tap on 7 at 0.4 s, taps on 5
    // and then 6 at 0.6 s, and the second dump at about 1.2 s.
    auto r = replay::run(levelscript::open(9) + "wait 0.5\n" + tapBubble(5) + "wait 0.1\ndump\n" +
                         tapBubble(6) + "wait 0.3\n" + tapBubble(7) + "wait 0.2\n" + tapBubble(5) +
                         tapBubble(6) + "wait 0.6\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    const Json* early = replay::findNode(trees[0]["root"], {{"class", "ColorPopItView"}});
    ASSERT_NE(early, nullptr);
    const Json* five = replay::findNode(*early, {{"texture", pressed(5)}});
    ASSERT_NE(five, nullptr);
    // One below the 255 of a raised bubble.
    EXPECT_EQ((*five)["opacity"], 254);
    const Json* ring = replay::findNode(*early, {{"texture", "KXOTW_Tap_2.png"}});
    ASSERT_NE(ring, nullptr) << "the tap ring plays its frames over the bubble";
    EXPECT_NEAR((*ring)["pos"][0].get<double>(), kSlots[4][0], 0.01);
    EXPECT_EQ((*ring)["visible"], true);

    // Taps 0.1 s and 0.4 s after the press are ignored; at 0.6 s bubble 5 is spent and 6 takes the press.
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "Pop2.mp3"}}), 2u);
    const Json* late = replay::findNode(trees[1]["root"], {{"class", "ColorPopItView"}});
    ASSERT_NE(late, nullptr);
    // The sound count alone would not catch a second press of 5: that would also make two sounds,
    // but its hold would then block 6 and leave it raised.
    EXPECT_NE(replay::findNode(*late, {{"texture", pressed(6)}}), nullptr);
    // Still raised at the end, so the tap during the hold was dropped and not saved for later.
    EXPECT_NE(replay::findNode(*late, {{"texture", raised(7)}}), nullptr);
    // The search finds hidden nodes too, so visibility needs its own check.
    const Json* spent = replay::findNode(*late, {{"texture", "KXOTW_Tap_4.png"}});
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ((*spent)["visible"], false) << "the ring hides when its frames are done";
}

TEST(ColourPopIt, TheEighteenthPressCelebratesOnceAndThenTheBoardRests) {
    std::string script = levelscript::open(9) + "wait 0.5\n";
    // The 0.6 s wait outlasts the 0.5 s hold, so each press lands. Going from 18 down to 1 shows
    // that the order does not matter.
    for (int n = 18; n >= 1; --n)
        script += tapBubble(n) + "wait 0.6\n";
    // Taken 0.6 s after the last press, about 0.1 s into the celebration, while the confetti is
    // running.
    script += "dump\n";
    // A second round over the finished board, which must add no pop and no second fanfare.
    for (int n = 1; n <= 18; ++n)
        script += tapBubble(n) + "wait 0.1\n";
    script += "wait 3\ntap 259 955\nwait 0.5\n";
    auto r = replay::run(script);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "Pop2.mp3"}}), 18u);
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "NB_Full_Screen.mp3"}}), 1u);
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "cheer.mp3"}}), 1u);
    long last = r.lastIndexOf({{"ev", "sound"}, {"file", "Pop2.mp3"}});
    long fanfare = r.indexOf({{"ev", "sound"}, {"file", "NB_Full_Screen.mp3"}});
    long cheer = r.indexOf({{"ev", "sound"}, {"file", "cheer.mp3"}});
    // Also proves that no pop follows the fanfare, so the gap below is measured from the
    // eighteenth press.
    ASSERT_GT(fanfare, last);
    EXPECT_NEAR(r.timeOf(fanfare) - r.timeOf(last), 0.5, 0.02);
    EXPECT_EQ(r.timeOf(cheer), r.timeOf(fanfare));

    // A copy, so the confetti pointer does not hang on the temporary list.
    auto tree = r.ofKind("tree").front();
    const Json* confetti = replay::findNode(tree["root"], {{"type", "ParticleSystem"}});
    ASSERT_NE(confetti, nullptr);
    EXPECT_EQ((*confetti)["active"], true);
    // The panel still leads on after the board is done.
    EXPECT_GT(r.indexOf({{"ev", "scene"}, {"scene", "LoadingScreen_Complete"}}, cheer), cheer);
}

TEST(ColourPopIt, SurvivesAChildHammeringIt) {
    // Random taps, held touches and quick drags over the board, clear of the panel's buttons.
    std::ostringstream script;
    script << levelscript::open(9) << "wait 0.5\ndump\n";
    // A fixed seed writes the same script on each run, so a failure can be repeated.
    levelscript::ScriptRandom next{12345u};
    for (int i = 0; i < 600; ++i) {
        // Touches start at x 320 or more, right of the panel buttons at 56, 91 and 259; only the
        // end of a drag may go further left.
        int x = next(320, 760), y = next(10, 1010);
        switch (next(0, 5)) {
        case 0:
            script << "drag " << x << " " << y << " " << next(0, 760) << " " << next(10, 780) << " 0.1\n";
            break;
        case 1:
            // This case writes no release, so the next touch arrives with this one still down.
            script << "down " << x << " " << y << "\nframe\nmove " << x + 5 << " " << y << "\n";
            break;
        default:
            script << "tap " << x << " " << y << "\n";
        }
        script << "frame " << next(0, 20) << "\n";
    }
    // Longer than the hold, so a late press has settled before the nodes are counted.
    script << "wait 1\ndump\n";
    auto r = replay::run(script.str(), {.seed = 5});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    const Json* before = replay::findNode(trees[0]["root"], {{"class", "ColorPopItView"}});
    const Json* after = replay::findNode(trees[1]["root"], {{"class", "ColorPopItView"}});
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr) << "the board is still the running game";
    // Equal, not merely close: presses reuse the nodes present at the first dump, and one leaked
    // node fails the test.
    EXPECT_EQ(levelscript::nodeCount(*after), levelscript::nodeCount(*before));
}

} // namespace
