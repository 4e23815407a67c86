#include "draw_log.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bench {

using engine::Blend;
using engine::PixelBox;

struct DrawLog::Entry {
    pixman_image_t* src = nullptr;  // owned reference; null: fill the box with black
    pixman_image_t* mask = nullptr; // owned; fade and tint, or the stencil
    int dx = 0, dy = 0;             // frame pixel (x, y) shows source pixel (x - dx, y - dy)
    int mx = 0, my = 0;             // frame pixel (x, y) takes mask pixel (x - mx, y - my)
    pixman_op_t op = PIXMAN_OP_OVER;
    PixelBox box;
};

namespace {

pixman_image_t* solid(double r, double g, double b, double a, bool perChannel) {
    auto c = [](double v) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
    pixman_color_t col{c(r), c(g), c(b), c(a)};
    pixman_image_t* image = pixman_image_create_solid_fill(&col);
    if (perChannel) pixman_image_set_component_alpha(image, 1);
    return image;
}

// The texture part, set to be sampled through the draw's mapping wherever it is composited: an image
// whose place or turn is new this frame has to be resampled by anyone who draws it.
pixman_image_t* transformed(const engine::FrameDraw& d) {
    engine::Texture* t = d.texture;
    auto* base =
        reinterpret_cast<uint8_t*>(t->pixels()) + size_t(d.part.y0) * t->stride() + size_t(d.part.x0) * 4;
    pixman_image_t* part =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, d.part.x1 - d.part.x0, d.part.y1 - d.part.y0,
                                 reinterpret_cast<uint32_t*>(base), t->stride());
    const double* m = d.m;
    double det = m[0] * m[4] - m[1] * m[3];
    pixman_f_transform f{};
    f.m[0][0] = m[4] / det;
    f.m[0][1] = -m[1] / det;
    f.m[0][2] = (m[1] * m[5] - m[4] * m[2]) / det;
    f.m[1][0] = -m[3] / det;
    f.m[1][1] = m[0] / det;
    f.m[1][2] = (m[3] * m[2] - m[0] * m[5]) / det;
    f.m[2][2] = 1;
    pixman_transform_t xf;
    pixman_transform_from_pixman_f_transform(&xf, &f);
    pixman_image_set_transform(part, &xf);
    pixman_image_set_filter(part, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    if (m[1] == 0 && m[3] == 0) pixman_image_set_repeat(part, PIXMAN_REPEAT_PAD);
    return part;
}

// `mask` (a fade or a tint) seen through a clipping node's stencil over the draw's box: the draw shows
// its fade and tint only where the stencil lets it through. Takes `mask`; the result's top-left pixel
// is the box's.
pixman_image_t* throughStencil(pixman_image_t* mask, const engine::Stencil& stencil, PixelBox box) {
    const int w = std::max(1, box.x1 - box.x0), h = std::max(1, box.y1 - box.y0);
    pixman_image_t* out = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, mask, stencil.image, out, 0, 0, box.x0 - stencil.x,
                             box.y0 - stencil.y, 0, 0, w, h);
    if (pixman_image_get_component_alpha(mask)) pixman_image_set_component_alpha(out, 1);
    pixman_image_unref(mask);
    return out;
}

} // namespace

DrawLog::DrawLog(int width, int height) : width_(width), height_(height) {
    frame_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, nullptr, width * 4);
}

DrawLog::~DrawLog() {
    clear();
    pixman_image_unref(frame_);
}

void DrawLog::record(const engine::Renderer& renderer, bool tint) {
    clear();
    for (const engine::FrameDraw& d : renderer.lastDraws()) {
        Entry e;
        e.box = d.box;
        if (!d.texture) {
            if (d.node) continue; // vector shapes
            entries_.push_back(e);
            continue;
        }
        if (d.blend == Blend::Erase) {
            e.op = PIXMAN_OP_CLEAR;
        } else if (d.copy || d.resampled) {
            // Only what is visible of an image placed on whole pixels.
            e.src = d.resampled ? pixman_image_ref(d.resampled) : nullptr;
            if (!e.src) {
                engine::Texture* t = d.texture;
                PixelBox seen = t->visibleBox();
                e.src = pixman_image_ref(t->image());
                e.dx = int(d.m[2]) - d.part.x0, e.dy = int(d.m[5]) - d.part.y0;
                e.box = {std::max(e.box.x0, seen.x0 + e.dx), std::max(e.box.y0, seen.y0 + e.dy),
                         std::min(e.box.x1, seen.x1 + e.dx), std::min(e.box.y1, seen.y1 + e.dy)};
            } else {
                e.dx = d.rx, e.dy = d.ry;
            }
        } else {
            e.src = transformed(d); // frame pixel (x, y) samples the mapping at (x, y)
        }
        bool tinted = tint && !(d.color == engine::Color3B::WHITE);
        double o = tint ? std::clamp(d.opacity, 0.0f, 1.0f) : 1.0;
        if (d.blend != Blend::Erase) e.op = d.blend == Blend::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        if (tinted)
            e.mask = solid(d.color.r / 255.0 * o, d.color.g / 255.0 * o, d.color.b / 255.0 * o, o, true);
        else if (o < 1)
            e.mask = solid(0, 0, 0, o, false);
        // A fade or a tint through a stencil is one mask of both, over the draw's box.
        const engine::Stencil* stencil = d.clip.stencil.get();
        if (stencil && e.mask)
            e.mask = throughStencil(e.mask, *stencil, e.box), e.mx = e.box.x0, e.my = e.box.y0;
        else if (stencil)
            e.mask = pixman_image_ref(stencil->image), e.mx = stencil->x, e.my = stencil->y;
        if (e.op == PIXMAN_OP_OVER && !e.mask && !d.resampled && d.copy && d.texture->isOpaque())
            e.op = PIXMAN_OP_SRC;
        if (tinted && e.op == PIXMAN_OP_OVER) {
            // OVER with a per-channel mask multiplies the destination by the mask too: out, then add.
            Entry out = e;
            out.op = PIXMAN_OP_OUT_REVERSE;
            out.src = pixman_image_ref(e.src);
            out.mask = solid(0, 0, 0, o, false);
            if (stencil) out.mask = throughStencil(out.mask, *stencil, e.box);
            entries_.push_back(out);
            e.op = PIXMAN_OP_ADD;
        }
        entries_.push_back(e);
    }
}

void DrawLog::clear() {
    for (Entry& e : entries_) {
        if (e.src) pixman_image_unref(e.src);
        if (e.mask) pixman_image_unref(e.mask);
    }
    entries_.clear();
}

size_t DrawLog::size() const {
    return entries_.size();
}

void DrawLog::replay(PixelBox area) {
    for (const Entry& e : entries_) {
        PixelBox b{std::max(e.box.x0, area.x0), std::max(e.box.y0, area.y0), std::min(e.box.x1, area.x1),
                   std::min(e.box.y1, area.y1)};
        if (b.empty()) continue;
        if (!e.src || e.op == PIXMAN_OP_CLEAR) {
            pixman_color_t c{0, 0, 0, uint16_t(e.op == PIXMAN_OP_CLEAR ? 0 : 0xffff)};
            pixman_box32_t box{b.x0, b.y0, b.x1, b.y1};
            pixman_image_fill_boxes(PIXMAN_OP_SRC, frame_, &c, 1, &box);
            continue;
        }
        pixman_image_composite32(e.op, e.src, e.mask, frame_, b.x0 - e.dx, b.y0 - e.dy, b.x0 - e.mx,
                                 b.y0 - e.my, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }
}

int DrawLog::maxDifference(const engine::Renderer& renderer) const {
    auto* a = reinterpret_cast<const uint8_t*>(pixman_image_get_data(frame_));
    auto* b = reinterpret_cast<const uint8_t*>(renderer.pixels());
    int worst = 0, sa = pixman_image_get_stride(frame_), sb = renderer.stride();
    for (int y = 0; y < std::min(height_, renderer.height()); ++y)
        for (int x = 0; x < std::min(width_, renderer.width()) * 4; ++x)
            worst = std::max(worst, std::abs(int(a[size_t(y) * sa + x]) - int(b[size_t(y) * sb + x])));
    return worst;
}

} // namespace bench
