// Heart connect end to end through replays: a whole shape, the ten shapes in turn, strokes that start
// nowhere, lifts before and after the second dot, the resume, the 0.6 s lock, dots out of order, the
// random burst, no stop of audio id 0, and a child hammering the screen.
//
// [SECTION] Helpers: dot places, strokes along a shape, reading the screen of a dump
// [SECTION] The pictures and their dots
// [SECTION] Whole shapes, one after the other
// [SECTION] Strokes: where they start, lifts, the resume, the 0.6 s lock, dots out of order
// [SECTION] The random burst, and a child hammering it
#include "HeartConnectShapes.h"
#include "engine/texture.h"
#include "level_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>

namespace {

using heartconnect::shapeFor;
using levelscript::Json;

std::string at(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f", x, y);
    return text;
}

std::string dotAt(int shape, int i) {
    const auto& d = shapeFor(shape).dots[i - 1];
    return at(d[0], d[1]);
}

// A finger put down on dot `first` of the shape and moved along its dots to dot `last` in moves of
// at most 12 points, a frame between moves, as a finger would; it stays down.
std::string along(int shape, int first, int last) {
    const auto& s = shapeFor(shape);
    std::string out = "down " + dotAt(shape, first) + "\nframe\n";
    for (int i = first + 1; i <= last; ++i) {
        const float* a = s.dots[i - 2];
        const float* b = s.dots[i - 1];
        const int steps = int(std::ceil(std::hypot(b[0] - a[0], b[1] - a[1]) / 12));
        for (int k = 1; k <= steps; ++k) {
            float t = float(k) / float(steps);
            out += "move " + at(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t) + "\nframe\n";
        }
    }
    return out;
}

std::string whole(int shape) {
    return along(shape, 1, shapeFor(shape).count) + "up " + dotAt(shape, shapeFor(shape).count) + "\n";
}

struct Screen {
    const Json* layer = nullptr;
    const Json* outline = nullptr;
    const Json* startSticker = nullptr;
    const Json* pen = nullptr;
    const Json* probe = nullptr;
    const Json* segments = nullptr;
    const Json* trail = nullptr;
};

Screen screenOf(const Json& tree) {
    Screen s;
    s.layer = levelscript::gameLayer(tree, "HeartConnect");
    if (!s.layer) return s;
    auto outlines = levelscript::all(*s.layer, [](const Json& n) {
        return n.value("texture", "").rfind("HCV_", 0) == 0 &&
               n.value("texture", "").find("shape_use_") != std::string::npos;
    });
    if (!outlines.empty()) s.outline = outlines.front();
    auto stickers = levelscript::withTexture(*s.layer, "HCV_sticker.png");
    if (stickers.size() == 2) s.startSticker = stickers[0], s.pen = stickers[1];
    auto probes = levelscript::withTexture(*s.layer, "CloseNormal.png");
    if (!probes.empty()) s.probe = probes.front();
    auto draws = levelscript::ofType(*s.layer, "DrawNode");
    if (draws.size() == 2) s.segments = draws[0], s.trail = draws[1];
    return s;
}

bool near(const Json& pos, float x, float y) {
    return std::fabs(pos[0].get<float>() - x) < 0.01f && std::fabs(pos[1].get<float>() - y) < 0.01f;
}

replay::Result play(const std::string& body, unsigned seed = 1) {
    return replay::run(levelscript::open(3) + body, {.seed = seed});
}

size_t sounds(const replay::Result& r, const std::string& file) {
    return r.count({{"ev", "sound"}, {"file", file}});
}

// The pictures are full-screen canvases registered with the dot table: each target dot is printed
// (opaque) on the outline and covered by the finished picture, and the corners are clear.
TEST(HeartConnect, TheOutlinesAndPicturesCarryTheDotsWhereTheTargetsAre) {
    for (int k = 1; k <= heartconnect::kShapeCount; ++k)
        for (const char* family : {"HCV_shape_use_%d.png", "HCV_Main_shape_use_%d.png"}) {
            char name[64];
            std::snprintf(name, sizeof name, family, k);
            std::vector<uint32_t> px;
            int w = 0, h = 0;
            std::string error;
            ASSERT_TRUE(
                engine::decodePng(std::string(TOYPHONE_BINARY_DIR) + "/assets/" + name, px, w, h, error))
                << error;
            ASSERT_EQ(w, 768);
            ASSERT_EQ(h, 1024);
            auto alpha = [&](float x, float y) { return px[size_t(1024 - int(y)) * 768 + size_t(x)] >> 24; };
            EXPECT_EQ(alpha(2, 2), 0u) << name;
            for (int i = 0; i < shapeFor(k).count; ++i)
                EXPECT_GT(alpha(shapeFor(k).dots[i][0], shapeFor(k).dots[i][1]), 200u)
                    << name << " dot " << i + 1;
        }
}

// No dot touches the drawing board's dark edge: round every dot of every shape, a little beyond the
// printed dot, the background is still the board's light fill.
TEST(HeartConnect, NoDotTouchesTheBoardsEdge) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(engine::decodePng(std::string(TOYPHONE_BINARY_DIR) + "/assets/HCV_bg.png", px, w, h, error))
        << error;
    ASSERT_EQ(w, 768);
    ASSERT_EQ(h, 1024);
    auto light = [&](int x, int y) {
        const uint32_t c = px[size_t(1024 - y) * 768 + size_t(x)];
        return ((c & 0xff) + ((c >> 8) & 0xff) + ((c >> 16) & 0xff)) / 3 > 150;
    };
    constexpr int kReach = 24; // the printed dot's radius and its outline, and a few pixels to spare
    for (int k = 1; k <= heartconnect::kShapeCount; ++k)
        for (int i = 0; i < shapeFor(k).count; ++i) {
            const int x = int(shapeFor(k).dots[i][0]), y = int(shapeFor(k).dots[i][1]);
            for (int a = 0; a < 16; ++a) {
                const double t = a * 3.14159265358979 / 8;
                EXPECT_TRUE(light(x + int(kReach * std::cos(t)), y + int(kReach * std::sin(t))))
                    << "shape " << k << " dot " << i + 1;
            }
        }
}

TEST(HeartConnect, AWholeShapeTurnsIntoItsPictureWithBurstAndPraiseThenTheNextShapeIsBuilt) {
    auto r = play(whole(1) + "frame\ndump\nwait 1.1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(sounds(r, "Pen.mp3"), 1u);
    // Dot 2 sounds twice in one frame (first dot and first segment together), then once per dot.
    auto drops = levelscript::soundTimes(r, "Button_Drop_Sound.mp3");
    ASSERT_EQ(drops.size(), 2u + 7u);
    EXPECT_EQ(drops[0], drops[1]);

    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    Screen done = screenOf(trees[0]);
    ASSERT_TRUE(done.outline && done.startSticker && done.pen && done.segments);
    EXPECT_EQ((*done.outline)["texture"], "HCV_Main_shape_use_1.png");
    EXPECT_FALSE((*done.startSticker)["visible"].get<bool>());
    EXPECT_FALSE((*done.pen)["visible"].get<bool>());
    EXPECT_EQ((*done.segments)["segments"], 0);
    auto bursts = levelscript::ofType(*done.layer, "ParticleSystem");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ((*bursts[0])["z"], 15);

    // The burst's sounds: the magic one at once, then the completion sparkle with "amazing".
    long magic = r.indexOf({{"ev", "sound"}, {"file", "magical_sound_1.mp3"}});
    if (magic < 0) magic = r.indexOf({{"ev", "sound"}, {"file", "magical_sound_4.mp3"}});
    if (magic < 0) magic = r.indexOf({{"ev", "sound"}, {"file", "magical_sound_6.mp3"}});
    ASSERT_GE(magic, 0);
    long sparkle = r.indexOf({{"ev", "sound"}, {"file", "tool_complete.mp3"}}, magic);
    long praise = r.indexOf({{"ev", "sound"}, {"file", "amazing.mp3"}}, sparkle);
    ASSERT_GE(praise, 0);
    EXPECT_NEAR(r.timeOf(sparkle) - r.timeOf(magic), 1.0 / 60, 1e-3);

    long rebuilt = r.indexOf({{"ev", "scene"}, {"op", "replace"}, {"scene", "HeartConnect"}}, magic);
    ASSERT_GE(rebuilt, 0);
    EXPECT_NEAR(r.timeOf(rebuilt) - r.timeOf(magic), 1.0, 0.05);
    Screen next = screenOf(trees[1]);
    ASSERT_TRUE(next.outline);
    EXPECT_EQ((*next.outline)["texture"], "HCV_shape_use_2.png");
    // No stop of an audio id that was never handed out.
    EXPECT_FALSE(r.has({{"ev", "sound_stop"}, {"id", 0}}));
}

// Every shape can be finished along its own dot table, and the shapes run 1..10 and start again.
TEST(HeartConnect, TheTenShapesFollowEachOtherAndWrapToTheFirst) {
    std::string body;
    for (int k = 1; k <= 10; ++k)
        body += whole(k) + "wait 1.1\ndump\n";
    auto r = play(body);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 10u);
    for (int k = 1; k <= 10; ++k) {
        Screen s = screenOf(trees[size_t(k - 1)]);
        ASSERT_TRUE(s.outline) << "after shape " << k;
        EXPECT_EQ((*s.outline)["texture"], "HCV_shape_use_" + std::to_string(k % 10 + 1) + ".png");
    }
    EXPECT_EQ(sounds(r, "tool_complete.mp3"), 10u);
    // Every shape builds a fresh screen, so the praise is always the first of the cycle.
    EXPECT_EQ(sounds(r, "amazing.mp3"), 10u);
}

TEST(HeartConnect, ATouchAwayFromTheStickerStartsNoStroke) {
    auto r = play("drag 500 500 600 650 0.5\nwait 0.1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(sounds(r, "Pen.mp3"), 0u);
    const Json tree = r.last("tree");
    Screen s = screenOf(tree);
    ASSERT_TRUE(s.pen && s.probe && s.trail);
    EXPECT_FALSE((*s.pen)["visible"].get<bool>());
    EXPECT_TRUE(near((*s.probe)["pos"], 523, 563));
    EXPECT_EQ((*s.trail)["points"], 0);
}

TEST(HeartConnect, LiftingBeforeTheSecondDotSendsThePenBackAndTheStickerPulsesAgain) {
    auto r = play("down " + dotAt(1, 1) +
                  "\nframe\nmove 240 780\nframe\nmove 220 760\nframe\nup 220 760\nframe\ndump\n"
                  "wait 0.7\ndown " +
                  dotAt(1, 1) + "\nframe\nup " + dotAt(1, 1) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Json tree = r.last("tree");
    Screen s = screenOf(tree);
    ASSERT_TRUE(s.pen && s.startSticker && s.trail);
    EXPECT_FALSE((*s.pen)["visible"].get<bool>());
    const auto& d1 = shapeFor(1).dots[0];
    EXPECT_TRUE(near((*s.pen)["pos"], d1[0], d1[1]));
    EXPECT_GT((*s.startSticker)["actions"].get<int>(), 0);
    EXPECT_EQ((*s.trail)["points"], 0);
    // The next stroke starts on the start sticker again.
    EXPECT_EQ(sounds(r, "Pen.mp3"), 2u);
}

TEST(HeartConnect, LiftingAfterDotKKeepsTheLinesAndTheStrokeResumesFromThePen) {
    auto r = play(along(1, 1, 4) + "up " + dotAt(1, 4) +
                  "\nframe\ndump\nwait 0.7\n"
                  // The start sticker no longer starts a stroke; the pen on dot 4 does.
                  "tap " +
                  dotAt(1, 1) + "\nwait 0.7\n" + along(1, 4, 5) + "frame\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    Screen lifted = screenOf(trees[0]);
    ASSERT_TRUE(lifted.pen && lifted.segments && lifted.trail);
    EXPECT_EQ((*lifted.segments)["segments"], 3);
    EXPECT_EQ((*lifted.trail)["points"], 0);
    EXPECT_TRUE((*lifted.pen)["visible"].get<bool>());
    const auto& d4 = shapeFor(1).dots[3];
    EXPECT_TRUE(near((*lifted.pen)["pos"], d4[0], d4[1]));
    EXPECT_GT((*lifted.pen)["actions"].get<int>(), 0);

    EXPECT_EQ(sounds(r, "Pen.mp3"), 2u); // the first stroke and the resume, not the start-sticker tap
    // Drops: 2 at dot 2, dots 3 and 4, then the re-attachment at dot 4 and dot 5.
    EXPECT_EQ(sounds(r, "Button_Drop_Sound.mp3"), 6u);
    Screen resumed = screenOf(trees[1]);
    ASSERT_TRUE(resumed.segments);
    EXPECT_EQ((*resumed.segments)["segments"], 4);
}

TEST(HeartConnect, ATouchWithinSixTenthsOfASecondOfALiftStartsNoStroke) {
    auto r = play(along(1, 1, 2) + "up " + dotAt(1, 2) + "\nwait 0.4\ntap " + dotAt(1, 2) +
                  "\nwait 0.3\ntap " + dotAt(1, 2) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto pens = levelscript::soundTimes(r, "Pen.mp3");
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_GT(pens[1] - pens[0], 0.6);
}

TEST(HeartConnect, CrossingALaterDotFirstDrawsNothing) {
    // From dot 2 straight to dot 4, passing dot 3 by.
    auto r = play(along(1, 1, 2) + "move " + dotAt(1, 2) + "\nframe\nmove 176 427\nframe\nmove " +
                  dotAt(1, 4) + "\nframe\nframe\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Json tree = r.last("tree");
    Screen s = screenOf(tree);
    ASSERT_TRUE(s.segments);
    EXPECT_EQ((*s.segments)["segments"], 1);
    EXPECT_EQ(sounds(r, "Button_Drop_Sound.mp3"), 2u);
}

TEST(HeartConnect, TheRandomBurstPairsEachParticleFileWithItsMagicSound) {
    const std::pair<const char*, const char*> pairs[] = {{"clean.plist", "magical_sound_1.mp3"},
                                                         {"bag_particles.plist", "magical_sound_4.mp3"},
                                                         {"end_part.plist", "magical_sound_6.mp3"}};
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 12 && seen.size() < 3; ++seed) {
        auto r = play(whole(1) + "frame\ndump\n", seed);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        const Json tree = r.last("tree");
        Screen s = screenOf(tree);
        ASSERT_TRUE(s.layer);
        auto bursts = levelscript::ofType(*s.layer, "ParticleSystem");
        ASSERT_EQ(bursts.size(), 1u);
        const std::string file = (*bursts[0])["file"];
        int matched = 0;
        for (auto [plist, sound] : pairs) {
            EXPECT_EQ(file == plist, sounds(r, sound) == 1u) << "seed " << seed;
            matched += file == plist;
        }
        EXPECT_EQ(matched, 1) << file;
        seen.insert(file);
    }
    EXPECT_EQ(seen.size(), 3u);
}

// Random taps and drags over the picture at any moment; afterwards the screen still answers and has
// not grown.
TEST(HeartConnect, SurvivesAChildHammeringIt) {
    for (unsigned seed : {3u, 11u}) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> x(0, 768), y(0, 730);
        std::uniform_int_distribution<int> kind(0, 6);
        std::string body = "dump\n";
        for (int i = 0; i < 900; ++i) {
            switch (kind(rng)) {
            case 0:
                body += "tap " + at(x(rng), y(rng)) + "\n";
                break;
            case 1:
                body += "drag " + at(x(rng), y(rng)) + " " + at(x(rng), y(rng)) + " 0.2\n";
                break;
            case 2:
                body += whole(1 + int(rng() % 10));
                break; // sometimes the right stroke, sometimes not
            case 3:
                body += "down " + at(x(rng), y(rng)) + "\nframe\nmove " + at(x(rng), y(rng)) + "\n";
                break;
            case 4:
                body += "up " + at(x(rng), y(rng)) + "\n";
                break;
            default:
                body += "frame " + std::to_string(1 + rng() % 40) + "\n";
                break;
            }
        }
        body += "up 384 400\nwait 4\ndump\n";
        auto r = play(body, seed);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        auto trees = r.ofKind("tree");
        ASSERT_EQ(trees.size(), 2u);
        ASSERT_TRUE(levelscript::gameLayer(trees[1], "HeartConnect")) << "seed " << seed;
        EXPECT_GT(sounds(r, "Pen.mp3"), 5u) << "the hammering drew strokes too";
        EXPECT_GT(r.events.back()["t"].get<double>(), 300.0) << "five minutes of play";
        // One burst per finished shape at most stays; every shape rebuilds the screen.
        EXPECT_LE(levelscript::nodeCount(trees[1]["root"]), levelscript::nodeCount(trees[0]["root"]) + 1)
            << seed;

        // Not stuck: the sticker that is showing starts a stroke.
        Screen s = screenOf(trees[1]);
        ASSERT_TRUE(s.startSticker && s.pen);
        const Json& sticker = (*s.pen)["visible"].get<bool>() ? *s.pen : *s.startSticker;
        ASSERT_TRUE(sticker["visible"].get<bool>()) << seed;
        const size_t before = sounds(r, "Pen.mp3");
        auto again = play(
            body + "down " + at(sticker["pos"][0].get<float>(), sticker["pos"][1].get<float>()) + "\nframe\n",
            seed);
        EXPECT_EQ(sounds(again, "Pen.mp3"), before + 1) << seed;
    }
}

} // namespace
