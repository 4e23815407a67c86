#pragma once
// What the engine's two PNG readers share (png_read.cpp through libpng, png_fast.cpp without it): the
// chunk layout, premultiplying rows as they are decoded, and the fast reader itself. Not for the game.
#include "engine/texture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine {

inline uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

constexpr uint32_t chunkType(const char (&n)[5]) {
    return uint32_t(uint8_t(n[0])) << 24 | uint32_t(uint8_t(n[1])) << 16 | uint32_t(uint8_t(n[2])) << 8 |
           uint8_t(n[3]);
}

// Premultiplies straight-alpha pixels in place while noting whether all are opaque and where the ones
// that are not fully transparent lie (full-screen overlays are often clear but for a frame).
struct Premultiplier {
    int width, height;
    bool opaque = true;
    PixelBox visible{width, height, 0, 0};

    void row(uint32_t* row, int y) {
        int first = width, last = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            if (a == 0xff) {
                first = std::min(first, x), last = x + 1;
                continue;
            }
            opaque = false;
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            first = std::min(first, x), last = x + 1;
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | mul((p >> 16) & 0xff) << 16 | mul((p >> 8) & 0xff) << 8 | mul(p & 0xff);
        }
        if (first < last)
            visible = {std::min(visible.x0, first), std::min(visible.y0, y), std::max(visible.x1, last),
                       y + 1};
    }
    void opaqueRow(int y) { visible = {0, std::min(visible.y0, y), width, y + 1}; }
    void finish(DecodedImage& d) const {
        d.opaque = opaque;
        d.visible = visible.empty() ? PixelBox{} : visible;
    }
};

// Decodes `data` when it is the kind of PNG the game's own art is (8-bit RGB or RGBA, not interlaced,
// no transparent colour, every chunk's checksum right, one run of image data that inflates to exactly
// the rows); answers false for anything else, which libpng then reads (and explains if broken). The
// image data chunks are joined in place in `data`.
bool readCommonPng(uint8_t* data, size_t size, DecodedImage& d);

} // namespace engine
