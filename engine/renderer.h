#pragma once
// The compositor: one premultiplied ARGB32 frame of 768 x 1024 design pixels drawn back to front on
// pixman. The window shows this frame stretched; screenshots write it as PNG.
#include "engine/math.h"
#include "engine/sprite.h"

#include <string>

namespace engine {

class Renderer {
public:
    Renderer(int width = 768, int height = 1024);
    ~Renderer();
    int width() const;
    int height() const;
    void clear(Color4B c = {0, 0, 0, 255});
    // Draws `src` (a part of the texture, in texture pixels, top-left origin) into the destination
    // rectangle (0,0,w,h) of node space under `state`: opacity, tint and blend applied.
    void drawTexture(Texture* t, const Rect& src, Size dst, const DrawState& state, Blend blend,
                     bool flipX = false, bool flipY = false);
    // Renders a whole scene tree into the frame: visit() submits nodes in tree order, then they are
    // drawn stably sorted by global z.
    void renderScene(Node* scene);
    void submit(Node* node, const DrawState& state);
    uint32_t* pixels() const; // premultiplied ARGB32, top row first
    int stride() const;
    bool writePng(const std::string& path) const;
    // Further drawing primitives (shapes, text, clipping, offscreen targets) live with the widgets.
private:
    struct Impl;
    Impl* impl_;
};

} // namespace engine
