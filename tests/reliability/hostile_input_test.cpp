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
#include <cstring>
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

std::string bigEndian(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A whole PNG chunk: length, type, data and checksum.
std::string pngChunk(const std::string& type, const std::string& data) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : type + data) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return bigEndian(uint32_t(data.size())) + type + data + bigEndian(c ^ 0xffffffffu);
}

// A PNG of a few bytes whose header claims any size: its pixel data is one stored row's worth. `before`
// and `after` are chunks put before and after the image data.
void writeClaimingPng(const std::filesystem::path& path, uint32_t w, uint32_t h,
                      const std::string& before = "", const std::string& after = "") {
    std::string ihdr = bigEndian(w) + bigEndian(h) + std::string("\x08\x06\x00\x00\x00", 5);
    std::string idat("\x78\x01\x01\x05\x00\xfa\xff\x00\x00\x00\x00\x00\x00\x05\x00\x01", 16);
    std::ofstream(path, std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n", 8) << pngChunk("IHDR", ihdr) << before << pngChunk("IDAT", idat)
        << after << pngChunk("IEND", "");
}

// The chunk header of `type` claiming `length` bytes, followed by only `held` of them.
std::string claimingChunk(const char* type, uint32_t length, size_t held) {
    return bigEndian(length) + type + std::string(held, 'a');
}

// The process's resident memory and its peak since resetPeak(), in KB (Linux; -1 when not known).
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field)) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// An image larger than any screen could show is refused from its header, before its pixels are
// allocated (a 261 KB file can decode to 8192 x 8192, 256 MB): the placeholder shows, one line says why.
// labels: thread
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

// A chunk whose length claims more than the file holds, text or otherwise, is refused before anything
// is allocated for it (a 1 KB file used to cost 2.1 GB); text and other chunks the game does not use are
// skipped, never stored, whatever their size. No image costs more than its pixels.
// labels: thread
TEST(HostileInput, ChunksClaimingMoreThanTheFileCostNothing) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("toyphone-hostile-chunks-" + std::to_string(getpid()));
    fs::create_directories(dir);
    constexpr uint32_t kClaim = 0x7ffffff0u;
    struct Case {
        const char* file;
        std::string before, after;
        bool refused;
    } cases[] = {
        {"text-claims-2g.png", claimingChunk("tEXt", kClaim, 1000), "", true},
        {"ztext-claims-2g.png", claimingChunk("zTXt", kClaim, 1000), "", true},
        {"itext-claims-2g.png", claimingChunk("iTXt", kClaim, 1000), "", true},
        {"palette-claims-2g.png", claimingChunk("sPLT", kClaim, 1000), "", true},
        {"unknown-claims-2g.png", claimingChunk("zzZz", kClaim, 1000), "", true},
        {"text-after-claims-2g.png", "", claimingChunk("tEXt", kClaim, 1000), true},
        {"text-beyond-31-bits.png", claimingChunk("tEXt", 0xfffffff0u, 16), "", true},
    };
    auto& cache = engine::TextureCache::instance();
    cache.setAssetDirectory(dir.string());
    for (const Case& c : cases) {
        writeClaimingPng(dir / c.file, 1, 1, c.before, c.after);
        const bool measured = resetPeak();
        const long before = statusKb("VmRSS:");
        testing::internal::CaptureStderr();
        engine::Texture* t = cache.addImage(c.file);
        ASSERT_NE(t, nullptr) << c.file;
        EXPECT_EQ(t->isPlaceholder(), c.refused) << c.file;
        std::string err = testing::internal::GetCapturedStderr();
        if (measured && before > 0) {
            EXPECT_LT(statusKb("VmHWM:") - before, 16 * 1024) << c.file << " (KB)";
        }
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
    }
    // Text chunks the file really holds, 4 MB of them, are skipped: the image itself shows.
    std::vector<uint32_t> pixels(64 * 64, 0xff204060u);
    ASSERT_TRUE(engine::encodePng((dir / "plain.png").string(), pixels.data(), 64, 64, 64 * 4));
    std::ifstream in(dir / "plain.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), {});
    std::string text = "Comment" + std::string(1, '\0') + std::string(4 << 20, 'x');
    png.insert(33, pngChunk("tEXt", text)); // after the header
    std::ofstream(dir / "with-text.png", std::ios::binary) << png;
    engine::Texture* t = cache.addImage("with-text.png");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->width(), 64);
    cache.removeAllTextures();
    fs::remove_all(dir);
}

} // namespace
