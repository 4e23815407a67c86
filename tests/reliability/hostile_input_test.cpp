// Input from outside the game that the fuzz targets found mishandled, kept as cases.
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "host/script.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A PNG of a few bytes whose header claims any size: its pixel data is one stored row's worth.
void writeClaimingPng(const std::filesystem::path& path, uint32_t w, uint32_t h) {
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
        }
        return c ^ 0xffffffffu;
    };
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be(uint32_t(data.size())) + type + data + be(crc(type + data));
    };
    std::string ihdr = be(w) + be(h) + std::string("\x08\x06\x00\x00\x00", 5);
    std::string idat("\x78\x01\x01\x05\x00\xfa\xff\x00\x00\x00\x00\x00\x00\x05\x00\x01", 16);
    std::ofstream(path, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << chunk("IHDR", ihdr)
                                          << chunk("IDAT", idat) << chunk("IEND", "");
}

// An image larger than any screen could show is refused from its header, before its pixels are
// allocated (a 261 KB file can decode to 8192 x 8192, 256 MB): the placeholder shows, one line says why.
TEST(HostileInput, ImagesLargerThan4096OnASideShowThePlaceholder) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("toyphone-hostile-images-" + std::to_string(getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* file;
        uint32_t w, h;
        bool real; // every pixel present, rather than only the header's claim
        bool refused;
    } cases[] = {
        {"claims-8192.png", 8192, 8192, false, true}, {"claims-wide.png", 4097, 16, false, true},
        {"claims-tall.png", 16, 4097, false, true},   {"real-wide.png", 4100, 2, true, true},
        {"real-4096.png", 4096, 2, true, false},
    };
    auto& cache = engine::TextureCache::instance();
    cache.setAssetDirectory(dir.string());
    for (const Case& c : cases) {
        if (c.real) {
            std::vector<uint32_t> pixels(size_t(c.w) * c.h, 0xff204060u);
            ASSERT_TRUE(
                engine::encodePng((dir / c.file).string(), pixels.data(), int(c.w), int(c.h), int(c.w) * 4));
        } else {
            writeClaimingPng(dir / c.file, c.w, c.h);
        }
        testing::internal::CaptureStderr();
        engine::Texture* t = cache.addImage(c.file);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(t, nullptr) << c.file;
        EXPECT_EQ(t->isPlaceholder(), c.refused) << c.file;
        if (c.refused) {
            EXPECT_LE(t->width() * t->height(), 64 * 64) << c.file;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find(c.file), std::string::npos) << err;
            EXPECT_NE(err.find("larger than 4096"), std::string::npos) << err;
        } else {
            EXPECT_EQ(t->width(), int(c.w));
            EXPECT_EQ(err, "");
        }
    }
    cache.removeAllTextures();
    fs::remove_all(dir);
}

} // namespace
