// Input from outside the game that the fuzz targets found mishandled, kept as cases.
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "host/script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// A line of nothing but white space of any kind, or a comment after it, is blank: it used to reach
// the command parser with no words and read past the end of them.
TEST(HostileInput, ScriptLinesOfOddWhiteSpaceAreBlank) {
    for (const char* text : {"\v#\n6\n", "\v\n", "\f\n", " \v\t# note\n", "\r\n", "\v\f\r\n"}) {
        auto r = host::parseScript(text, "odd.script");
        if (auto* err = std::get_if<host::ParseError>(&r)) {
            // Only the "6" of the first case is a real (bad) line.
            EXPECT_EQ(err->message, "odd.script:2: unknown command '6'") << text;
        } else {
            EXPECT_TRUE(std::get<host::Script>(r).lines.empty());
        }
    }
}

// A particle file whose numbers are out of every range: counts beyond an int, not-a-number, infinities.
// Converting them used to be undefined (a count of 1e30 became no particles at all on this machine).
TEST(HostileInput, ParticleNumbersOutOfRangeAreClampedOrDefaulted) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("toyphone-hostile-" + std::to_string(getpid()));
    fs::create_directories(dir);
    engine::TextureCache::instance().setAssetDirectory(dir.string());
    struct Case {
        const char* maxParticles;
        const char* other; // one more key and value
        size_t atLeast, atMost;
    } cases[] = {
        {"1e30", "<key>speed</key><real>3e38</real>", 1000, 20000},
        {"nan", "<key>angle</key><real>inf</real>", 0, 0},
        {"-1e30", "<key>positionType</key><real>99999999999</real>", 0, 0},
        {"100", "<key>blendFuncSource</key><real>-5</real>", 1, 100},
        {"100", "<key>gravityy</key><real>nan</real>", 1, 100},
    };
    engine::Renderer screen(96, 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.maxParticles) + " / " + c.other);
        std::ofstream(dir / "effect.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><real>"
            << c.maxParticles
            << "</real><key>particleLifespan</key><real>2</real><key>startParticleSize</key><real>8</real>"
            << "<key>textureFileName</key><string>none.png</string>" << c.other << "</dict></plist>\n";
        auto* p = engine::ParticleSystem::create("effect.plist");
        ASSERT_NE(p, nullptr);
        for (int frame = 0; frame < 60; ++frame)
            p->update(1.0f / 60);
        size_t live = p->snapshot().size();
        EXPECT_GE(live, c.atLeast);
        EXPECT_LE(live, c.atMost);
        screen.renderScene(p);
        engine::AutoreleasePool::instance().drain();
    }
    fs::remove_all(dir);
}

// A node placed at not-a-number (a corrupt number reaching a position) is not drawn, and the
// renderer's pixel box stays defined. The same sprite at a real position shows, so nothing else hides it.
TEST(HostileInput, ANodeAtNotANumberDrawsNothing) {
    const float nan = std::nanf("");
    struct Case {
        engine::Vec2 at;
        bool shows;
    };
    for (const Case& c :
         {Case{{nan, 10}, false}, Case{{10, nan}, false}, Case{{nan, nan}, false}, Case{{20, 30}, true}}) {
        engine::Renderer screen(96, 128);
        auto* sprite =
            engine::Sprite::createWithTexture(engine::Texture::createPlaceholder(16, 16, "nan.png"));
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(c.at);
        size_t lit = 0;
        for (int frame = 0; frame < 2; ++frame) { // the second render may reuse the first one's work
            screen.renderScene(sprite);
            lit = 0;
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x)
                    lit += screen.pixels()[y * (screen.stride() / 4) + x] != 0xFF000000u;
        }
        engine::AutoreleasePool::instance().drain();
        if (c.shows)
            EXPECT_EQ(lit, 16u * 16u) << c.at.x << "," << c.at.y;
        else
            EXPECT_EQ(lit, 0u) << c.at.x << "," << c.at.y;
    }
}

} // namespace
