// The compositor.
//
// [SECTION] Target and boxes: the image drawn into, node-space rectangles to target pixel boxes
// [SECTION] Images: transform, filter, opacity, tint, blend and clip of one texture draw
// [SECTION] Transformed-image cache: a rotated or scaled image that stays put is resampled once
// [SECTION] Particles: round images unturned, sizes from a ladder, one pass per system
// [SECTION] Shapes: cairo on the same pixels
// [SECTION] Clipping: rectangles and stencils
// [SECTION] Scenes: submit, sort by global z, list the draws, draw only where they changed
#include "engine/renderer.h"

#include "engine/log.h"
#include "engine/portable_math.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

namespace engine {

// [SECTION] Target and boxes

namespace {

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
};

Box intersect(Box a, const ClipRegion& c) {
    return {std::max(a.x0, c.x0), std::max(a.y0, c.y0), std::min(a.x1, c.x1), std::min(a.y1, c.y1)};
}

ClipRegion within(ClipRegion c, PixelBox b) {
    c.x0 = std::max(c.x0, b.x0), c.y0 = std::max(c.y0, b.y0);
    c.x1 = std::max(c.x0, std::min(c.x1, b.x1)), c.y1 = std::max(c.y0, std::min(c.y1, b.y1));
    return c;
}

PixelBox unite(PixelBox a, PixelBox b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Coordinates beyond this are treated as off-target (parked nodes at 10000+ must not overflow ints).
constexpr double kFar = 1e6;

int clampCoord(double v) {
    if (std::isnan(v)) return int(kFar); // a node placed at not-a-number is off-target too
    return int(std::clamp(v, -kFar, kFar));
}

pixman_color_t color16(double r, double g, double b, double a) {
    auto c = [](double v) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
    return {c(r), c(g), c(b), c(a)};
}

// The part of a texture as an image of its own (a zero-copy view), or the whole texture's image.
struct TextureView {
    pixman_image_t* image = nullptr;
    bool own = false;
    TextureView(Texture* t, PixelBox p) : image(t->image()) {
        if (p.x1 - p.x0 == t->width() && p.y1 - p.y0 == t->height()) return;
        auto* base = reinterpret_cast<uint8_t*>(t->pixels()) + size_t(p.y0) * t->stride() + size_t(p.x0) * 4;
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.x1 - p.x0, p.y1 - p.y0,
                                         reinterpret_cast<uint32_t*>(base), t->stride());
        own = true;
    }
    ~TextureView() {
        if (own) pixman_image_unref(image);
    }
    TextureView(const TextureView&) = delete;
    TextureView& operator=(const TextureView&) = delete;
};

struct Image {
    pixman_image_t* p = nullptr;
    explicit Image(pixman_image_t* img) : p(img) {}
    ~Image() {
        if (p) pixman_image_unref(p);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};

} // namespace

Stencil::Stencil(int x_, int y_, int w, int h)
    : x(x_), y(y_), width(std::max(w, 1)), height(std::max(h, 1)), stride((std::max(w, 1) + 3) & ~3),
      data(size_t(stride) * height, 0) {
    image =
        pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<uint32_t*>(data.data()), stride);
}

Stencil::~Stencil() {
    if (image) pixman_image_unref(image);
}

// [SECTION] Transformed-image cache

namespace {

// What a resampled image depends on: the texture's pixels, the part shown, the linear part of the
// texture-to-target mapping and the fraction of a pixel of its translation.
struct CacheKey {
    uint64_t texture, revision;
    int sx0, sy0, sw, sh;
    double m00, m01, m10, m11, fx, fy;
    bool pad;
    bool operator==(const CacheKey& o) const {
        return texture == o.texture && revision == o.revision && sx0 == o.sx0 && sy0 == o.sy0 && sw == o.sw &&
               sh == o.sh && m00 == o.m00 && m01 == o.m01 && m10 == o.m10 && m11 == o.m11 && fx == o.fx &&
               fy == o.fy && pad == o.pad;
    }
};

struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const {
        size_t h = std::hash<uint64_t>()(k.texture * 1000003u + k.revision);
        auto mix = [&h](double v) { h = h * 1099511628211u ^ std::hash<double>()(v); };
        for (double v : {double(k.sx0), double(k.sy0), double(k.sw), double(k.sh), k.m00, k.m01, k.m10, k.m11,
                         k.fx, k.fy, double(k.pad)})
            mix(v);
        return h;
    }
};

struct CacheEntry {
    pixman_image_t* image = nullptr;  // null until the same draw comes back
    int ox = 0, oy = 0, w = 0, h = 0; // where the image sits relative to the whole-pixel translation
    uint64_t lastUsed = 0;
};

// Resampled images of draws that repeat from one render to the next. An entry unused for a couple
// of renders is dropped, so moving images cost one map entry and static ones are resampled once.
// Snapped draws (particles on a coarse grid of sizes and angles) come back to the same variants
// while they spin, one particle after another: theirs are kept for a second after their last use,
// in a map of their own (and a budget of their own) that is swept now and then rather than every render.
struct TransformCache {
    static constexpr int kMaxPixels = 600 * 600;
    static constexpr uint64_t kSnappedRenders = 60, kSnappedSweep = 15;
    using Map = std::unordered_map<CacheKey, CacheEntry, CacheKeyHash>;
    struct Kept {
        Map map;
        size_t bytes = 0, maxBytes = 0;
    };
    Kept entries{{}, 0, size_t(96) << 20}, snapped{{}, 0, size_t(24) << 20};
    uint64_t render = 0;

    ~TransformCache() {
        for (Kept* kept : {&entries, &snapped})
            for (auto& [k, e] : kept->map)
                if (e.image) pixman_image_unref(e.image);
    }
    void age() {
        ++render;
        drop(entries, 2);
        if (render % kSnappedSweep == 0) drop(snapped, kSnappedRenders);
    }
    void drop(Kept& kept, uint64_t renders) {
        for (auto it = kept.map.begin(); it != kept.map.end();) {
            if (it->second.lastUsed + renders < render) {
                if (it->second.image) {
                    pixman_image_unref(it->second.image);
                    kept.bytes -= size_t(it->second.w) * it->second.h * 4;
                }
                it = kept.map.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// An image drawn at many sizes (a particle image): whether it looks the same turned any way, and the
// whole-pixel sizes it was resampled to so far. Dropped a couple of renders after its last use.
struct SizeLadder {
    static constexpr int kMaxSide = 256; // larger particles are drawn one by one
    uint64_t revision = 0;
    bool round = false;
    std::vector<pixman_image_t*> rungs; // [n]: the image resampled to n x n pixels, or null
    uint64_t lastUsed = 0;
    SizeLadder() = default;
    SizeLadder(const SizeLadder&) = delete;
    SizeLadder& operator=(const SizeLadder&) = delete;
    ~SizeLadder() {
        for (pixman_image_t* r : rungs)
            if (r) pixman_image_unref(r);
    }
};

// The pixman transform taking target pixels back to texture pixels for the forward mapping m.
bool inverseTransform(double m00, double m01, double m02, double m10, double m11, double m12,
                      pixman_transform_t& out) {
    double det = m00 * m11 - m01 * m10;
    pixman_f_transform ft;
    ft.m[0][0] = m11 / det;
    ft.m[0][1] = -m01 / det;
    ft.m[0][2] = (m01 * m12 - m11 * m02) / det;
    ft.m[1][0] = -m10 / det;
    ft.m[1][1] = m00 / det;
    ft.m[1][2] = (m10 * m02 - m00 * m12) / det;
    ft.m[2][0] = 0;
    ft.m[2][1] = 0;
    ft.m[2][2] = 1;
    return pixman_transform_from_pixman_f_transform(&out, &ft);
}

// Samples `image` through the mapping into `dst` at (x, y, w, h); the source keeps no state after.
void resample(pixman_image_t* image, const pixman_transform_t& xf, bool pad, pixman_op_t op,
              pixman_image_t* dst, int x, int y, int w, int h) {
    pixman_image_set_transform(image, &xf);
    pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    if (pad) pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(op, image, nullptr, dst, x, y, 0, 0, x, y, w, h);
    pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
    pixman_image_set_transform(image, nullptr);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

#ifdef __SSE2__
// v * k / 255 in 16-bit lanes, rounded as pixman rounds.
__m128i mul(__m128i v, __m128i k) {
    // (t + (t >> 8)) >> 8 is (t * 257) >> 16 for every 16-bit t: one multiply for two shifts and an add.
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, k), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}
#endif

// Drawing of a tinted, faded image at whole pixels, added (additive blend) or over (normal blend):
// particles spend most of a heavy frame here, and pixman's general path with a component-alpha mask
// is several times slower than this.
void blendTinted(pixman_image_t* src, int sx, int sy, pixman_image_t* dst, Box box, float opacity,
                 Color3B tint, bool add) {
    auto o = unsigned(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
    const unsigned mb = tint.b * o / 255, mg = tint.g * o / 255, mr = tint.r * o / 255, ma = o;
    auto* sbase = reinterpret_cast<const uint8_t*>(pixman_image_get_data(src));
    auto* dbase = reinterpret_cast<uint8_t*>(pixman_image_get_data(dst));
    int sstride = pixman_image_get_stride(src), dstride = pixman_image_get_stride(dst);
    auto div255 = [](unsigned v) { return (v + 128 + ((v + 128) >> 8)) >> 8; };
    for (int y = 0; y < box.h(); ++y) {
        auto* s = reinterpret_cast<const uint32_t*>(sbase + size_t(sy + y) * sstride) + sx;
        auto* d = reinterpret_cast<uint32_t*>(dbase + size_t(box.y0 + y) * dstride) + box.x0;
        int x = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
        const __m128i alphaOnly = _mm_set1_epi32(int(0xff000000u));
        const bool opaque = ma == 255; // then a source pixel of alpha 255 stays opaque
        const __m128i m = _mm_setr_epi16(short(mb), short(mg), short(mr), short(ma), short(mb), short(mg),
                                         short(mr), short(ma));
        // Over: the lit source plus what it leaves of the destination (each pixel's own 255 - alpha).
        auto over = [&](__m128i lit, __m128i under) {
            __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lit, 0xff), 0xff);
            return _mm_add_epi16(lit, mul(under, _mm_sub_epi16(full, alpha)));
        };
        // Four pixels of the source at `from` over the destination's `under`, into `to`.
        auto quad = [&](const uint32_t* from, const uint32_t* under, uint32_t* to) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) == 0xffff) return; // nothing shows here
            __m128i* out = reinterpret_cast<__m128i*>(to);
            __m128i lo = mul(_mm_unpacklo_epi8(v, zero), m), hi = mul(_mm_unpackhi_epi8(v, zero), m);
            if (!add && opaque && (_mm_movemask_epi8(_mm_cmpeq_epi8(v, alphaOnly)) & 0x8888) == 0x8888) {
                _mm_storeu_si128(out, _mm_packus_epi16(lo, hi)); // covers what is under it
                return;
            }
            __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under));
            if (add)
                _mm_storeu_si128(out, _mm_adds_epu8(w, _mm_packus_epi16(lo, hi)));
            else
                _mm_storeu_si128(out, _mm_packus_epi16(over(lo, _mm_unpacklo_epi8(w, zero)),
                                                       over(hi, _mm_unpackhi_epi8(w, zero))));
        };
        // The last one to three pixels (a particle's rows are short: pixel by pixel they would cost as
        // much as the rest of the row) come from the row's last four, blended first while what is under
        // them is still untouched, and kept aside until the quads before them are done.
        const int n = box.w(), rest = n % 4;
        alignas(16) uint32_t last[4];
        if (rest && n >= 4) {
            std::memcpy(last, d + n - 4, sizeof last);
            quad(s + n - 4, last, last);
        }
        for (; x + 4 <= n; x += 4)
            quad(s + x, d + x, d + x);
        if (rest && n >= 4) {
            std::memcpy(d + x, last + 4 - rest, size_t(rest) * 4);
            x = n;
        }
#endif
        for (; x < box.w(); ++x) {
            uint32_t v = s[x], w = d[x], r = 0;
            const unsigned k[4] = {mb, mg, mr, ma};
            unsigned lit[4];
            for (int c = 0; c < 4; ++c)
                lit[c] = div255(((v >> (8 * c)) & 0xff) * k[c]);
            for (int c = 0; c < 4; ++c) {
                unsigned under = (w >> (8 * c)) & 0xff;
                unsigned sum = lit[c] + (add ? under : div255(under * (255 - lit[3])));
                r |= uint32_t(std::min(sum, 255u)) << (8 * c);
            }
            d[x] = r;
        }
    }
}

#ifdef __SSE2__
// Narrows [i0, i1) to the indices i for which lo <= start + i * step < hi, or a sample more at each end
// (fixed-point steps along a row; `inverse` is 1 / step, so a row costs no division).
void narrowSpan(int64_t start, int64_t step, double inverse, int64_t lo, int64_t hi, int64_t& i0,
                int64_t& i1) {
    if (step == 0) {
        if (start < lo || start >= hi) i1 = i0;
        return;
    }
    double a = double(lo - start) * inverse, b = double(hi - start) * inverse;
    if (step < 0) std::swap(a, b);
    i0 = std::max(i0, int64_t(std::floor(a)) - 1), i1 = std::min(i1, int64_t(std::ceil(b)) + 1);
}

// One row of blendTransformed: `n` samples from texture point (fx, fy) on, stepped by (ux, uy), into `d`.
template <bool kAdd, bool kFade>
void blendTransformedRow(const uint8_t* src, int sw, int sh, int sstride, int32_t fx, int32_t fy, int32_t ux,
                         int32_t uy, uint32_t* d, int n, __m128i fade) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    // One sample from its 2 x 2 texels (top left, top right in `top`; the row under in `bottom`) and
    // their weights as 16-bit pairs, left | right << 16: 7-bit fractions multiplied, 128 * 128 in all.
    auto blend = [&](__m128i top, __m128i bottom, int weightsTop, int weightsBottom, uint32_t& out) {
        const uint64_t t = uint64_t(_mm_cvtsi128_si64(top)), b = uint64_t(_mm_cvtsi128_si64(bottom));
        if ((t | b) == 0) return; // nothing shows
        __m128i s;
        if (t == b && uint32_t(t) == uint32_t(t >> 32)) {
            s = _mm_unpacklo_epi8(top, zero); // four equal texels: the sample is the texel
        } else {
            top = _mm_unpacklo_epi8(top, zero), bottom = _mm_unpacklo_epi8(bottom, zero);
            __m128i sum = _mm_add_epi32(
                _mm_madd_epi16(_mm_unpacklo_epi16(top, _mm_srli_si128(top, 8)), _mm_set1_epi32(weightsTop)),
                _mm_madd_epi16(_mm_unpacklo_epi16(bottom, _mm_srli_si128(bottom, 8)),
                               _mm_set1_epi32(weightsBottom)));
            s = _mm_srli_epi32(sum, 14);
            s = _mm_packs_epi32(s, s); // b g r a in 16-bit lanes
        }
        if (kFade) {
            s = mul(s, fade);
        } else if (!kAdd && _mm_extract_epi16(s, 3) == 255) { // opaque: covers what is under it
            out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(s, zero)));
            return;
        }
        __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(out)), zero);
        if (!kAdd) under = mul(under, _mm_sub_epi16(full, _mm_shufflelo_epi16(s, 0xff)));
        out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_adds_epu8(s, under), zero)));
    };
    auto texel = [&](int x, int y) -> int { // outside the part: transparent
        if (x < 0 || y < 0 || x >= sw || y >= sh) return 0;
        return int(reinterpret_cast<const uint32_t*>(src + size_t(y) * sstride)[x]);
    };
    auto one = [&](int i) {
        const int32_t x = fx + i * ux, y = fy + i * uy;
        const int tx = x >> 16, ty = y >> 16, wx = (x >> 9) & 0x7f, wy = (y >> 9) & 0x7f;
        const int pair = (128 - wx) | wx << 16;
        __m128i top, bottom;
        if (unsigned(tx) < unsigned(sw - 1) && unsigned(ty) < unsigned(sh - 1)) {
            auto* at = src + size_t(ty) * sstride + size_t(tx) * 4;
            top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
            bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + sstride));
        } else {
            top = _mm_set_epi32(0, 0, texel(tx + 1, ty), texel(tx, ty));
            bottom = _mm_set_epi32(0, 0, texel(tx + 1, ty + 1), texel(tx, ty + 1));
        }
        blend(top, bottom, pair * (128 - wy), pair * wy, d[i]);
    };
    int i = 0;
    if (sstride <= 32767) {
        // Four samples at a time: their texel offsets and weights in one go, where all four 2 x 2 blocks
        // lie inside the part.
        const __m128i k127 = _mm_set1_epi32(0x7f), k128 = _mm_set1_epi32(128), none = _mm_set1_epi32(-1);
        const __m128i lastX = _mm_set1_epi32(sw - 1), lastY = _mm_set1_epi32(sh - 1);
        const __m128i pitch = _mm_set1_epi32(sstride << 16 | 4);
        // (Steps past the row's end may wrap: only points inside it are sampled.)
        auto at = [](int32_t start, int32_t step, int k) { return int32_t(start + int64_t(step) * k); };
        const __m128i stepX = _mm_set1_epi32(at(0, ux, 4)), stepY = _mm_set1_epi32(at(0, uy, 4));
        __m128i X = _mm_setr_epi32(fx, at(fx, ux, 1), at(fx, ux, 2), at(fx, ux, 3));
        __m128i Y = _mm_setr_epi32(fy, at(fy, uy, 1), at(fy, uy, 2), at(fy, uy, 3));
        auto both = [](__m128i v) { return _mm_or_si128(v, _mm_slli_epi32(v, 16)); };
        for (; i + 4 <= n; i += 4, X = _mm_add_epi32(X, stepX), Y = _mm_add_epi32(Y, stepY)) {
            const __m128i tx = _mm_srai_epi32(X, 16), ty = _mm_srai_epi32(Y, 16);
            const __m128i inside =
                _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(tx, none), _mm_cmplt_epi32(tx, lastX)),
                              _mm_and_si128(_mm_cmpgt_epi32(ty, none), _mm_cmplt_epi32(ty, lastY)));
            if (_mm_movemask_epi8(inside) != 0xffff) {
                for (int k = 0; k < 4; ++k)
                    one(i + k);
                continue;
            }
            const __m128i wx = _mm_and_si128(_mm_srli_epi32(X, 9), k127);
            const __m128i wy = _mm_and_si128(_mm_srli_epi32(Y, 9), k127);
            const __m128i pair = _mm_or_si128(_mm_sub_epi32(k128, wx), _mm_slli_epi32(wx, 16));
            alignas(16) int32_t offset[4], weightsTop[4], weightsBottom[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(offset),
                            _mm_madd_epi16(_mm_or_si128(tx, _mm_slli_epi32(ty, 16)), pitch));
            _mm_store_si128(reinterpret_cast<__m128i*>(weightsTop),
                            _mm_mullo_epi16(pair, both(_mm_sub_epi32(k128, wy))));
            _mm_store_si128(reinterpret_cast<__m128i*>(weightsBottom), _mm_mullo_epi16(pair, both(wy)));
            for (int k = 0; k < 4; ++k) {
                const uint8_t* at = src + offset[k];
                blend(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)),
                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + sstride)), weightsTop[k],
                      weightsBottom[k], d[i + k]);
            }
        }
    }
    for (; i < n; ++i)
        one(i);
}

// Draws a turned image (the texture part at `src`, `sw` x `sh` pixels, `sstride` bytes a row, transparent
// outside `seen`) straight into the target over `box`, bilinear-filtered, over (normal blend) or added, faded
// by `alpha` (0..255): what pixman's general path gives for the same transform, pixel for pixel, without its
// per-pixel fetch of the whole box. Rows are walked only where the image lands; `xf` maps target pixels back
// to texture pixels. Answers false (nothing drawn) when the mapping is too far out for its fixed point.
bool blendTransformed(const uint8_t* src, int sw, int sh, int sstride, PixelBox seen,
                      const pixman_transform_t& xf, pixman_image_t* dst, Box box, unsigned alpha, bool add) {
    constexpr int64_t kOne = pixman_fixed_1, kHalf = pixman_fixed_1 / 2;
    if (seen.empty()) return true;
    const int64_t ux = xf.matrix[0][0], uy = xf.matrix[1][0];
    const double inverseX = ux ? 1.0 / double(ux) : 0, inverseY = uy ? 1.0 / double(uy) : 0;
    auto* dbase = reinterpret_cast<uint8_t*>(pixman_image_get_data(dst));
    const int dstride = pixman_image_get_stride(dst);
    // Texture points are stepped in 16.16 ints along each row: the corners of the box (and so every
    // point between them) must map well inside their range.
    for (int cx : {box.x0, box.x1})
        for (int cy : {box.y0, box.y1}) {
            pixman_vector_t v{{pixman_int_to_fixed(cx), pixman_int_to_fixed(cy), pixman_fixed_1}};
            if (std::abs(cx) > 32767 || std::abs(cy) > 32767 || !pixman_transform_point_3d(&xf, &v) ||
                std::abs(v.vector[0]) > (1 << 29) || std::abs(v.vector[1]) > (1 << 29))
                return false;
        }
    auto row = add ? (alpha < 255 ? blendTransformedRow<true, true> : blendTransformedRow<true, false>)
                   : (alpha < 255 ? blendTransformedRow<false, true> : blendTransformedRow<false, false>);
    const __m128i fade = _mm_set1_epi16(short(alpha));
    for (int y = box.y0; y < box.y1; ++y) {
        pixman_vector_t v{{pixman_int_to_fixed(box.x0) + pixman_fixed_1 / 2,
                           pixman_int_to_fixed(y) + pixman_fixed_1 / 2, pixman_fixed_1}};
        if (!pixman_transform_point_3d(&xf, &v)) continue; // cannot happen inside the corners
        // Sample points (x, y) of the row, less half a texel: the top-left texel of each 2 x 2 block.
        const int64_t x0 = int64_t(v.vector[0]) - kHalf, y0 = int64_t(v.vector[1]) - kHalf;
        int64_t i0 = 0, i1 = box.w();
        // Only where a sample takes in a texel that can show.
        narrowSpan(x0, ux, inverseX, (seen.x0 - 1) * kOne, seen.x1 * kOne, i0, i1);
        narrowSpan(y0, uy, inverseY, (seen.y0 - 1) * kOne, seen.y1 * kOne, i0, i1);
        if (i0 >= i1) continue;
        auto* d = reinterpret_cast<uint32_t*>(dbase + size_t(y) * dstride) + box.x0 + i0;
        row(src, sw, sh, sstride, int32_t(x0 + i0 * ux), int32_t(y0 + i0 * uy), int32_t(ux), int32_t(uy), d,
            int(i1 - i0), fade);
    }
    return true;
}
#else
bool blendTransformed(const uint8_t*, int, int, int, PixelBox, const pixman_transform_t&, pixman_image_t*,
                      Box, unsigned, bool) {
    return false; // pixman draws it
}
#endif
} // namespace

struct Renderer::Impl {
    pixman_image_t* target = nullptr;
    RefPtr<Texture> targetTexture; // keeps a render texture's pixels alive while we draw into them
    int w = 0, h = 0;
    std::vector<std::pair<Node*, DrawState>> queue;
    std::deque<ClipRegion> clips;
    cairo_surface_t* surface = nullptr;
    TransformCache cache;
    std::unordered_map<uint64_t, std::unique_ptr<SizeLadder>> ladders; // by texture id

    // How draws are handled: at once (render textures, stencils, overlays), listed (the first pass of a
    // scene render), or only a listed shape's node drawing its shapes again (the second pass).
    enum class Pass { Immediate, List, Shapes };
    Pass pass = Pass::Immediate;
    std::vector<FrameDraw> drawn, previous; // this scene render's draws and the last one's
    bool previousShown = false;             // the frame still holds what `previous` drew
    PixelBox damage;
    Node* drawing = nullptr; // the node whose draws are being listed

    // Pixels changed outside a scene render: the next one draws the whole frame, and the frame counts
    // as changed all over until then.
    void drawnOver() {
        previousShown = false;
        damage = {0, 0, w, h};
    }

    void fill(Box b, pixman_color_t c) {
        pixman_box32_t box{b.x0, b.y0, b.x1, b.y1};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &c, 1, &box);
    }

    ~Impl() {
        if (surface) cairo_surface_destroy(surface);
        if (target) pixman_image_unref(target);
    }

    ClipRegion full() const { return {0, 0, w, h, nullptr}; }
    const ClipRegion& clipOf(const DrawState& s, ClipRegion& scratch) const {
        if (s.clip) return *s.clip;
        scratch = full();
        return scratch;
    }

    // The pixel box covering a node-space rectangle, target pixels, y down.
    Box boxOf(const Transform& t, const Rect& local) const {
        Rect r = t.applyRect(local);
        return {clampCoord(std::floor(r.minX())), clampCoord(std::floor(h - r.maxY())),
                clampCoord(std::ceil(r.maxX())), clampCoord(std::ceil(h - r.minY()))};
    }

    void blit(pixman_image_t* src, int srcX, int srcY, Box box, float opacity, Color3B tint, Blend blend,
              const Stencil* st);
};

Renderer::Renderer(int width, int height) : impl_(std::make_unique<Impl>()) {
    impl_->w = std::max(width, 1);
    impl_->h = std::max(height, 1);
    // pixman clears the pixels it allocates: the frame starts transparent without a pass over it.
    impl_->target = pixman_image_create_bits(PIXMAN_a8r8g8b8, impl_->w, impl_->h, nullptr, impl_->w * 4);
    impl_->drawnOver();
}

Renderer::Renderer(Texture* target) : impl_(std::make_unique<Impl>()) {
    impl_->targetTexture = target;
    impl_->w = target->width();
    impl_->h = target->height();
    impl_->target = pixman_image_ref(target->image());
}

Renderer::~Renderer() = default;

int Renderer::width() const {
    return impl_->w;
}
int Renderer::height() const {
    return impl_->h;
}
uint32_t* Renderer::pixels() const {
    return pixman_image_get_data(impl_->target);
}
int Renderer::stride() const {
    return pixman_image_get_stride(impl_->target);
}

void Renderer::clear(Color4B c) {
    double a = c.a / 255.0;
    impl_->fill({0, 0, impl_->w, impl_->h}, color16(c.r / 255.0 * a, c.g / 255.0 * a, c.b / 255.0 * a, a));
    impl_->drawnOver();
    if (impl_->targetTexture) impl_->targetTexture->touch();
}

bool Renderer::writePng(const std::string& path) const {
    bool ok = encodePng(path, pixels(), impl_->w, impl_->h, stride());
    if (!ok) warnf("renderer: cannot write \"%s\"", path.c_str());
    return ok;
}

// [SECTION] Images

void Renderer::Impl::blit(pixman_image_t* src, int srcX, int srcY, Box box, float opacity, Color3B tint,
                          Blend blend, const Stencil* st) {
    int mx = st ? box.x0 - st->x : 0, my = st ? box.y0 - st->y : 0;
    pixman_image_t* stencilMask = st ? st->image : nullptr;
    if (blend == Blend::Erase) {
        // Zero/zero blending: the whole covered box becomes transparent (inside the stencil only).
        pixman_color_t zero{0, 0, 0, 0};
        if (!st) {
            pixman_box32_t b{box.x0, box.y0, box.x1, box.y1};
            pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &zero, 1, &b);
            return;
        }
        pixman_color_t white = color16(1, 1, 1, 1);
        Image solid(pixman_image_create_solid_fill(&white));
        pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, solid.p, stencilMask, target, 0, 0, mx, my, box.x0,
                                 box.y0, box.w(), box.h());
        return;
    }
    bool tinted = !(tint == Color3B::WHITE);
    double o = std::clamp(opacity, 0.0f, 1.0f);
    std::unique_ptr<Image> alphaMask, tintMask;
    if (o < 1) {
        pixman_color_t c = color16(0, 0, 0, o);
        alphaMask = std::make_unique<Image>(pixman_image_create_solid_fill(&c));
    }
    if (tinted) {
        pixman_color_t c = color16(tint.r / 255.0 * o, tint.g / 255.0 * o, tint.b / 255.0 * o, o);
        tintMask = std::make_unique<Image>(pixman_image_create_solid_fill(&c));
        pixman_image_set_component_alpha(tintMask->p, 1);
    }
    pixman_op_t op = blend == Blend::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    if (st) {
        pixman_image_t* from = src;
        int fx = srcX, fy = srcY;
        std::unique_ptr<Image> temp;
        if (tinted || alphaMask) {
            // The faded/tinted source first, then through the stencil: one mask per composite.
            temp = std::make_unique<Image>(
                pixman_image_create_bits(PIXMAN_a8r8g8b8, box.w(), box.h(), nullptr, box.w() * 4));
            pixman_image_composite32(PIXMAN_OP_SRC, src, tinted ? tintMask->p : alphaMask->p, temp->p, srcX,
                                     srcY, 0, 0, 0, 0, box.w(), box.h());
            from = temp->p;
            fx = fy = 0;
        }
        pixman_image_composite32(op, from, stencilMask, target, fx, fy, mx, my, box.x0, box.y0, box.w(),
                                 box.h());
        return;
    }
    if (tinted && op == PIXMAN_OP_OVER) {
        // Multiply tint under OVER: take out what the source covers, then add the tinted source.
        pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, src, alphaMask ? alphaMask->p : nullptr, target, srcX,
                                 srcY, 0, 0, box.x0, box.y0, box.w(), box.h());
        pixman_image_composite32(PIXMAN_OP_ADD, src, tintMask->p, target, srcX, srcY, 0, 0, box.x0, box.y0,
                                 box.w(), box.h());
        return;
    }
    pixman_image_t* mask = tinted ? tintMask->p : (alphaMask ? alphaMask->p : nullptr);
    pixman_image_composite32(op, src, mask, target, srcX, srcY, 0, 0, box.x0, box.y0, box.w(), box.h());
}

void Renderer::drawTexture(Texture* t, const Rect& src, Size dst, const DrawState& state, Blend blend,
                           bool flipX, bool flipY, Sampling sampling) {
    if (impl_->pass == Impl::Pass::Shapes) return;
    if (!t || !t->image()) return;
    if (blend != Blend::Erase && state.opacity <= 0) return;
    if (!(dst.width > 0) || !(dst.height > 0)) return;
    // Whole pixels of the texture only: a part is shown through a zero-copy view, so filtering never
    // pulls in the neighbouring pixels outside it.
    int sx0 = std::clamp(int(std::floor(src.minX())), 0, t->width());
    int sy0 = std::clamp(int(std::floor(src.minY())), 0, t->height());
    int sx1 = std::clamp(int(std::ceil(src.maxX())), 0, t->width());
    int sy1 = std::clamp(int(std::ceil(src.maxY())), 0, t->height());
    int sw = sx1 - sx0, sh = sy1 - sy0;
    if (sw <= 0 || sh <= 0) return;

    ClipRegion scratch;
    const ClipRegion& clip = impl_->clipOf(state, scratch);
    Box box = intersect(impl_->boxOf(state.transform, Rect(0, 0, dst.width, dst.height)), clip);
    if (box.empty()) return;

    // Texture pixel (u, v) -> node point -> design point -> target pixel, then inverted for pixman.
    const Transform& T = state.transform;
    double kx = double(dst.width) / sw, ky = double(dst.height) / sh;
    double ax = flipX ? -kx : kx, bx = flipX ? dst.width : 0;
    double ay = flipY ? ky : -ky, by = flipY ? 0 : dst.height;
    double H = impl_->h;
    double m00 = T.a * ax, m01 = T.c * ay, m02 = T.a * bx + T.c * by + T.tx;
    double m10 = -T.b * ax, m11 = -T.d * ay, m12 = H - (T.b * bx + T.d * by + T.ty);
    double det = m00 * m11 - m01 * m10;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;

    FrameDraw d;
    d.texture = t;
    d.part = {sx0, sy0, sx1, sy1};
    d.opacity = state.opacity;
    d.color = state.color;
    d.blend = blend;
    d.clip = clip;
    d.textureId = t->id();
    d.revision = t->revision();
    // An unscaled, unrotated image lands on whole pixels (snapped), so images laid edge to edge meet
    // without a seam and are copied exactly.
    bool axisAligned = m01 == 0 && m10 == 0;
    d.copy = axisAligned && m00 == 1 && m11 == 1;
    if (d.copy) {
        m02 = std::round(m02), m12 = std::round(m12);
        // Only the image's visible pixels need drawing; an erase clears the whole box.
        PixelBox v = d.part;
        if (blend != Blend::Erase) {
            PixelBox seen = t->visibleBox();
            v = {std::max(v.x0, seen.x0), std::max(v.y0, seen.y0), std::min(v.x1, seen.x1),
                 std::min(v.y1, seen.y1)};
        }
        box = intersect(
            Box{int(m02) + v.x0 - sx0, int(m12) + v.y0 - sy0, int(m02) + v.x1 - sx0, int(m12) + v.y1 - sy0},
            clip);
    } else {
        if (sampling == Sampling::Snapped) {
            // Fast-moving small images: whole pixels and a coarse grid of sizes and angles, so the
            // few resampled variants are reused from frame to frame.
            auto grid = [](double v) { return std::round(v * 32) / 32; };
            m00 = grid(m00), m01 = grid(m01), m10 = grid(m10), m11 = grid(m11);
            m02 = std::round(m02), m12 = std::round(m12);
            if (std::fabs(m00 * m11 - m01 * m10) < 1e-9) return;
        }
        double ix = std::floor(m02), iy = std::floor(m12);
        CacheKey key{t->id(), t->revision(), sx0, sy0,      sw,       sh,         m00,
                     m01,     m10,           m11, m02 - ix, m12 - iy, axisAligned};
        TransformCache& cache = impl_->cache;
        TransformCache::Kept& kept = sampling == Sampling::Snapped ? cache.snapped : cache.entries;
        auto found = kept.map.find(key);
        CacheEntry* entry = found != kept.map.end() ? &found->second : nullptr;
        bool repeat = entry && entry->lastUsed < cache.render;
        if (!entry) entry = &kept.map[key];
        entry->lastUsed = cache.render;
        if (!entry->image && (repeat || sampling == Sampling::Snapped)) {
            // Build the resampled image over the whole box of the mapped texture part.
            double xs[4], ys[4];
            int k = 0;
            for (double u : {0.0, double(sw)})
                for (double v : {0.0, double(sh)}) {
                    xs[k] = m00 * u + m01 * v + key.fx;
                    ys[k++] = m10 * u + m11 * v + key.fy;
                }
            double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
            double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
            // A huge image (a corrupt particle size) is never kept, so its box need not fit an int.
            constexpr double kMaxKeptSide = 4096;
            bool fits = x1 - x0 <= kMaxKeptSide && y1 - y0 <= kMaxKeptSide && std::fabs(x0) <= kMaxKeptSide &&
                        std::fabs(y0) <= kMaxKeptSide;
            int ox = fits ? int(std::floor(x0)) : 0, oy = fits ? int(std::floor(y0)) : 0;
            int w = fits ? int(std::ceil(x1)) - ox : 0, h = fits ? int(std::ceil(y1)) - oy : 0;
            pixman_transform_t local;
            // An image many times the size of the target is drawn straight: keeping it gains nothing.
            if (w > 0 && h > 0 && w * h <= TransformCache::kMaxPixels && w * h <= 4 * impl_->w * impl_->h &&
                kept.bytes + size_t(w) * h * 4 <= kept.maxBytes &&
                inverseTransform(m00, m01, key.fx - ox, m10, m11, key.fy - oy, local)) {
                TextureView view(t, d.part);
                entry->image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, w * 4);
                resample(view.image, local, axisAligned, PIXMAN_OP_SRC, entry->image, 0, 0, w, h);
                entry->ox = ox, entry->oy = oy, entry->w = w, entry->h = h;
                kept.bytes += size_t(w) * h * 4;
            }
        }
        // The cached image is keyed by the offset's fraction: far off the frame it is not placed.
        if (entry->image && std::fabs(ix) < kFar && std::fabs(iy) < kFar) {
            d.resampled = entry->image;
            d.rx = int(ix) + entry->ox, d.ry = int(iy) + entry->oy;
            box = intersect(Box{d.rx, d.ry, d.rx + entry->w, d.ry + entry->h}, clip);
        }
        d.snapped = sampling == Sampling::Snapped;
    }
    if (box.empty()) return;
    d.m[0] = m00, d.m[1] = m01, d.m[2] = m02, d.m[3] = m10, d.m[4] = m11, d.m[5] = m12;
    d.box = {box.x0, box.y0, box.x1, box.y1};
    if (impl_->pass == Impl::Pass::List)
        impl_->drawn.push_back(std::move(d));
    else
        composite(d, clip);
}

void Renderer::composite(const FrameDraw& d, const ClipRegion& clip) {
    Box box = intersect(Box{d.box.x0, d.box.y0, d.box.x1, d.box.y1}, clip);
    if (box.empty()) return;
    const Stencil* st = d.clip.stencil.get();
    // An image on whole pixels takes the one-pass loop when it is tinted or faded (pixman takes two
    // passes with a per-channel mask), added, or a particle; a plain one takes pixman's own OVER.
    const bool direct =
        !st && d.blend != Blend::Erase &&
        (d.snapped || d.blend == Blend::Additive || d.opacity < 1 || !(d.color == Color3B::WHITE));
    if (d.resampled) {
        if (direct)
            blendTinted(d.resampled, box.x0 - d.rx, box.y0 - d.ry, impl_->target, box, d.opacity, d.color,
                        d.blend == Blend::Additive);
        else
            impl_->blit(d.resampled, box.x0 - d.rx, box.y0 - d.ry, box, d.opacity, d.color, d.blend, st);
    } else {
        TextureView view(d.texture, d.part);
        pixman_image_t* image = view.image;
        // A copy lies on whole pixels near the frame; a transformed image's offset may be anything.
        int ox = d.copy ? int(d.m[2]) : 0, oy = d.copy ? int(d.m[5]) : 0;
        if (d.copy && d.blend == Blend::Normal && d.texture->isOpaque() && d.opacity >= 1 &&
            d.color == Color3B::WHITE && !st) {
            // An opaque image covers what is under it: a plain copy (full-screen backgrounds).
            pixman_image_composite32(PIXMAN_OP_SRC, image, nullptr, impl_->target, box.x0 - ox, box.y0 - oy,
                                     0, 0, box.x0, box.y0, box.w(), box.h());
        } else if (d.copy && direct) {
            blendTinted(image, box.x0 - ox, box.y0 - oy, impl_->target, box, d.opacity, d.color,
                        d.blend == Blend::Additive);
        } else if (d.copy) {
            impl_->blit(image, box.x0 - ox, box.y0 - oy, box, d.opacity, d.color, d.blend, st);
        } else {
            pixman_transform_t xf;
            if (!inverseTransform(d.m[0], d.m[1], d.m[2], d.m[3], d.m[4], d.m[5], xf)) return;
            bool axisAligned = d.m[1] == 0 && d.m[3] == 0;
            // A turned image that moves (a swinging balloon) is resampled every frame: untinted and
            // unstencilled, the direct loop draws it, only where it lands.
            bool direct = !axisAligned && !st && (d.blend == Blend::Normal || d.blend == Blend::Additive) &&
                          d.color == Color3B::WHITE;
            double o = std::clamp(d.opacity, 0.0f, 1.0f);
            unsigned alpha = o < 1 ? color16(0, 0, 0, o).alpha >> 8 : 255; // as pixman reads a solid mask
            auto* part = reinterpret_cast<const uint8_t*>(d.texture->pixels()) +
                         size_t(d.part.y0) * d.texture->stride() + size_t(d.part.x0) * 4;
            const int pw = d.part.x1 - d.part.x0, ph = d.part.y1 - d.part.y0;
            PixelBox seen = d.texture->visibleBox(); // in the part's pixels
            seen = {std::clamp(seen.x0 - d.part.x0, 0, pw), std::clamp(seen.y0 - d.part.y0, 0, ph),
                    std::clamp(seen.x1 - d.part.x0, 0, pw), std::clamp(seen.y1 - d.part.y0, 0, ph)};
            if (!direct || !blendTransformed(part, pw, ph, d.texture->stride(), seen, xf, impl_->target, box,
                                             alpha, d.blend == Blend::Additive)) {
                pixman_image_set_transform(image, &xf);
                pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
                // A scaled but unrotated image keeps hard edges out to its box, so scaled tiles side by
                // side leave no faint line between them (their edge pixels are not blended with nothing).
                if (axisAligned) pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
                impl_->blit(image, box.x0, box.y0, box, d.opacity, d.color, d.blend, st);
                pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
                pixman_image_set_transform(image, nullptr);
                pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
            }
        }
    }
    if (impl_->targetTexture) impl_->targetTexture->touch({box.x0, box.y0, box.x1, box.y1});
}

// [SECTION] Particles

namespace {

// Whether the image looks the same turned any way: square, and within a few values of itself turned
// by 45 degrees about its centre (a glow or a dot is; a star, a note or a square is not).
bool looksRound(Texture* t) {
    const int n = t->width();
    if (n != t->height() || n < 2 || n > SizeLadder::kMaxSide) return false;
    Image turned(pixman_image_create_bits(PIXMAN_a8r8g8b8, n, n, nullptr, n * 4));
    if (!turned.p) return false;
    const double c = n / 2.0, k = std::sqrt(0.5);
    pixman_transform_t xf;
    if (!inverseTransform(k, -k, c - k * c + k * c, k, k, c - k * c - k * c, xf)) return false;
    resample(t->image(), xf, false, PIXMAN_OP_SRC, turned.p, 0, 0, n, n);
    constexpr int kTolerance = 12;
    const uint32_t* a = t->pixels();
    const uint32_t* b = pixman_image_get_data(turned.p);
    const int sa = t->stride() / 4, sb = pixman_image_get_stride(turned.p) / 4;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int ch = 0; ch < 32; ch += 8) {
                int d = int((a[y * sa + x] >> ch) & 0xff) - int((b[y * sb + x] >> ch) & 0xff);
                if (d > kTolerance || d < -kTolerance) return false;
            }
    return true;
}

uint8_t channel(float c, uint8_t tint) {
    return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * tint));
}

} // namespace

void Renderer::drawParticles(Texture* t, const std::vector<ParticleQuad>& quads, const DrawState& state,
                             Blend blend) {
    if (impl_->pass == Impl::Pass::Shapes) return;
    if (!t || !t->image() || quads.empty()) return;
    const Transform& T = state.transform;
    ClipRegion scratch;
    const ClipRegion& clip = impl_->clipOf(state, scratch);
    // The ladder needs a turn-and-scale of the system (so a round image stays round) and a blend the
    // direct loop does.
    SizeLadder* ladder = nullptr;
    if ((blend == Blend::Additive || blend == Blend::Normal) && !clip.stencil && T.a == T.d && T.b == -T.c) {
        std::unique_ptr<SizeLadder>& l = impl_->ladders[t->id()];
        if (!l || l->revision != t->revision()) {
            l = std::make_unique<SizeLadder>();
            l->revision = t->revision();
            l->round = looksRound(t);
        }
        l->lastUsed = impl_->cache.render;
        if (l->round) ladder = l.get();
    }
    const float tw = float(t->width()), th = float(t->height());
    const Rect src(0, 0, tw, th);
    const double scale = portable::hypot(double(T.a), double(T.b));
    DrawState ps = state;
    for (const ParticleQuad& q : quads) {
        ps.opacity = state.opacity * std::clamp(q.color.a, 0.0f, 1.0f);
        ps.color = {channel(q.color.r, state.color.r), channel(q.color.g, state.color.g),
                    channel(q.color.b, state.color.b)};
        const double side = double(q.size) * scale;
        if (ladder && side < SizeLadder::kMaxSide + 0.5 && std::isfinite(side)) {
            const int n = std::max(1, int(std::lround(side)));
            if (ladder->rungs.size() <= size_t(n)) ladder->rungs.resize(size_t(n) + 1, nullptr);
            pixman_image_t*& rung = ladder->rungs[size_t(n)];
            if (!rung) {
                rung = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, n, nullptr, n * 4);
                pixman_transform_t xf;
                if (rung && inverseTransform(n / double(tw), 0, 0, 0, n / double(th), 0, xf))
                    resample(t->image(), xf, true, PIXMAN_OP_SRC, rung, 0, 0, n, n);
            }
            if (!rung) continue;
            const Vec2 c = T.apply(q.at);
            const double cx = c.x, cy = impl_->h - double(c.y);
            if (!(std::fabs(cx) < kFar && std::fabs(cy) < kFar)) continue;
            // The top-left corner where the unrounded size would put it, as drawTexture snaps it.
            const int x0 = int(std::round(cx - side / 2)), y0 = int(std::round(cy - side / 2));
            Box box = intersect(Box{x0, y0, x0 + n, y0 + n}, clip);
            if (box.empty() || ps.opacity <= 0) continue;
            // A draw of the rung where it lands, listed like any resampled image.
            FrameDraw d;
            d.texture = t;
            d.part = {0, 0, t->width(), t->height()};
            d.m[0] = n / double(tw), d.m[2] = x0, d.m[4] = n / double(th), d.m[5] = y0;
            d.snapped = true;
            d.opacity = ps.opacity;
            d.color = ps.color;
            d.blend = blend;
            d.clip = clip;
            d.box = {box.x0, box.y0, box.x1, box.y1};
            d.textureId = t->id();
            d.revision = t->revision();
            d.resampled = rung;
            d.rx = x0, d.ry = y0;
            if (impl_->pass == Impl::Pass::List)
                impl_->drawn.push_back(std::move(d));
            else
                composite(d, clip);
            continue;
        }
        // Centred on the particle, scaled to its size, turned clockwise by its rotation.
        const float k = q.size / tw, rad = toRadians(q.rotation);
        const float cs = portable::cos(rad) * k, sn = portable::sin(rad) * k;
        Transform local{cs, -sn, sn, cs, 0, 0};
        const Vec2 half = local.apply({tw / 2, th / 2});
        local.tx = q.at.x - half.x;
        local.ty = q.at.y - half.y;
        ps.transform = T * local;
        drawTexture(t, src, {tw, th}, ps, blend, false, false, Sampling::Snapped);
    }
}

// [SECTION] Shapes

void Renderer::drawShapes(const DrawState& state, uint64_t contents, const Rect& bounds,
                          const std::function<void(cairo_t*)>& paint) {
    const Transform& T = state.transform;
    double det = double(T.a) * T.d - double(T.b) * T.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12 || state.opacity <= 0) return;
    ClipRegion scratch;
    ClipRegion clip = impl_->clipOf(state, scratch);
    // The shapes' pixels, a pixel more all round for the edges cairo smooths.
    Box b = impl_->boxOf(T, bounds);
    clip = within(clip, {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1});
    if (impl_->pass == Impl::Pass::Shapes) clip = within(clip, impl_->damage);
    if (clip.empty()) return;
    if (impl_->pass == Impl::Pass::List) {
        FrameDraw d;
        d.clip = clip;
        d.box = {clip.x0, clip.y0, clip.x1, clip.y1};
        d.contents = contents;
        d.node = impl_->drawing;
        d.state = state;
        impl_->drawn.push_back(std::move(d));
        return;
    }
    if (!impl_->surface)
        impl_->surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels()), CAIRO_FORMAT_ARGB32, impl_->w, impl_->h, stride());
    cairo_surface_mark_dirty(impl_->surface);
    cairo_t* cr = cairo_create(impl_->surface);
    cairo_rectangle(cr, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    cairo_clip(cr);
    const Stencil* st = clip.stencil.get();
    if (st) cairo_push_group(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, T.a, -T.b, T.c, -T.d, T.tx, impl_->h - T.ty);
    cairo_set_matrix(cr, &m);
    paint(cr);
    if (st) {
        cairo_identity_matrix(cr);
        cairo_pop_group_to_source(cr);
        cairo_surface_t* mask = cairo_image_surface_create_for_data(
            const_cast<unsigned char*>(st->data.data()), CAIRO_FORMAT_A8, st->width, st->height, st->stride);
        cairo_mask_surface(cr, mask, st->x, st->y);
        cairo_surface_destroy(mask);
    }
    cairo_destroy(cr);
    cairo_surface_flush(impl_->surface);
    if (impl_->targetTexture) impl_->targetTexture->touch({clip.x0, clip.y0, clip.x1, clip.y1});
}

uint64_t Renderer::contentsOf(std::initializer_list<double> values) {
    uint64_t h = 14695981039346656037u;
    for (double v : values) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211u;
    }
    return h ? h : 1;
}

// [SECTION] Clipping

const ClipRegion* Renderer::clipToRect(const DrawState& state, const Rect& local) {
    ClipRegion scratch;
    const ClipRegion& parent = impl_->clipOf(state, scratch);
    Box b = intersect(impl_->boxOf(state.transform, local), parent);
    ClipRegion c{b.x0, b.y0, std::max(b.x0, b.x1), std::max(b.y0, b.y1), parent.stencil};
    impl_->clips.push_back(std::move(c));
    return &impl_->clips.back();
}

std::shared_ptr<Stencil> Renderer::renderStencil(Node* node, const DrawState& parent, float alphaThreshold,
                                                 const ClipRegion& area) {
    Box b{area.x0, area.y0, area.x1, area.y1};
    if (b.empty()) return std::make_shared<Stencil>(0, 0, 1, 1);
    Renderer scratch(b.w(), b.h());
    DrawState s = parent;
    s.clip = nullptr;
    // Target pixel (x, y) of this renderer is scratch pixel (x - x0, y - y0).
    Transform shift{1, 0, 0, 1, float(-b.x0), float(-(impl_->h - b.y1))};
    s.transform = shift * parent.transform;
    if (node) scratch.render(node, s);
    auto st = std::make_shared<Stencil>(b.x0, b.y0, b.w(), b.h());
    int limit = int(std::floor(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255));
    const uint8_t* rows = reinterpret_cast<const uint8_t*>(scratch.pixels());
    for (int y = 0; y < b.h(); ++y) {
        auto row = reinterpret_cast<const uint32_t*>(rows + size_t(y) * scratch.stride());
        uint8_t* out = st->data.data() + size_t(y) * st->stride;
        // A plain pass over the row first, then the parent stencil only where this one is on.
        for (int x = 0; x < b.w(); ++x)
            out[x] = int(row[x] >> 24) > limit ? 255 : 0;
        if (area.stencil)
            for (int x = 0; x < b.w(); ++x)
                if (out[x] && !area.stencil->at(b.x0 + x, b.y0 + y)) out[x] = 0;
    }
    return st;
}

const ClipRegion* Renderer::clipToStencil(const DrawState& state, Node* stencil, float alphaThreshold) {
    ClipRegion scratch;
    const ClipRegion& parent = impl_->clipOf(state, scratch);
    return clipToStencil(state, renderStencil(stencil, state, alphaThreshold, parent));
}

const ClipRegion* Renderer::clipToStencil(const DrawState& state, std::shared_ptr<const Stencil> stencil) {
    ClipRegion scratch;
    const ClipRegion& parent = impl_->clipOf(state, scratch);
    ClipRegion c = parent;
    if (stencil) {
        c.x0 = std::max(c.x0, stencil->x);
        c.y0 = std::max(c.y0, stencil->y);
        c.x1 = std::max(c.x0, std::min(c.x1, stencil->x + stencil->width));
        c.y1 = std::max(c.y0, std::min(c.y1, stencil->y + stencil->height));
        c.stencil = std::move(stencil);
    }
    impl_->clips.push_back(std::move(c));
    return &impl_->clips.back();
}

// [SECTION] Scenes

void Renderer::submit(Node* node, const DrawState& state) {
    impl_->queue.emplace_back(node, state);
}

namespace {

// A sprite that paints every pixel of the target with an opaque image copied as it is: nothing drawn
// before it shows.
bool coversTarget(Node* n, const DrawState& s, int w, int h) {
    auto* sprite = dynamic_cast<Sprite*>(n);
    Texture* t = sprite ? sprite->getTexture() : nullptr;
    if (!t || !t->isOpaque() || sprite->getBlend() != Blend::Normal || s.opacity < 1 ||
        !(s.color == Color3B::WHITE) || sprite->isFlippedX() || sprite->isFlippedY())
        return false;
    if (s.clip && (s.clip->stencil || s.clip->x0 > 0 || s.clip->y0 > 0 || s.clip->x1 < w || s.clip->y1 < h))
        return false;
    if (!s.transform.isTranslationOnly() || !(sprite->getContentSize() == t->size())) return false;
    // Placed as drawTexture places an unscaled image: its offset rounded to whole pixels.
    double left = std::round(s.transform.tx), top = std::round(h - (s.transform.ty + t->height()));
    return left <= 0 && top <= 0 && left + t->width() >= w && top + t->height() >= h;
}

} // namespace

void Renderer::render(Node* node, const DrawState& parent) {
    renderTree(node, parent, false);
}

void Renderer::renderScene(Node* scene) {
    renderTree(scene, DrawState{}, true);
}

void Renderer::renderTree(Node* node, const DrawState& parent, bool clearFirst) {
    bool scene = clearFirst;
    if (!scene) impl_->drawnOver(); // outside the scene's lists
    if (!node) {
        if (clearFirst) {
            clear({0, 0, 0, 255});
            impl_->drawn.clear();
        }
        return;
    }
    size_t queueMark = impl_->queue.size(), clipMark = impl_->clips.size();
    if (queueMark == 0) {
        impl_->cache.age();
        std::erase_if(impl_->ladders,
                      [this](const auto& kv) { return kv.second->lastUsed + 2 < impl_->cache.render; });
    }
    node->visit(*this, parent);
    auto first = impl_->queue.begin() + long(queueMark);
    auto byGlobalZ = [](const auto& x, const auto& y) {
        return x.first->getGlobalZOrder() < y.first->getGlobalZOrder();
    };
    // Most frames have no global z at all: then the tree order stands and the sort's buffer is not needed.
    if (!std::is_sorted(first, impl_->queue.end(), byGlobalZ))
        std::stable_sort(first, impl_->queue.end(), byGlobalZ);
    // Whatever lies under the last opaque full-frame image is never seen: start there, without a clear.
    size_t start = queueMark;
    for (size_t i = impl_->queue.size(); i-- > queueMark;)
        if (coversTarget(impl_->queue[i].first, impl_->queue[i].second, impl_->w, impl_->h)) {
            start = i;
            clearFirst = false;
            break;
        }
    if (scene)
        drawScene(start, clearFirst);
    else
        // Index loop: a draw may not add to the queue, but stay safe if one does.
        for (size_t i = start; i < impl_->queue.size(); ++i) {
            auto [n, s] = impl_->queue[i];
            n->draw(*this, s);
        }
    impl_->queue.resize(queueMark);
    impl_->clips.resize(clipMark);
}

namespace {

// Two listed draws give the same pixels on the same pixels under them.
bool sameDraw(const FrameDraw& a, const FrameDraw& b) {
    if (a.texture == nullptr && (a.contents == 0 || a.node != b.node)) return false; // unknown shapes
    auto sameBox = [](PixelBox p, PixelBox q) {
        return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1;
    };
    const Transform &s = a.state.transform, &t = b.state.transform;
    return a.textureId == b.textureId && a.revision == b.revision && a.contents == b.contents &&
           sameBox(a.part, b.part) && std::equal(a.m, a.m + 6, b.m) && a.copy == b.copy &&
           a.snapped == b.snapped && a.opacity == b.opacity && a.color == b.color && a.blend == b.blend &&
           a.clip.x0 == b.clip.x0 && a.clip.y0 == b.clip.y0 && a.clip.x1 == b.clip.x1 &&
           a.clip.y1 == b.clip.y1 && a.clip.stencil == b.clip.stencil && sameBox(a.box, b.box) &&
           a.resampled == b.resampled && a.rx == b.rx && a.ry == b.ry && s.a == t.a && s.b == t.b &&
           s.c == t.c && s.d == t.d && s.tx == t.tx && s.ty == t.ty && a.state.opacity == b.state.opacity &&
           a.state.color == b.state.color;
}

// Where two draws at the same place in their lists can give different pixels: both their boxes, or
// for a drawn-into texture copied at the same place, the part of it that was drawn into meanwhile.
PixelBox pairChange(const FrameDraw& was, const FrameDraw& now) {
    FrameDraw same = was;
    same.revision = now.revision;
    if (!now.copy || !now.texture || was.texture != now.texture || !sameDraw(same, now))
        return unite(was.box, now.box);
    PixelBox c = now.texture->changedSince(was.revision);
    int dx = int(now.m[2]) - now.part.x0, dy = int(now.m[5]) - now.part.y0;
    return {std::max(c.x0 + dx, now.box.x0), std::max(c.y0 + dy, now.box.y0), std::min(c.x1 + dx, now.box.x1),
            std::min(c.y1 + dy, now.box.y1)};
}

// The box where two lists of draws, each drawn back to front, can give different pixels. The lists
// are walked side by side; where they part, a few draws ahead are searched for where they meet again
// (a draw that came or went), else the two draws there count as one that changed. Every pixel outside
// the box is then covered by the same draws in the same order in both lists, so it is the same.
PixelBox changedBox(const std::vector<FrameDraw>& was, const std::vector<FrameDraw>& now) {
    constexpr size_t kLookAhead = 8;
    int searches = 64; // a list of many moving draws (particles) never meets again: stop looking
    PixelBox box;
    size_t i = 0, j = 0;
    while (i < was.size() && j < now.size()) {
        if (sameDraw(was[i], now[j])) {
            ++i, ++j;
            continue;
        }
        size_t gone = 0, came = 0;
        if (was.size() - i != now.size() - j && searches-- > 0)
            for (size_t k = 1; k <= kLookAhead && !gone && !came; ++k) {
                if (i + k < was.size() && sameDraw(was[i + k], now[j]))
                    gone = k;
                else if (j + k < now.size() && sameDraw(was[i], now[j + k]))
                    came = k;
            }
        if (gone) {
            for (; gone; --gone)
                box = unite(box, was[i++].box);
        } else if (came) {
            for (; came; --came)
                box = unite(box, now[j++].box);
        } else {
            box = unite(box, pairChange(was[i++], now[j++]));
        }
    }
    for (; i < was.size(); ++i)
        box = unite(box, was[i].box);
    for (; j < now.size(); ++j)
        box = unite(box, now[j].box);
    return box;
}

} // namespace

void Renderer::drawScene(size_t start, bool clearFirst) {
    // First the list of what this frame draws.
    std::swap(impl_->previous, impl_->drawn);
    impl_->drawn.clear();
    if (clearFirst) {
        FrameDraw black; // the clear to black, a shape that is always the same
        black.box = {0, 0, impl_->w, impl_->h};
        black.contents = 1;
        impl_->drawn.push_back(black);
    }
    impl_->pass = Impl::Pass::List;
    for (size_t i = start; i < impl_->queue.size(); ++i) {
        auto [n, s] = impl_->queue[i];
        impl_->drawing = n;
        n->draw(*this, s);
    }
    impl_->pass = Impl::Pass::Immediate;
    impl_->drawing = nullptr;
    PixelBox frame{0, 0, impl_->w, impl_->h};
    impl_->damage = impl_->previousShown ? changedBox(impl_->previous, impl_->drawn) : frame;
    impl_->damage = {std::max(impl_->damage.x0, 0), std::max(impl_->damage.y0, 0),
                     std::min(impl_->damage.x1, impl_->w), std::min(impl_->damage.y1, impl_->h)};
    impl_->previousShown = true;
    if (impl_->damage.empty()) return;
    // A shape is drawn whole or not at all: cairo smooths an edge cut by a clip a little differently.
    for (bool grew = true; grew;) {
        grew = false;
        for (const FrameDraw& d : impl_->drawn) {
            PixelBox b = d.box, &m = impl_->damage;
            bool meets = b.x0 < m.x1 && m.x0 < b.x1 && b.y0 < m.y1 && m.y0 < b.y1;
            bool within = b.x0 >= m.x0 && b.y0 >= m.y0 && b.x1 <= m.x1 && b.y1 <= m.y1;
            if (!d.texture && d.node && meets && !within) m = unite(m, b), grew = true;
        }
    }

    // Then only the changed box is drawn again; shapes by their nodes, once per node.
    ClipRegion area = within(impl_->full(), impl_->damage);
    Node* shapesDrawn = nullptr;
    for (const FrameDraw& d : impl_->drawn) {
        if (d.texture) {
            composite(d, within(d.clip, impl_->damage));
        } else if (d.node == nullptr) {
            impl_->fill({area.x0, area.y0, area.x1, area.y1}, color16(0, 0, 0, 1));
        } else if (d.node != shapesDrawn) {
            shapesDrawn = d.node;
            impl_->pass = Impl::Pass::Shapes;
            d.node->draw(*this, d.state);
            impl_->pass = Impl::Pass::Immediate;
        }
    }
}

PixelBox Renderer::lastDamage() const {
    return impl_->damage;
}

const std::vector<FrameDraw>& Renderer::lastDraws() const {
    return impl_->drawn;
}

} // namespace engine
