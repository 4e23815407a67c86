/*
 * Draws the part of a sprite's image that matches a percentage. visibleRect() turns percentage,
 * midpoint and change rate into a rectangle in node space; draw() maps it to texture pixels and
 * draws just that piece. The sprite lends its texture, blend and flips, and its size is copied
 * when it is set.
 */
#include "engine/progress_timer.h"

#include "engine/renderer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* p = createWith<ProgressTimer>();
    if (p) p->setSprite(sprite);
    return p;
}

bool ProgressTimer::init() {
    setAnchorPoint({0.5f, 0.5f});
    return Node::init();
}

void ProgressTimer::setSprite(Sprite* s) {
    sprite_ = s;
    // Without a sprite the size is zero, and draw() shows nothing.
    setContentSize(s ? s->getContentSize() : Size{});
}

void ProgressTimer::setPercentage(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
}

Rect ProgressTimer::visibleRect() const {
    Size cs = getContentSize();
    float p = (reverse_ ? 100 - percent_ : percent_) / 100;
    // Along each growing axis the shown share is p, placed so that it grows away from the midpoint.
    auto axis = [p](float mid, float rate) {
        // At rate 1 and p 0.25 the share is 0.25, starting at 0 for midpoint 0, 0.375 for 0.5 and
        // 0.75 for 1. At rate 0 the share stays 1, so that axis is always full.
        float share = 1 - rate * (1 - p);
        float start = mid * (1 - share);
        return std::pair{start, share};
    };
    auto [x0, fx] = axis(std::clamp(midpoint_.x, 0.0f, 1.0f), std::clamp(rate_.x, 0.0f, 1.0f));
    auto [y0, fy] = axis(std::clamp(midpoint_.y, 0.0f, 1.0f), std::clamp(rate_.y, 0.0f, 1.0f));
    return {x0 * cs.width, y0 * cs.height, fx * cs.width, fy * cs.height};
}

void ProgressTimer::draw(Renderer& r, const DrawState& state) {
    Texture* t = sprite_ ? sprite_->getTexture() : nullptr;
    Size cs = getContentSize();
    if (!t || cs.width <= 0 || cs.height <= 0) return;
    Rect v = visibleRect();
    if (v.size.width <= 0 || v.size.height <= 0) return;
    // Texture pixels per node unit: a 200-pixel image shown 100 units wide gives kx 2.
    float kx = t->width() / cs.width, ky = t->height() / cs.height;
    // Texture rows run down from the top while node space runs up from the bottom.
    Rect src(v.minX() * kx, (cs.height - v.maxY()) * ky, v.size.width * kx, v.size.height * ky);
    DrawState s = state;
    // Moves the origin to the piece's lower-left corner before the node's own transform applies.
    s.transform = state.transform * Transform{1, 0, 0, 1, v.minX(), v.minY()};
    r.drawTexture(t, src, v.size, s, sprite_->getBlend(), sprite_->isFlippedX(), sprite_->isFlippedY());
}

void ProgressTimer::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["percent"] = percent_;
    if (sprite_ && sprite_->getTexture()) out["texture"] = sprite_->getTexture()->name();
}

} // namespace engine
