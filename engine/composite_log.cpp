/*
 * Keeps pixman composites and box fills in one ordered list and issues them again on demand.
 * Recording copies the numbers, colour and transform into an Entry but takes only a reference to
 * each image, so replay() works on whatever pixels the images hold at that moment. clear(), which
 * the destructor also calls, gives the references back.
 */
#include "engine/composite_log.h"

#include <pixman.h>

namespace engine {

struct CompositeLog::Entry {
    bool fill = false;
    pixman_op_t op = PIXMAN_OP_SRC;
    pixman_image_t *src = nullptr, *mask = nullptr, *dst = nullptr;
    bool transformed = false;
    pixman_transform_t transform{};
    pixman_color_t color{};
    int srcX = 0, srcY = 0, maskX = 0, maskY = 0, dstX = 0, dstY = 0, w = 0, h = 0;
};

namespace {
// Null passes through, as a fill has no source or mask.
pixman_image_t* hold(pixman_image_t* image) {
    return image ? pixman_image_ref(image) : nullptr;
}
void drop(pixman_image_t* image) {
    if (image) pixman_image_unref(image);
}
} // namespace

CompositeLog::CompositeLog() = default;

CompositeLog::~CompositeLog() {
    clear();
}

void CompositeLog::clear() {
    for (Entry& e : entries_) {
        drop(e.src);
        drop(e.mask);
        drop(e.dst);
    }
    entries_.clear();
}

size_t CompositeLog::size() const {
    return entries_.size();
}

void CompositeLog::composite(int op, pixman_image_t* src, const pixman_transform* srcTransform,
                             pixman_image_t* mask, pixman_image_t* dst, int srcX, int srcY, int maskX,
                             int maskY, int dstX, int dstY, int w, int h) {
    Entry e;
    e.op = pixman_op_t(op);
    e.src = hold(src);
    e.mask = hold(mask);
    e.dst = hold(dst);
    if (srcTransform) {
        e.transformed = true;
        e.transform = *srcTransform;
    }
    e.srcX = srcX, e.srcY = srcY, e.maskX = maskX, e.maskY = maskY, e.dstX = dstX, e.dstY = dstY;
    e.w = w, e.h = h;
    // The vector's copy takes over the references: Entry has no destructor, so the local one gives
    // nothing back.
    entries_.push_back(e);
}

void CompositeLog::fill(pixman_image_t* dst, const pixman_color& color, int x0, int y0, int x1, int y1) {
    Entry e;
    e.fill = true;
    e.dst = hold(dst);
    e.color = color;
    // Stored as origin and size, which replay() adds up again: x 10 to 30 is kept as 10 and 20.
    e.dstX = x0, e.dstY = y0, e.w = x1 - x0, e.h = y1 - y0;
    entries_.push_back(e);
}

void CompositeLog::replay() const {
    for (const Entry& e : entries_) {
        if (e.fill) {
            pixman_box32_t b{e.dstX, e.dstY, e.dstX + e.w, e.dstY + e.h};
            pixman_image_fill_boxes(PIXMAN_OP_SRC, e.dst, &e.color, 1, &b);
            continue;
        }
        if (e.transformed) {
            pixman_image_set_transform(e.src, &e.transform);
            pixman_image_set_filter(e.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        pixman_image_composite32(e.op, e.src, e.mask, e.dst, e.srcX, e.srcY, e.maskX, e.maskY, e.dstX, e.dstY,
                                 e.w, e.h);
        // A later entry may use the same image with no transform; it sets none itself, so it would
        // be drawn through this one if it stayed.
        if (e.transformed) {
            pixman_image_set_transform(e.src, nullptr);
            pixman_image_set_filter(e.src, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
    }
}

} // namespace engine
