/*
 * Gives the game an image to draw into and shows it as a node. create() makes a blank texture and
 * a Renderer that writes straight into its pixels; visit() and clear() go through that renderer,
 * and draw() puts the same texture on screen.
 */
#include "engine/render_texture.h"

#include "engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

RenderTexture* RenderTexture::create(int width, int height, Format) {
    RenderTexture* rt = createWith<RenderTexture>();
    if (!rt) return nullptr;
    rt->texture_ = Texture::createBlank(std::max(width, 1), std::max(height, 1), "render-texture");
    if (!rt->texture_) return nullptr; // the pool still owns and frees rt
    rt->target_ = std::make_unique<Renderer>(rt->texture_.get());
    rt->setContentSize(rt->texture_->size());
    return rt;
}

bool RenderTexture::init() {
    setAnchorPoint({0.5f, 0.5f});
    return Node::init();
}

// Defined where renderer.h is included, since destroying target_ needs the complete Renderer type.
RenderTexture::~RenderTexture() = default;

void RenderTexture::begin() {
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::visit(Node* node) {
    // A fresh state: this node's own transform, opacity and clip do not affect what is drawn into
    // the image.
    if (node && target_) target_->render(node, DrawState{});
}

void RenderTexture::end() {
    drawing_ = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Clamping first keeps the result within a byte: 0.5 becomes 128, and 1.7 becomes 255.
    auto c = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    if (target_) target_->clear({c(r), c(g), c(b), c(a)});
}

double RenderTexture::coverage() const {
    if (!texture_) return 0;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(texture_->pixels());
    size_t covered = 0;
    for (int y = 0; y < texture_->height(); ++y) {
        // Rows are stepped by the stride in bytes, which may exceed width * 4. Alpha is the top
        // byte of each pixel.
        auto row = reinterpret_cast<const uint32_t*>(base + size_t(y) * texture_->stride());
        for (int x = 0; x < texture_->width(); ++x)
            covered += (row[x] >> 24) != 0;
    }
    return double(covered) / (double(texture_->width()) * texture_->height());
}

void RenderTexture::draw(Renderer& r, const DrawState& state) {
    if (!texture_) return;
    r.drawTexture(texture_.get(), Rect(0, 0, float(texture_->width()), float(texture_->height())),
                  getContentSize(), state, Blend::Normal);
}

void RenderTexture::describe(nlohmann::json& out) const {
    Node::describe(out);
    // Rounded to three decimals, so 0.12345 is written as 0.123.
    out["coverage"] = std::round(coverage() * 1000) / 1000;
}

} // namespace engine
