// Particle systems: the property-list keys, emission over game time, stop/reset, bad files.
#include "engine/particles.h"
#include "engine/plist.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "frame_helpers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace engine;
namespace fs = std::filesystem;

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// maxParticles 10 with a 1 s life emits one every 0.1 s; the whole burst lasts 0.5 s.
const char* kBurst = "<key>maxParticles</key><integer>10</integer>"
                     "<key>duration</key><real>0.5</real>"
                     "<key>particleLifespan</key><real>1</real>"
                     "<key>speed</key><real>50</real><key>angle</key><integer>90</integer>"
                     "<key>startParticleSize</key><real>8</real><key>finishParticleSize</key><real>2</real>"
                     "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>"
                     "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>"
                     "<key>blendFuncSource</key><integer>770</integer>"
                     "<key>blendFuncDestination</key><integer>1</integer>"
                     "<key>positionType</key><integer>1</integer>"
                     "<key>textureFileName</key><string>dot.png</string>";

// Gives each test an asset directory in the temporary folder and a scene that is already running,
// so a system added by load() starts its timers at once. The base SetUp has to come first: it
// resets the director that runningScene() then uses.
class ParticlesTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / "toyphone-particles";
        fs::create_directories(dir);
        TextureCache::instance().setAssetDirectory(dir.string());
        // The cache is reached through instance() and shared by the tests, so it is emptied to
        // keep a texture from an earlier test out of this one.
        TextureCache::instance().removeAllTextures();
        scene = runningScene();
    }
    ParticleSystem* load(const std::string& name, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which closes the file, so
        // create() on the next line reads it complete. A file of the same name is overwritten.
        std::ofstream(dir / name) << text;
        ParticleSystem* p = ParticleSystem::create(name);
        scene->addChild(p);
        return p;
    }
    fs::path dir;
    Scene* scene = nullptr;
};

TEST_F(ParticlesTest, PlistReadsRealsIntegersAndStrings) {
    std::string err;
    auto p = Plist::parse(plist("<key>a</key><real>1.5</real><key>b</key><integer>7</integer>"
                                "<key>c</key><string>x.png</string><key>d</key><true/>"),
                          err);
    ASSERT_TRUE(p) << err;
    EXPECT_DOUBLE_EQ(p->number("a"), 1.5);
    EXPECT_DOUBLE_EQ(p->number("b"), 7);
    EXPECT_EQ(p->string("c"), "x.png");
    EXPECT_DOUBLE_EQ(p->number("missing", -3), -3);
    // The first text closes a key with the wrong tag, the second is well formed but has the wrong
    // root element.
    EXPECT_FALSE(Plist::parse("<plist><dict><key>a</real></dict></plist>", err));
    EXPECT_FALSE(Plist::parse("<html/>", err));
}

TEST_F(ParticlesTest, BurstEmitsForItsDurationThenFinishes) {
    ParticleSystem* p = load("burst.plist", plist(kBurst));
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getTotalParticles(), 10);
    // Follows from blendFuncSource 770 with blendFuncDestination 1 in the file, as RELATIVE does
    // from positionType 1.
    EXPECT_EQ(p->getBlend(), Blend::Additive);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::RELATIVE);
    frames(1); // the first timer tick comes a frame after entering
    frames(30);
    EXPECT_FALSE(p->isActive());
    size_t born = p->getParticleCount();
    // Ten particles over a 1 s life make ten births a second, so 0.5 s, or 30 frames, gives about
    // five. The upper bound is maxParticles.
    EXPECT_GE(born, 5u);
    EXPECT_LE(born, 10u);
    frames(62); // the last one was born by 0.5 s and lives 1 s
    EXPECT_EQ(p->getParticleCount(), 0u);
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    // Six frames are 0.1 s, one emission interval.
    frames(6);
    EXPECT_GT(p->getParticleCount(), 0u);
    p->stopSystem();
    size_t live = p->getParticleCount();
    frames(1);
    EXPECT_LE(p->getParticleCount(), live); // nothing new, the living ones finish
    nlohmann::json d;
    p->describe(d);
    EXPECT_EQ(d["file"], "burst.plist");
    EXPECT_EQ(d["active"], false);
    EXPECT_EQ(d["type"], "ParticleSystem");
    // The file's start colour; the finish colour it leaves out is transparent black.
    EXPECT_EQ(d["start_color"], nlohmann::json::array({1, 0.5, 0, 1}));
    EXPECT_EQ(d["end_color"], nlohmann::json::array({0, 0, 0, 0}));
    // These parts are exact in binary, so the floats compare equal to the JSON numbers. Describing
    // into the same object again must replace the old colour.
    p->setEndColor({0.25f, 0.125f, 1, 1});
    p->describe(d);
    EXPECT_EQ(d["end_color"], nlohmann::json::array({0.25, 0.125, 1, 1}));
}

TEST_F(ParticlesTest, EndlessSystemRunsUntilStoppedAndAutoRemoves) {
    ParticleSystem* p = load("endless.plist", plist(kBurst));
    RefPtr<ParticleSystem> held(p); // so the system can still be asked once its parent let it go
    p->setDuration(ParticleSystem::DURATION_INFINITY);
    p->setAutoRemoveOnFinish(true);
    // 240 frames are 4 s, eight times the duration in the file. About 40 births fall in that time,
    // so the limit of 10 living particles is put to the test as well.
    frames(240);
    EXPECT_TRUE(p->isActive());
    EXPECT_LE(p->getParticleCount(), 10u);
    p->stopSystem();
    // 1.5 s outlasts the 1 s life of the last particle, and only then can the system finish and
    // leave its parent.
    frames(90);
    EXPECT_EQ(p->getParent(), nullptr);
}

// labels: hostile
TEST_F(ParticlesTest, BadFilesGiveAnEmptyInactiveSystem) {
    for (const char* text : {"", "<plist><dict><key>", "not xml at all"}) {
        ParticleSystem* p = load("bad.plist", text);
        frames(30);
        EXPECT_FALSE(p->isActive());
        EXPECT_EQ(p->getParticleCount(), 0u);
        p->resetSystem(); // still nothing: there is nothing to emit
        frames(5);
        EXPECT_EQ(p->getParticleCount(), 0u);
    }
    // A file that does not exist still gives an object, not null, which is merely inactive.
    ParticleSystem* missing = ParticleSystem::create("no-such.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isActive());
}

TEST_F(ParticlesTest, EmissionLeavesTheSharedRandomEngineAlone) {
    seedRandom(42);
    // The first number after seeding with 42. The engine is then seeded the same way again, so a
    // single draw made by the emission would move it on and the final comparison would get a later
    // number.
    uint32_t expected = randomEngine()();
    seedRandom(42);
    load("quiet.plist", plist(kBurst));
    frames(40);
    EXPECT_EQ(randomEngine()(), expected);
}

TEST_F(ParticlesTest, AdditiveParticlesLightTheFrame) {
    Texture* dot = Texture::createBlank(4, 4, "dot");
    for (int i = 0; i < 16; ++i)
        dot->pixels()[i] = 0xffffffffu;
    ParticleSystem* p = load("lit.plist", plist(kBurst));
    // Stands in for dot.png, which the property list names but no test here writes.
    p->setTexture(dot);
    p->setPosition(32, 10);
    // A third of a second at speed 50 carries a particle at most about 17 units from its start,
    // well short of the 64 pixel frame.
    frames(20);
    Renderer r(64, 64);
    r.render(scene);
    size_t lit = 0;
    // The mask drops the top byte, so a pixel that is black but opaque does not count as lit.
    for (int i = 0; i < 64 * 64; ++i)
        lit += (r.pixels()[i] & 0x00ffffff) != 0;
    EXPECT_GT(lit, 10u);
}

// A system's particles drawn in one pass land where one draw per particle puts them: a round glow
// (not turned, its size from the ladder) within a few values of the turned draw (15 here), any other
// image (a bar) pixel for pixel the same.
TEST_F(ParticlesTest, OnePassDrawsWhereOneDrawPerParticleWould) {
    auto image = [](const char* name, auto alpha) {
        Texture* t = Texture::createBlank(32, 32, name);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                auto a = uint32_t(std::clamp(alpha(x - 15.5, y - 15.5), 0.0, 1.0) * 255 + 0.5);
                // Repeats the alpha in all four bytes, which is white in premultiplied form: alpha
                // 128 gives 0x80808080.
                t->pixels()[y * 32 + x] = a * 0x01010101u;
            }
        return t;
    };
    // Full at the centre and zero from 16 pixels out, with the corners clamped. It looks the same
    // at any angle, so it may be drawn without turning.
    Texture* glow = image("glow", [](double x, double y) { return 1 - std::hypot(x, y) / 16; });
    // Covers 28 by 8 pixels, so a wrong angle would show.
    Texture* bar =
        image("bar", [](double x, double y) { return std::fabs(y) < 4 && std::fabs(x) < 14 ? 1.0 : 0.0; });
    // Position, size, rotation in degrees and colour. Under the transform below the fourth reaches
    // past the left edge: its centre is at 3 * 1.5 + 4 = 8.5 and its half size is 18.
    const std::vector<ParticleQuad> quads = {
        {{20.3f, 30.6f}, 18.4f, 37, {1, 0.5f, 0.2f, 1}},   {{70, 80}, 31, 0, {0.3f, 1, 1, 0.6f}},
        {{100.5f, 20.2f}, 9.6f, 200, {1, 1, 1, 0.8f}},     {{3, 120}, 24, 90, {0.5f, 0.5f, 1, 1}},
        {{60.7f, 121.2f}, 40.2f, -45, {1, 1, 0.1f, 0.9f}},
    };
    DrawState state;
    state.transform = {1.5f, 0, 0, 1.5f, 4, -6}; // the system scaled and moved
    for (Blend blend : {Blend::Additive, Blend::Normal})
        for (Texture* t : {glow, bar}) {
            Renderer batch(128, 192), single(128, 192);
            batch.clear();
            single.clear();
            batch.drawParticles(t, quads, state, blend);
            for (const ParticleQuad& q : quads) {
                const float k = q.size / 32, rad = float(q.rotation * 3.14159265358979323846 / 180.0);
                Transform local{
                    std::cos(rad) * k, -std::sin(rad) * k, std::sin(rad) * k, std::cos(rad) * k, 0, 0};
                // Where the image's centre lands once scaled and turned; taking it off the wanted
                // position puts the centre on q.at. The second quad has k = 31 / 32, so half is
                // 15.5 each way and the offset is 70 - 15.5 = 54.5 by 80 - 15.5 = 64.5.
                Vec2 half = local.apply({16, 16});
                local.tx = q.at.x - half.x;
                local.ty = q.at.y - half.y;
                DrawState ps = state;
                ps.transform = state.transform * local;
                ps.opacity = q.color.a;
                // The single draw takes its colour as bytes, so a part of 0.5 becomes 127.5 and
                // rounds to 128. Alpha travels separately as the opacity.
                ps.color = {uint8_t(std::lround(q.color.r * 255)), uint8_t(std::lround(q.color.g * 255)),
                            uint8_t(std::lround(q.color.b * 255))};
                single.drawTexture(t, Rect(0, 0, 32, 32), {32, 32}, ps, blend, false, false,
                                   Sampling::Snapped);
            }
            const int tolerance = t == glow ? 16 : 0;
            int worst = 0;
            double litBatch = 0, litSingle = 0;
            // Shifts of 0, 8 and 16 compare the three colour channels and leave out the top byte.
            for (int i = 0; i < 128 * 192; ++i)
                for (int c = 0; c < 24; c += 8) {
                    int a = int((batch.pixels()[i] >> c) & 0xff), b = int((single.pixels()[i] >> c) & 0xff);
                    worst = std::max(worst, std::abs(a - b));
                    litBatch += a;
                    litSingle += b;
                }
            EXPECT_LE(worst, tolerance) << t->name() << " blend " << int(blend);
            // The limit per pixel would let a glow through that is a little too bright everywhere;
            // the totals have to agree within 3 percent.
            EXPECT_NEAR(litBatch, litSingle, litSingle * 0.03) << t->name() << " blend " << int(blend);
            // Two black pictures would pass both checks above.
            EXPECT_GT(litSingle, 0);
        }
}

} // namespace
