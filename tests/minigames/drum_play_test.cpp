// Drum play end to end through replays: nothing plays before a set is chosen, each set button shows
// its set and dims itself, the busy times after a choice and a strike, the strikes of the three sets
// with their sounds, paws and effects, and a child hammering the screen.
#include "hammer_script.h"
#include "level_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

using levelscript::Json;

const char* const kButton[4] = {"", "tap 243 771\n", "tap 385 771\n", "tap 521 771\n"};
// Left and right targets of each set, as taps.
const char* const kLeft[4] = {"", "tap 269 190\n", "tap 261 219\n", "tap 289 180\n"};
const char* const kRight[4] = {"", "tap 478 190\n", "tap 448 219\n", "tap 476 180\n"};

replay::Result play(const std::string& body, unsigned seed = 1) {
    return replay::run(levelscript::open(8) + body, {.seed = seed});
}

// The nodes showing `texture`, left to right by world x.
std::vector<const Json*> shown(const Json& tree, const std::string& texture) {
    const Json* layer = levelscript::gameLayer(tree, "PlayView");
    if (!layer) return {};
    auto nodes = levelscript::withTexture(*layer, texture);
    std::sort(nodes.begin(), nodes.end(),
              [](const Json* a, const Json* b) { return (*a)["world"][0] < (*b)["world"][0]; });
    return nodes;
}

const Json* one(const Json& tree, const std::string& texture) {
    auto nodes = shown(tree, texture);
    return nodes.size() == 1 ? nodes[0] : nullptr;
}

bool visible(const Json* n) {
    return n && (*n)["visible"].get<bool>();
}

// The game's sounds once the level runs, in order (the background music aside).
std::vector<Json> soundsInLevel(const replay::Result& r) {
    std::vector<Json> out;
    for (long i = r.indexOf({{"ev", "scene"}, {"scene", "PlayView"}}) + 1; i > 0 && i < long(r.events.size());
         ++i)
        if (r.events[size_t(i)]["ev"] == "sound" && r.events[size_t(i)]["file"] != "bg_Music.mp3")
            out.push_back(r.events[size_t(i)]);
    return out;
}

size_t count(const std::vector<Json>& sounds, const std::string& file) {
    size_t n = 0;
    for (const auto& s : sounds)
        n += s["file"] == file;
    return n;
}

// Which set's nodes are visible, by image: hand toys, drum kit, boards.
struct SetView {
    int heldToys = 0, toys = 0, sticks = 0, drums = 0, table = 0, boards = 0;
};
SetView setView(const Json& tree) {
    SetView v;
    auto n = [&](const char* texture) {
        int k = 0;
        for (const Json* node : shown(tree, texture))
            k += visible(node);
        return k;
    };
    v.heldToys = n("PlayView_Hand_Toy_Kitty.png");
    v.toys = n("PlayView_Hand_Toy_Use.png");
    v.sticks = n("PlayView_Drum_In_Stick.png");
    v.drums = n("PlayView_Drum_use.png");
    v.table = n("PlayView_Drum_In_Table.png");
    v.boards = n("PlayView_Hand_For_Play.png");
    return v;
}

float rotation(const Json& tree, const char* paw) {
    const Json* n = one(tree, paw);
    return n ? (*n)["rotation"].get<float>() : -999;
}

TEST(DrumPlay, BeforeAnySetIsChosenTheStageDoesNothing) {
    auto r = play("wait 0.5\ndump\n" + std::string(kLeft[1]) + kLeft[2] + kLeft[3] + kRight[1] + kRight[2] +
                  kRight[3] + "wait 0.1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_TRUE(soundsInLevel(r).empty());
    SetView v = setView(trees[1]);
    EXPECT_EQ(v.heldToys + v.toys + v.sticks + v.drums + v.table + v.boards, 0);
    EXPECT_FLOAT_EQ(rotation(trees[1], "PlayView_Kitty_hand1.png"), 10);
    EXPECT_FLOAT_EQ(rotation(trees[1], "PlayView_Kitty_hand2.png"), 10);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ((*one(trees[1], "PlayView_b" + std::to_string(k) + ".png"))["opacity"], 255);
}

struct Choice {
    int set;
    SetView expected;
};

class ChooseSet : public ::testing::TestWithParam<Choice> {};

TEST_P(ChooseSet, ShowsItsNodesAndDimsItsButton) {
    const Choice c = GetParam();
    // Another set first, so the switch has something to hide and a button to light again.
    const int before = c.set == 3 ? 1 : 3;
    auto r =
        play("wait 0.5\n" + std::string(kButton[before]) + "wait 0.7\n" + kButton[c.set] + "frame\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Json tree = r.last("tree");
    SetView v = setView(tree);
    EXPECT_EQ(v.heldToys, c.expected.heldToys);
    EXPECT_EQ(v.toys, c.expected.toys);
    EXPECT_EQ(v.sticks, c.expected.sticks);
    EXPECT_EQ(v.drums, c.expected.drums);
    EXPECT_EQ(v.table, c.expected.table);
    EXPECT_EQ(v.boards, c.expected.boards);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ((*one(tree, "PlayView_b" + std::to_string(k) + ".png"))["opacity"], k == c.set ? 250 : 255);
    EXPECT_EQ(count(soundsInLevel(r), "button_touch.mp3"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sets, ChooseSet,
                         ::testing::Values(Choice{1, {2, 2, 0, 0, 0, 0}}, Choice{2, {0, 0, 2, 2, 1, 0}},
                                           Choice{3, {0, 0, 0, 0, 0, 2}}));

TEST(DrumPlay, TheChosenButtonDoesNotReactAgain) {
    auto r = play("wait 0.5\n" + std::string(kButton[2]) + "wait 0.7\n" + kButton[2] + "wait 0.7\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(count(soundsInLevel(r), "button_touch.mp3"), 1u);
}

TEST(DrumPlay, TapsWithinTheBusyTimeOfAChoiceOrAStrikeAreIgnored) {
    auto r = play("wait 0.5\n" + std::string(kButton[2]) + "wait 0.55\n" + kLeft[2] + // busy after the choice
                  "wait 0.1\n" + kLeft[2] +                                           // 0.65 s: strikes
                  "wait 0.4\n" + kRight[2] + kButton[3] +                             // busy after the strike
                  "wait 0.1\n" + kRight[2] + "wait 0.5\n");                           // 0.5 s: strikes
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto sounds = soundsInLevel(r);
    EXPECT_EQ(count(sounds, "drumsticks-pro.mp3"), 2u);
    EXPECT_EQ(count(sounds, "button_touch.mp3"), 1u + 2u); // the choice and the two strikes
}

// A drum strike: the kit's sounds started together, the drum squeezed, the notes at the paw's end,
// and the paw coming down to 0 degrees at 0.2 s and back to 10 at 0.4 s.
struct DrumSide {
    const char* tap;
    const char* paw;
    const char* otherPaw;
    float notesX, notesY;
};

class DrumStrike : public ::testing::TestWithParam<DrumSide> {};

TEST_P(DrumStrike, PlaysTheKitAndStrikesWithThatPaw) {
    const DrumSide s = GetParam();
    auto r = play("wait 0.5\n" + std::string(kButton[2]) + "wait 0.7\n" + s.tap +
                  "frame\ndump\nwait 0.2\ndump\nwait 0.25\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 3u);

    auto sounds = soundsInLevel(r);
    ASSERT_EQ(sounds.size(), 5u); // the choice's touch, then the strike's four
    std::vector<Json> strike(sounds.begin() + 1, sounds.end());
    EXPECT_EQ(strike[0]["file"], "button_touch.mp3");
    EXPECT_EQ(strike[1]["file"], "drumsticks-pro.mp3");
    static const std::map<std::string, int> kPick = {
        {"SnareDrumFill02.mp3", 1}, {"Snare Drum.mp3", 2}, {"IndianDrum.mp3", 3}, {"drum.mp3", 4}};
    EXPECT_TRUE(kPick.count(strike[2]["file"].get<std::string>())) << strike[2]["file"];
    EXPECT_EQ(strike[3]["file"], "drum.mp3");
    for (const auto& e : strike)
        EXPECT_EQ(e["t"], strike[0]["t"]);

    auto notes = levelscript::all(trees[0]["root"],
                                  [](const Json& n) { return n.value("file", "") == "MusicNodeV4.plist"; });
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NEAR((*notes[0])["pos"][0].get<float>(), s.notesX, 0.01f);
    EXPECT_NEAR((*notes[0])["pos"][1].get<float>(), s.notesY, 0.01f);
    EXPECT_TRUE((*notes[0])["active"].get<bool>());

    EXPECT_NEAR(rotation(trees[1], s.paw), 0, 0.9f); // within a frame of the bottom of the strike
    EXPECT_FLOAT_EQ(rotation(trees[1], s.otherPaw), 10);
    EXPECT_FLOAT_EQ(rotation(trees[2], s.paw), 10);
}

INSTANTIATE_TEST_SUITE_P(Sides, DrumStrike,
                         ::testing::Values(DrumSide{"tap 261 219\n", "PlayView_Kitty_hand1.png",
                                                    "PlayView_Kitty_hand2.png", 224, 424},
                                           DrumSide{"tap 448 219\n", "PlayView_Kitty_hand2.png",
                                                    "PlayView_Kitty_hand1.png", 317, 376}));

TEST(DrumPlay, AHandToyTiltsAwayAndBackWithASqueak) {
    auto r = play("wait 0.5\n" + std::string(kButton[1]) + "wait 0.7\ndump\n" + kLeft[1] +
                  "wait 0.2\ndump\nwait 0.3\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 3u);
    EXPECT_EQ(count(soundsInLevel(r), "Toy.mp3"), 1u);
    auto height = [](const Json& tree) {
        auto toys = shown(tree, "PlayView_Hand_Toy_Use.png");
        return toys.size() == 2 ? (*toys[0])["box"][3].get<float>() : -1.0f;
    };
    // Tilted about the x axis by 10 degrees at the top of its swing: shorter by cos 10.
    EXPECT_NEAR(height(trees[1]) / height(trees[0]), std::cos(10 * 3.14159265f / 180), 0.003f);
    EXPECT_FLOAT_EQ(height(trees[2]), height(trees[0]));
    // The tilt is a turn about the x axis alone, on the tapped toy only, and it comes back flat.
    auto toys = shown(trees[1], "PlayView_Hand_Toy_Use.png");
    ASSERT_EQ(toys.size(), 2u);
    ASSERT_TRUE(toys[0]->contains("rotation3d"));
    const Json& tilt = (*toys[0])["rotation3d"];
    EXPECT_NEAR(tilt[0].get<float>(), 10, 0.9f);
    EXPECT_EQ(tilt[1], 0);
    EXPECT_EQ(tilt[2], 0);
    EXPECT_FALSE(toys[1]->contains("rotation3d"));
    for (const Json* toy : shown(trees[2], "PlayView_Hand_Toy_Use.png"))
        EXPECT_FALSE(toy->contains("rotation3d"));
}

TEST(DrumPlay, ABoardTapShowsTheTapEffectOnlyDuringItsAnimation) {
    auto r = play("wait 0.5\n" + std::string(kButton[3]) + "wait 0.7\ndump\n" + kRight[3] +
                  "wait 0.1\ndump\nwait 0.2\ndump\nwait 0.4\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 4u);
    auto effect = [](const Json& tree) {
        const Json* layer = levelscript::gameLayer(tree, "PlayView");
        auto found = levelscript::all(
            *layer, [](const Json& n) { return n.value("texture", "").rfind("Touch_ani_", 0) == 0; });
        return found.size() == 1 ? found[0] : nullptr;
    };
    ASSERT_TRUE(effect(trees[0]) && effect(trees[1]) && effect(trees[2]) && effect(trees[3]));
    EXPECT_FALSE(visible(effect(trees[0])));
    EXPECT_FALSE(visible(effect(trees[1]))); // the 0.2 s wait
    EXPECT_TRUE(visible(effect(trees[2])));
    EXPECT_NEAR((*effect(trees[2]))["pos"][0].get<float>(), 364, 0.01f);
    EXPECT_NEAR((*effect(trees[2]))["pos"][1].get<float>(), 383, 0.01f);
    EXPECT_FALSE(visible(effect(trees[3])));
    auto sounds = soundsInLevel(r);
    EXPECT_EQ(count(sounds, "tap-on-wooden.mp3"), 1u);
    EXPECT_EQ(count(sounds, "button_touch.mp3"), 2u);
}

// A strike as soon as the last one frees the stage (0.45 s) cuts the last effect short: it does not
// jump to the new board and play on there before the new one's own 0.2 s wait.
TEST(DrumPlay, AQuickSecondBoardTapCutsTheFirstEffectShort) {
    auto r = play("wait 0.5\n" + std::string(kButton[3]) + "wait 0.7\n" + kLeft[3] + "wait 0.47\n" +
                  kRight[3] + "frame 2\ndump\nwait 0.2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(count(soundsInLevel(r), "tap-on-wooden.mp3"), 2u);
    auto effects = [](const Json& tree) {
        return levelscript::all(*levelscript::gameLayer(tree, "PlayView"), [](const Json& n) {
            return n.value("texture", "").rfind("Touch_ani_", 0) == 0;
        });
    };
    ASSERT_EQ(effects(trees[0]).size(), 1u);
    EXPECT_FALSE(visible(effects(trees[0])[0]));
    ASSERT_EQ(effects(trees[1]).size(), 1u);
    EXPECT_TRUE(visible(effects(trees[1])[0]));
    EXPECT_NEAR((*effects(trees[1])[0])["pos"][0].get<float>(), 364, 0.01f);
}

TEST(DrumPlay, SurvivesAChildHammeringIt) {
    auto r = play("dump\n" + hammer::script(31, 2500) + "wait 2\ndump\n", 31);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_GT(r.events.back()["t"].get<double>(), 200.0);
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    ASSERT_TRUE(levelscript::gameLayer(trees[1], "PlayView")) << "the hammering left the level";
    EXPECT_EQ(levelscript::nodeCount(trees[1]["root"]), levelscript::nodeCount(trees[0]["root"]));
    EXPECT_FLOAT_EQ(rotation(trees[1], "PlayView_Kitty_hand1.png"), 10);
    EXPECT_FLOAT_EQ(rotation(trees[1], "PlayView_Kitty_hand2.png"), 10);
}

} // namespace
