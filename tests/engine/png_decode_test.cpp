// PNG decoding: every row filter, with and without alpha, at widths of one and several pixels, in
// small and larger files, reads back as the premultiplied pixels written; a transparent colour and
// 16-bit channels read as libpng gives them; a file whose checksum or data is broken is a clear
// refusal, not a picture.
#include "engine/texture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace engine;
namespace fs = std::filesystem;

struct Written {
    int colour;                   // PNG_COLOR_TYPE_RGB or PNG_COLOR_TYPE_RGB_ALPHA
    int filters;                  // PNG_FILTER_* flags the writer may choose from
    int depth = 8;                // 8 or 16 bits a channel
    bool transparentGrey = false; // a tRNS chunk making RGB (128, 128, 128) transparent
};

// Writes straight-alpha `rgba` (four bytes a pixel, 8-bit values; 16-bit files repeat each byte).
bool writePng(const std::string& path, const Written& how, int w, int h, const std::vector<uint8_t>& rgba) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), how.depth, how.colour, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, how.filters);
    if (how.transparentGrey) {
        png_color_16 grey{0, 128, 128, 128, 0};
        if (how.depth == 16) grey.red = grey.green = grey.blue = 128 * 257;
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    const int channels = how.colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3, bytes = how.depth / 8;
    std::vector<uint8_t> row(size_t(w) * channels * bytes);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                for (int b = 0; b < bytes; ++b)
                    row[(size_t(x) * channels + c) * bytes + b] = rgba[(size_t(y) * w + x) * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

uint32_t premultiplied(const uint8_t* p, bool alpha) {
    const uint32_t a = alpha ? p[3] : 0xff;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(p[0]) << 16 | mul(p[1]) << 8 | mul(p[2]);
}

class PngDecodeTest : public ::testing::Test {
  protected:
    fs::path file = fs::temp_directory_path() / ("toyphone-png-decode-" + std::to_string(getpid()) + ".png");
    void TearDown() override { fs::remove(file); }
};

// One and several pixels wide, small and past 16 KB of rows (below that, writers shrink the
// compression window, and such files are read another way).
constexpr std::pair<int, int> kSizes[] = {{3, 2}, {1, 4096}, {5, 1200}, {37, 150}};

TEST_F(PngDecodeTest, EveryFilterAndLayoutReadsBackThePixelsWritten) {
    const Written layouts[] = {
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_NONE},
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_SUB},
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_UP},
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_AVG},
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH},
        {PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS},
        {PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_NONE},
        {PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_SUB},
        {PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_UP},
        {PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_AVG},
        {PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_PAETH},
        {PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS},
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH, 8, true},
        {PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_PAETH, 16},
        {PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH, 16, true},
    };
    std::mt19937 random(7);
    for (const Written& how : layouts)
        for (auto [w, h] : kSizes) {
            SCOPED_TRACE(::testing::Message()
                         << "colour " << how.colour << " filters " << how.filters << " depth " << how.depth
                         << " tRNS " << how.transparentGrey << " size " << w << " x " << h);
            // Smooth runs and noise, fully clear and fully opaque pixels, and the transparent grey.
            std::vector<uint8_t> rgba(size_t(w) * h * 4);
            for (size_t i = 0; i < rgba.size(); ++i)
                rgba[i] = uint8_t(i % 3 == 0 ? random() : i * 7);
            for (size_t p = 0; p < rgba.size() / 4; p += 3)
                rgba[p * 4 + 3] = p % 2 ? 0 : 255;
            if (how.transparentGrey) rgba[0] = rgba[1] = rgba[2] = 128;
            ASSERT_TRUE(writePng(file.string(), how, w, h, rgba));
            DecodedImage d = DecodedImage::read(file.string());
            ASSERT_TRUE(d.ok) << d.error;
            ASSERT_EQ(d.width, w);
            ASSERT_EQ(d.height, h);
            const bool alpha = how.colour == PNG_COLOR_TYPE_RGB_ALPHA;
            bool opaque = true;
            for (size_t p = 0; p < size_t(w) * h; ++p) {
                const uint8_t* s = &rgba[p * 4];
                const bool clear = how.transparentGrey && s[0] == 128 && s[1] == 128 && s[2] == 128;
                const uint32_t want = clear ? 0u : premultiplied(s, alpha);
                ASSERT_EQ(d.pixels[p], want) << "pixel " << p;
                opaque = opaque && want >> 24 == 0xff;
            }
            EXPECT_EQ(d.opaque, opaque);
        }
}

TEST_F(PngDecodeTest, ABrokenChecksumOrImageDataIsRefusedWithAReason) {
    std::vector<uint8_t> rgba(16 * 16 * 4, 200);
    ASSERT_TRUE(writePng(file.string(), {PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_PAETH}, 16, 16, rgba));
    std::string good;
    {
        FILE* f = std::fopen(file.string().c_str(), "rb");
        ASSERT_TRUE(f);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            good.append(buffer, n);
        std::fclose(f);
    }
    const size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    size_t length = 0;
    for (size_t k = idat - 4; k < idat; ++k)
        length = length << 8 | uint8_t(good[k]);
    struct Fault {
        const char* what;
        size_t at;
    };
    for (const Fault& fault :
         {Fault{"the header's checksum", 29}, Fault{"a byte of the image data", idat + 6},
          Fault{"the image data's checksum", idat + 4 + length}}) {
        SCOPED_TRACE(fault.what);
        std::string bad = good;
        bad[fault.at] = char(bad[fault.at] ^ 0x5a);
        {
            FILE* f = std::fopen(file.string().c_str(), "wb");
            ASSERT_TRUE(f);
            std::fwrite(bad.data(), 1, bad.size(), f);
            std::fclose(f);
        }
        DecodedImage d = DecodedImage::read(file.string());
        EXPECT_FALSE(d.ok);
        EXPECT_FALSE(d.error.empty());
        EXPECT_FALSE(d.pixels);
    }
}

} // namespace
