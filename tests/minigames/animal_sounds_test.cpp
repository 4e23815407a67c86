// Level 11, animal sounds, through replays: the quiet first picture, a choice with its name, looping cry
// and pulses, the 2 s guard, the music coming back, the drifting clouds, and a child hammering the
// buttons.
#include "level_script.h"
#include "support/replay.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using levelscript::Json;

// Centres of buttons 1 to 8 in two rows of four, the upper row (y 221) first; button k is at index
// k - 1. They serve both as tap targets and as the positions the first test expects, so a moved
// button must be changed here or the taps below miss it.
const double kButtons[8][2] = {{131.45, 221.294}, {293.155, 221.294}, {463.945, 221.294}, {627.466, 221.294},
                               {131.45, 74.125},  {293.155, 74.125},  {463.945, 74.125},  {627.466, 74.125}};

// Gives a whole script line with its newline, so calls can be chained with "wait" lines. k runs
// from 1 to 8. The stream's default six significant digits are just enough to print these
// coordinates unrounded, 221.294 for one.
std::string tapButton(int k) {
    std::ostringstream line;
    line << "tap " << kButtons[k - 1][0] << " " << kButtons[k - 1][1] << "\n";
    return line.str();
}

// The number goes in without leading zeros: file("Animal_", 5, ".png") gives "Animal_5.png".
std::string file(const char* prefix, int k, const char* ext) {
    return prefix + std::to_string(k) + ext;
}

const Json* gameIn(const Json& tree) {
    return levelscript::gameLayer(tree, "AnimalView");
}

TEST(AnimalSounds, OpensQuietlyOnTheFirstAnimalWithEightButtons) {
    auto r = replay::run(levelscript::open(11) + "wait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Json tree = r.last("tree");
    const Json* game = gameIn(tree);
    ASSERT_NE(game, nullptr);
    const Json* animal = replay::findNode(*game, {{"texture", "Animal_1.png"}});
    ASSERT_NE(animal, nullptr);
    EXPECT_NEAR((*animal)["pos"][0].get<double>(), 388.819, 0.01);
    EXPECT_NEAR((*animal)["pos"][1].get<double>(), 510.552, 0.01);
    EXPECT_EQ((*animal)["actions"], 0);
    ASSERT_NE(replay::findNode(*game, {{"texture", "Animal_Name_Plate_1.png"}}), nullptr);
    for (int k = 1; k <= 8; ++k) {
        const Json* button = replay::findNode(*game, {{"texture", file("Animal_Button_", k, ".png")}});
        ASSERT_NE(button, nullptr) << k;
        EXPECT_NEAR((*button)["pos"][0].get<double>(), kButtons[k - 1][0], 0.01) << k;
        EXPECT_NEAR((*button)["pos"][1].get<double>(), kButtons[k - 1][1], 0.01) << k;
    }
    const Json* panel = replay::findNode(*game, {{"class", "coin_panal"}});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ((*panel)["z"], 200);
    // The search for analytics events starts at the scene change, so those sent on the way through
    // the menus do not count. indexOf gives a negative number when it finds nothing, which is what
    // is wanted here.
    long scene = r.indexOf({{"ev", "scene"}, {"scene", "AnimalView"}});
    EXPECT_LT(r.indexOf({{"ev", "analytics"}, {"op", "event"}}, scene), 0);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_FALSE(r.has({{"ev", "sound"}, {"file", file("AnimalSoundNew_", k, ".mp3")}})) << k;
        EXPECT_FALSE(r.has({{"ev", "sound"}, {"file", file("AnimalName_", k, ".mp3")}})) << k;
    }
}

// A choice: pop, every sound stopped, the cry looping, the name said, the picture and plate changed,
// the button and the animal pulsing.
TEST(AnimalSounds, AChoiceShowsSaysAndLoopsThatAnimal) {
    // These take in both rows and their ends. Animal 1 is already on show when the level opens, so
    // its case proves that choosing the current animal still plays and pulses.
    for (int k : {1, 5, 8}) {
        auto r = replay::run(levelscript::open(11) + "wait 0.5\n" + tapButton(k) + "wait 0.2\ndump\n");
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        // Each search begins at the event found before it, so the indices rise only if the order
        // is pop, stop, cry, name. The stop has to come before the cry, or it would silence the
        // loop just started. A sound that is absent yields a negative index and fails its
        // comparison.
        long pop = r.indexOf({{"ev", "sound"}, {"file", "Pop2.mp3"}});
        long stop = r.indexOf({{"ev", "sound_stop_all"}}, pop);
        long cry =
            r.indexOf({{"ev", "sound"}, {"file", file("AnimalSoundNew_", k, ".mp3")}, {"loop", true}}, stop);
        long name =
            r.indexOf({{"ev", "sound"}, {"file", file("AnimalName_", k, ".mp3")}, {"loop", false}}, cry);
        ASSERT_GE(pop, 0) << k;
        EXPECT_GT(stop, pop) << k;
        EXPECT_GT(cry, stop) << k;
        EXPECT_GT(name, cry) << k;

        const Json tree = r.last("tree");
        const Json* game = gameIn(tree);
        ASSERT_NE(game, nullptr);
        const Json* animal = replay::findNode(*game, {{"texture", file("Animal_", k, ".png")}});
        ASSERT_NE(animal, nullptr) << k;
        // One running action is the pulse; 0.2 s after the tap it has already shrunk the picture
        // below full size.
        EXPECT_EQ((*animal)["actions"], 1) << k;
        EXPECT_LT((*animal)["scale"][0].get<double>(), 1.0) << k;
        EXPECT_NE(replay::findNode(*game, {{"texture", file("Animal_Name_Plate_", k, ".png")}}), nullptr)
            << k;
        // The seven other buttons must be still, which also shows that no pulse is started on the
        // wrong button.
        for (int b = 1; b <= 8; ++b) {
            const Json* button = replay::findNode(*game, {{"texture", file("Animal_Button_", b, ".png")}});
            ASSERT_NE(button, nullptr);
            EXPECT_EQ((*button)["actions"], b == k ? 1 : 0) << k << " button " << b;
        }
    }
}

// Counted from the first tap on 3, the taps on 4 come at about 1.0 s and 1.9 s and are refused,
// and the tap on 3 at about 2.1 s is accepted. A refused tap must not restart the guard: counted
// from 1.9 s, the last tap would be refused too.
TEST(AnimalSounds, TapsWithinTwoSecondsAreIgnoredAndTheSameButtonThenStartsAgain) {
    auto r = replay::run(levelscript::open(11) + "wait 0.5\n" + tapButton(3) + "wait 1\n" + tapButton(4) +
                         "wait 0.9\n" + tapButton(4) + "wait 0.2\n" + tapButton(3) + "wait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_FALSE(r.has({{"ev", "sound"}, {"file", "AnimalSoundNew_4.mp3"}}));
    auto cries = r.count({{"ev", "sound"}, {"file", "AnimalSoundNew_3.mp3"}});
    EXPECT_EQ(cries, 2u);
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "AnimalName_3.mp3"}}), 2u);
    long first = r.indexOf({{"ev", "sound"}, {"file", "AnimalSoundNew_3.mp3"}});
    long second = r.indexOf({{"ev", "sound"}, {"file", "AnimalSoundNew_3.mp3"}}, first + 1);
    EXPECT_NEAR(r.timeOf(second) - r.timeOf(first), 2.1, 0.02);
    // Two pops for four taps: a refused tap is silent as well as without effect.
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "Pop2.mp3"}}), 2u);
}

TEST(AnimalSounds, TheMusicComesBackWithinASecondOfAChoice) {
    auto r = replay::run(levelscript::open(11) + "wait 1.5\n" + tapButton(2) + "wait 1.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long stop = r.indexOf({{"ev", "sound_stop_all"}});
    ASSERT_GE(stop, 0);
    // Searching from the stop leaves out the music that was playing before the choice. The script
    // runs 1.5 s past the tap, so a return later than the allowed second would still be recorded
    // and fail the limit below.
    long music = r.indexOf({{"ev", "sound"}, {"file", "bg_Music.mp3"}}, stop);
    ASSERT_GT(music, stop);
    EXPECT_LE(r.timeOf(music) - r.timeOf(stop), 1.0);
}

TEST(AnimalSounds, CloudsDriftRightInFiveToEightSeconds) {
    auto r = replay::run(levelscript::open(11) + "wait 0.5\ndump\nwait 1\ndump\n", {.seed = 3});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    for (int c = 1; c <= 2; ++c) {
        const std::string cloud = file("Animal_Cloud", c, ".png");
        const Json* a = replay::findNode(*gameIn(trees[0]), {{"texture", cloud}});
        const Json* b = replay::findNode(*gameIn(trees[1]), {{"texture", cloud}});
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // The dumps are 1 s apart, so the step is the speed: 1100 points in 8 s is 137.5 and in 5
        // s is 220, with half a point of slack. A negative step would mean a drift to the left or
        // a jump back to the start between the dumps.
        const double step = (*b)["pos"][0].get<double>() - (*a)["pos"][0].get<double>();
        EXPECT_GE(step, 1100.0 / 8 - 0.5) << c;
        EXPECT_LE(step, 1100.0 / 5 + 0.5) << c;
        EXPECT_EQ((*b)["pos"][1], (*a)["pos"][1]) << c;
    }
}

TEST(AnimalSounds, SurvivesAChildHammeringIt) {
    std::ostringstream script;
    script << levelscript::open(11) << "wait 0.5\ndump\n";
    // The script has its own seeded generator, apart from the seed given to the game, so the same
    // gestures are written on each run and a failure can be repeated.
    levelscript::ScriptRandom next{777u};
    for (int i = 0; i < 600; ++i) {
        // Mostly on the buttons, the rest anywhere clear of the panel.
        const bool onButtons = next(0, 3) != 0;
        // The first ranges cover both button rows with a margin, so some taps also land in the
        // gaps between buttons.
        int x = onButtons ? next(50, 710) : next(320, 760), y = onButtons ? next(5, 300) : next(5, 1010);
        if (next(0, 4) == 0)
            script << "drag " << x << " " << y << " " << next(0, 760) << " " << next(10, 700) << " 0.1\n";
        else
            script << "tap " << x << " " << y << "\n";
        // Gaps of 0 to 30 frames are far shorter than the 2 s guard, so the script keeps tapping
        // while a choice is still protected.
        script << "frame " << next(0, 30) << "\n";
    }
    // Longer than the guard and the music's return, so the second tree shows the level at rest and
    // its node count can be compared exactly with the first.
    script << "wait 2.5\ndump\n";
    auto r = replay::run(script.str(), {.seed = 9});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    const Json* before = gameIn(trees[0]);
    const Json* after = gameIn(trees[1]);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr) << "the meadow is still the running game";
    EXPECT_EQ(levelscript::nodeCount(*after), levelscript::nodeCount(*before));
    // Without this the test could pass on a level that had stopped answering, as its node count
    // would not change either.
    EXPECT_GT(r.count({{"ev", "sound"}, {"file", "Pop2.mp3"}}), 10u);
    // Only the newest cry may still be looping: every choice stopped the one before.
    long lastStop = r.lastIndexOf({{"ev", "sound_stop_all"}});
    size_t loopsAfter = 0;
    // Each event that matches adds one. The background music is left out because it starts again
    // after the stop. The total must be exactly one: two would mean cries overlapping, none that
    // the last choice's cry does not loop.
    for (size_t i = size_t(lastStop + 1); i < r.events.size(); ++i)
        loopsAfter += r.events[i].value("ev", "") == "sound" && r.events[i].value("loop", false) &&
                      r.events[i].value("file", "") != "bg_Music.mp3";
    EXPECT_EQ(loopsAfter, 1u);
}

} // namespace
