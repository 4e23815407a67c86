/*
 * Turns image draws into plain pixman composites and plays them back onto a frame of its own.
 * add() does the geometry once: it cuts the source part, maps it through the node transform, boxes
 * and clips the result, and stores the inverse matrix and a tint mask. replay() then just blackens
 * the frame and runs the entries in order, since each one blends over what the earlier ones left.
 * An entry keeps its texture referenced because its source image is the texture's own or points
 * into its pixels.
 */
#include "engine/draw_log.h"

#include "engine/renderer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

namespace engine {

// One draw with everything it needs worked out when it was recorded.
struct DrawLog::Entry {
    RefPtr<Texture> texture;
    pixman_image_t* source = nullptr; // the texture, or a view of the part shown (owned)
    pixman_image_t* mask = nullptr;   // opacity and tint as a solid colour (owned), or none
    pixman_transform_t transform{};   // frame pixel -> source pixel
    bool copy = false;                // a whole-pixel offset: no transform, no filter
    int dx = 0, dy = 0;               // the offset of a copy
    pixman_op_t op = PIXMAN_OP_OVER;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the frame box drawn
};

// frame_ is built from width_ and height_, so it must stay declared after them.
DrawLog::DrawLog(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      frame_(pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, nullptr, width_ * 4)) {}

DrawLog::~DrawLog() {
    clear();
    if (frame_) pixman_image_unref(frame_);
}

size_t DrawLog::size() const {
    return entries_.size();
}

void DrawLog::clear() {
    for (Entry& e : entries_) {
        // A draw of the whole texture borrows the texture's image; just the views made in add()
        // are released here, before the entry lets go of the texture.
        if (e.source && e.source != e.texture->image()) pixman_image_unref(e.source);
        if (e.mask) pixman_image_unref(e.mask);
    }
    entries_.clear();
}

void DrawLog::add(Texture* t, const Rect& src, Size dst, const DrawState& state, Blend blend, bool flipX,
                  bool flipY) {
    if (!t || !t->image() || blend == Blend::Erase || state.opacity <= 0) return;
    // The part is rounded outwards to whole pixels and cut to the texture: x 10.4 to 30.4 becomes
    // 10 to 31, so sw is 21.
    int sx0 = std::clamp(int(std::floor(src.minX())), 0, t->width());
    int sy0 = std::clamp(int(std::floor(src.minY())), 0, t->height());
    int sw = std::clamp(int(std::ceil(src.maxX())), 0, t->width()) - sx0;
    int sh = std::clamp(int(std::ceil(src.maxY())), 0, t->height()) - sy0;
    if (sw <= 0 || sh <= 0 || !(dst.width > 0) || !(dst.height > 0)) return;

    // Source pixel -> frame pixel (y down), then inverted for pixman.
    const Transform& T = state.transform;
    // Rows run down in the source but y runs up in the node, hence the negative ay and the
    // subtraction from height_. A 100x50 part drawn at its own size, moved by (20, 30) in a
    // 1024-high frame, gives m00 = m11 = 1, m02 = 20 and m12 = 1024 - (50 + 30) = 944, its top
    // edge.
    double kx = double(dst.width) / sw, ky = double(dst.height) / sh;
    double ax = flipX ? -kx : kx, bx = flipX ? dst.width : 0;
    double ay = flipY ? ky : -ky, by = flipY ? 0 : dst.height;
    double m00 = T.a * ax, m01 = T.c * ay, m02 = T.a * bx + T.c * by + T.tx;
    double m10 = -T.b * ax, m11 = -T.d * ay, m12 = height_ - (T.b * bx + T.d * by + T.ty);
    double det = m00 * m11 - m01 * m10;
    // A draw squashed to a line or a point covers nothing and has no inverse.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;

    Entry e;
    double xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
        double u = (k & 1) ? sw : 0, v = (k & 2) ? sh : 0;
        xs[k] = m00 * u + m01 * v + m02;
        ys[k] = m10 * u + m11 * v + m12;
    }
    // Clamps while still a double, as converting an out-of-range double to int is undefined.
    auto clampInt = [](double v, int lo, int hi) { return int(std::clamp(v, double(lo), double(hi))); };
    e.x0 = clampInt(std::floor(*std::min_element(xs, xs + 4)), 0, width_);
    e.x1 = clampInt(std::ceil(*std::max_element(xs, xs + 4)), 0, width_);
    e.y0 = clampInt(std::floor(*std::min_element(ys, ys + 4)), 0, height_);
    e.y1 = clampInt(std::ceil(*std::max_element(ys, ys + 4)), 0, height_);
    if (const ClipRegion* c = state.clip) {
        e.x0 = std::max(e.x0, c->x0), e.y0 = std::max(e.y0, c->y0);
        e.x1 = std::min(e.x1, c->x1), e.y1 = std::min(e.y1, c->y1);
    }
    if (e.x0 >= e.x1 || e.y0 >= e.y1) return;

    // No return may follow from here on: Entry has no destructor, so the images made below are
    // released only through entries_.
    e.texture = t;
    e.source = t->image();
    if (sw != t->width() || sh != t->height()) {
        // The view shares the texture's memory and keeps its stride, so each row step still
        // crosses the full texture width.
        auto* base = reinterpret_cast<uint8_t*>(t->pixels()) + size_t(sy0) * t->stride() + size_t(sx0) * 4;
        e.source =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, reinterpret_cast<uint32_t*>(base), t->stride());
    }
    // Only the scale and rotation terms are tested; a fractional offset such as 20.4 is rounded to
    // 20 and drawn unfiltered.
    e.copy = m00 == 1 && m11 == 1 && m01 == 0 && m10 == 0;
    e.dx = int(std::lround(m02)), e.dy = int(std::lround(m12));
    // pixman asks where each frame pixel comes from, so the matrix is inverted. At scale 2 and
    // offset 20, frame x 60 gives 0.5 * 60 - 10 = source x 20.
    pixman_f_transform f{};
    f.m[0][0] = m11 / det;
    f.m[0][1] = -m01 / det;
    f.m[0][2] = (m01 * m12 - m11 * m02) / det;
    f.m[1][0] = -m10 / det;
    f.m[1][1] = m00 / det;
    f.m[1][2] = (m10 * m02 - m00 * m12) / det;
    f.m[2][2] = 1;
    pixman_transform_from_pixman_f_transform(&e.transform, &f);
    e.op = blend == Blend::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    double o = std::clamp(double(state.opacity), 0.0, 1.0);
    // Component alpha multiplies each channel by its own mask value, so one solid colour both
    // tints and fades. The colour is premultiplied: red 255 at opacity 0.5 gives 32768 for red and
    // alpha alike.
    if (o < 1 || !(state.color == Color3B::WHITE)) {
        auto c16 = [](double v) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
        pixman_color_t c{c16(state.color.r / 255.0 * o), c16(state.color.g / 255.0 * o),
                         c16(state.color.b / 255.0 * o), c16(o)};
        e.mask = pixman_image_create_solid_fill(&c);
        pixman_image_set_component_alpha(e.mask, 1);
    }
    entries_.push_back(std::move(e));
}

void DrawLog::replay() const {
    pixman_color_t black{0, 0, 0, 0xffff};
    pixman_box32_t all{0, 0, width_, height_};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, frame_, &black, 1, &all);
    for (const Entry& e : entries_) {
        int w = e.x1 - e.x0, h = e.y1 - e.y0;
        if (e.copy) {
            // The source start skips what the clip cut off: a box from x 50 with dx 20 begins at
            // source column 30.
            pixman_image_composite32(e.op, e.source, e.mask, frame_, e.x0 - e.dx, e.y0 - e.dy, 0, 0, e.x0,
                                     e.y0, w, h);
            continue;
        }
        pixman_image_set_transform(e.source, &e.transform);
        pixman_image_set_filter(e.source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(e.op, e.source, e.mask, frame_, e.x0, e.y0, 0, 0, e.x0, e.y0, w, h);
        // The image may be a texture's own, shared with other entries and users, so it goes back
        // to untransformed.
        pixman_image_set_transform(e.source, nullptr);
        pixman_image_set_filter(e.source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
}

} // namespace engine
