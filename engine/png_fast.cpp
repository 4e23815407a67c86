// The common kind of PNG, read without libpng: the whole file in memory, its image data inflated by
// libdeflate in one call and unfiltered, converted and premultiplied row by row (readCommonPng).
#include "engine/png_internal.h"

#include <libdeflate.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

namespace {

// libpng refuses a chunk longer than this (but for a long image data chunk, which is left to it too).
constexpr uint32_t kMaxChunkBytes = 8000000;

#ifdef __SSE2__
// One pixel's channels side by side in 16-bit lanes (the predictor chooses per channel).
template <size_t bpp> __m128i loadPixel(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    if constexpr (bpp == 4) v |= uint32_t(p[3]) << 24;
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}
// Writes four bytes: for three bytes a pixel, the fourth is the next pixel's or a spare one.
void storePixel(uint8_t* p, __m128i v) {
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    std::memcpy(p, &bytes, 4);
}
// The pixel whose difference from the Paeth prediction out of left `a`, up `b` and up-left `c` is `x`.
[[gnu::always_inline]] inline __m128i undoPaeth(__m128i a, __m128i b, __m128i c, __m128i x) {
    const __m128i zero = _mm_setzero_si128();
    auto absolute = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    const __m128i pa = absolute(_mm_sub_epi16(b, c)), pb = absolute(_mm_sub_epi16(a, c));
    const __m128i pc = absolute(_mm_add_epi16(_mm_sub_epi16(b, c), _mm_sub_epi16(a, c)));
    const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
    const __m128i useA = _mm_cmpeq_epi16(pa, least), useB = _mm_cmpeq_epi16(pb, least);
    __m128i pred = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
    pred = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, pred));
    return _mm_and_si128(_mm_add_epi16(x, pred), _mm_set1_epi16(0xff));
}

// Two Paeth rows in one pass, the second a pixel behind the first: each pixel waits for the one on
// its left, so two rows side by side keep the processor twice as busy.
template <size_t bpp>
void unpaethTwoRows(const uint8_t* in0, const uint8_t* in1, const uint8_t* prev, uint8_t* out0, uint8_t* out1,
                    size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = zero, c0 = zero, a1 = zero, c1 = zero;
    for (size_t i = 0; i < bytes; i += bpp) {
        const __m128i b0 = loadPixel<bpp>(prev + i);
        const __m128i r0 = undoPaeth(a0, b0, c0, loadPixel<bpp>(in0 + i));
        if (i > 0) { // the second row's pixel on the left: above it, the first row's a0
            a1 = undoPaeth(a1, a0, c1, loadPixel<bpp>(in1 + i - bpp));
            storePixel(out1 + i - bpp, a1);
            c1 = a0;
        }
        storePixel(out0 + i, r0);
        a0 = r0;
        c0 = b0;
    }
    storePixel(out1 + bytes - bpp, undoPaeth(a1, a0, c1, loadPixel<bpp>(in1 + bytes - bpp)));
}
#endif

// Undoes the row's filter (PNG's five kinds, `bpp` bytes a pixel) from `in` into `out`, given the
// previous row already undone; false for a filter that does not exist. `out` has a byte to spare.
template <size_t bpp>
bool unfilterRow(uint8_t kind, const uint8_t* in, const uint8_t* prev, uint8_t* out, size_t bytes) {
    switch (kind) {
    case 0:
        std::memcpy(out, in, bytes);
        return true;
    case 1:
        std::memcpy(out, in, bpp);
        for (size_t i = bpp; i < bytes; ++i)
            out[i] = uint8_t(in[i] + out[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            out[i] = uint8_t(in[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = uint8_t(in[i] + prev[i] / 2);
        for (size_t i = bpp; i < bytes; ++i)
            out[i] = uint8_t(in[i] + (out[i - bpp] + prev[i]) / 2);
        return true;
    case 4: {
#ifdef __SSE2__
        __m128i a = _mm_setzero_si128(), c = a;
        for (size_t i = 0; i < bytes; i += bpp) {
            const __m128i b = loadPixel<bpp>(prev + i);
            a = undoPaeth(a, b, c, loadPixel<bpp>(in + i));
            storePixel(out + i, a);
            c = b;
        }
#else
        for (size_t i = 0; i < bytes; ++i) {
            const int a = i >= bpp ? out[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            out[i] = uint8_t(in[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
#endif
        return true;
    }
    default:
        return false;
    }
}

// Undoes the filters of rows y and on (`count` of them, one or two) into `out`, one row each, given the
// row above undone in `prev`; answers how many it undid, none for a filter that does not exist.
template <size_t bpp>
int unfilterRows(const uint8_t* raw, uint32_t y, [[maybe_unused]] uint32_t h, const uint8_t* prev,
                 uint8_t* const out[2], size_t rowBytes) {
    const uint8_t* in = raw + size_t(y) * (rowBytes + 1);
#ifdef __SSE2__
    const uint8_t* next = in + rowBytes + 1;
    if (y + 1 < h && in[0] == 4 && next[0] == 4) {
        unpaethTwoRows<bpp>(in + 1, next + 1, prev, out[0], out[1], rowBytes);
        return 2;
    }
#endif
    return unfilterRow<bpp>(in[0], in + 1, prev, out[0], rowBytes) ? 1 : 0;
}

// Unfiltered RGB or RGBA bytes to ARGB32 pixels (straight alpha still).
template <size_t bpp> void toArgb(const uint8_t* row, uint32_t* out, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x, row += bpp)
        out[x] = uint32_t(bpp == 4 ? row[3] : 0xff) << 24 | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 |
                 row[2];
}

} // namespace

bool readCommonPng(uint8_t* data, size_t size, DecodedImage& d) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
    uint32_t w = 0, h = 0;
    int bpp = 0;
    std::vector<std::pair<size_t, size_t>> idat; // offset, length
    bool idatEnded = false, ended = false;
    for (size_t at = 8; !ended;) {
        if (size - at < 12) return false;
        const uint32_t length = bigEndian32(data + at), type = bigEndian32(data + at + 4);
        if (length > kMaxChunkBytes || size - at - 12 < length) return false;
        for (int k = 4; k < 8; ++k)
            if (uint8_t((data[at + k] | 0x20) - 'a') > 'z' - 'a') return false; // letters only
        if (libdeflate_crc32(0, data + at + 4, length + 4) != bigEndian32(data + at + 8 + length))
            return false;
        const uint8_t* body = data + at + 8;
        if ((at == 8) != (type == chunkType("IHDR"))) return false;
        if (type == chunkType("IHDR")) {
            if (length != 13) return false;
            w = bigEndian32(body), h = bigEndian32(body + 4);
            const uint8_t depth = body[8], colour = body[9];
            if (w == 0 || h == 0 || w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide)) return false;
            if (depth != 8 || (colour != 2 && colour != 6) || body[10] || body[11] || body[12]) return false;
            bpp = colour == 6 ? 4 : 3;
        } else if (type == chunkType("IDAT")) {
            if (idatEnded) return false;
            idat.emplace_back(at + 8, length);
        } else if (type == chunkType("IEND")) {
            if (length != 0) return false;
            ended = true;
        } else if (!(data[at + 4] & 0x20) || type == chunkType("tRNS")) {
            return false; // a palette or a chunk libpng knows better; a transparent colour changes pixels
        }
        if (type != chunkType("IDAT") && !idat.empty()) idatEnded = true;
        at += 12 + size_t(length);
    }
    if (idat.empty()) return false;
    // A zlib header asking for a smaller window than 32 KB: libpng holds the stream to it, so it reads.
    if ((data[idat.front().first] >> 4) != 7) return false;
    // The image data chunks joined in place, over the headers and checksums between them.
    uint8_t* const stream = data + idat.front().first;
    size_t streamBytes = 0;
    for (auto [offset, length] : idat) {
        std::memmove(stream + streamBytes, data + offset, length);
        streamBytes += length;
    }

    // The rows inflate into the tail of the pixel buffer and are converted from its front: a row's
    // pixels never reach the filtered bytes of the rows after it.
    const size_t rowBytes = size_t(w) * bpp, rawBytes = size_t(h) * (rowBytes + 1);
    const size_t pixelCount = size_t(w) * h, bufferWords = std::max(pixelCount, (rawBytes + 3) / 4);
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[bufferWords]);
    if (!pixels) return false;
    uint8_t* raw = reinterpret_cast<uint8_t*>(pixels.get()) + bufferWords * 4 - rawBytes;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    size_t used = 0;
    if (!inflater ||
        libdeflate_zlib_decompress_ex(inflater.get(), stream, streamBytes, raw, rawBytes, &used, nullptr) !=
            LIBDEFLATE_SUCCESS ||
        used != streamBytes)
        return false;

    // Unfiltered rows: the one above and the next one or two.
    std::vector<uint8_t> rows(3 * (rowBytes + 1));
    uint8_t* buffers[3] = {rows.data(), rows.data() + rowBytes + 1, rows.data() + 2 * (rowBytes + 1)};
    Premultiplier m{int(w), int(h)};
    for (uint32_t y = 0; y < h;) {
        const uint8_t* prev = buffers[0];
        const int done = bpp == 4 ? unfilterRows<4>(raw, y, h, prev, buffers + 1, rowBytes)
                                  : unfilterRows<3>(raw, y, h, prev, buffers + 1, rowBytes);
        if (done == 0) return false;
        for (int k = 0; k < done; ++k, ++y) {
            uint32_t* out = &pixels[size_t(y) * w];
            if (bpp == 4) {
                toArgb<4>(buffers[1 + k], out, w);
                m.row(out, int(y));
            } else {
                toArgb<3>(buffers[1 + k], out, w);
                m.opaqueRow(int(y));
            }
        }
        std::rotate(buffers, buffers + done, buffers + 3); // the last row undone is the one above next
    }
    d.pixels = std::move(pixels);
    d.width = int(w);
    d.height = int(h);
    m.finish(d);
    return true;
}

} // namespace engine
