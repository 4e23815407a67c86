#pragma once
// The compositor: one premultiplied ARGB32 frame of 768 x 1024 design pixels drawn back to front on
// pixman. The window shows this frame stretched; screenshots write it as PNG. A renderer can also draw
// into a texture (render textures) or into a scratch image (stencils of clipping nodes).
// A scene render first lists its draws, then compares them with the previous render's: only the box
// where they differ is drawn again, and a frame in which nothing changed is not drawn at all.
#include "engine/math.h"
#include "engine/node.h"
#include "engine/sprite.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace engine {

// A binary mask in target pixels: 255 shows, 0 hides; everything outside its box hides.
struct Stencil {
    int x = 0, y = 0, width = 0, height = 0, stride = 0;
    std::vector<uint8_t> data;
    pixman_image_t* image = nullptr; // a8 view of `data`
    Stencil(int x, int y, int w, int h);
    ~Stencil();
    Stencil(const Stencil&) = delete;
    Stencil& operator=(const Stencil&) = delete;
    uint8_t at(int px, int py) const {
        if (px < x || py < y || px >= x + width || py >= y + height) return 0;
        return data[size_t(py - y) * stride + (px - x)];
    }
};

// Where drawing may land, in target pixels (top-left origin, half-open box), plus an optional stencil.
// Clipping nodes, scroll views and page views narrow it for their subtree; nested clips intersect.
struct ClipRegion {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::shared_ptr<const Stencil> stencil;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// How a transformed image is sampled: exactly where it is, or snapped to whole pixels and a coarse
// grid of sizes and angles (particles: many small moving images that then reuse a few resamplings).
enum class Sampling { Exact, Snapped };

// One draw of a scene render as placed in the frame. An image: the texture part (texture pixels) and
// its mapping to frame pixels, x = m[0] u + m[1] v + m[2], y = m[3] u + m[4] v + m[5] (whole pixels
// and an identity scale when `copy`). Vector shapes have no texture: their node draws them again;
// the clear to black has neither.
struct FrameDraw {
    Texture* texture = nullptr;
    PixelBox part;
    double m[6] = {1, 0, 0, 0, 1, 0};
    bool copy = false;
    bool snapped = false; // Sampling::Snapped
    float opacity = 1;
    Color3B color;
    Blend blend = Blend::Normal;
    ClipRegion clip;
    PixelBox box; // the frame pixels it may change
    // What else its pixels depend on: the texture's identity and revision, the resampled image it is
    // copied from (cached at (rx, ry)) or none, a shape's contents (0: unknown, always redrawn).
    uint64_t textureId = 0, revision = 0, contents = 0;
    pixman_image_t* resampled = nullptr;
    int rx = 0, ry = 0;
    Node* node = nullptr;
    DrawState state;
};

// One particle as drawn: centred at `at` in node space, `size` points across, turned clockwise by
// `rotation` degrees, tinted by the colour and faded by its alpha (channels 0..1).
struct ParticleQuad {
    Vec2 at;
    float size = 0, rotation = 0;
    Color4F color;
};

class Renderer {
  public:
    Renderer(int width = 768, int height = 1024);
    explicit Renderer(Texture* target); // draws into the texture's pixels (origin lower-left)
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const;
    int height() const;
    void clear(Color4B c = {0, 0, 0, 255});
    // Draws `src` (a part of the texture, in texture pixels, top-left origin) into the destination
    // rectangle (0,0,w,h) of node space under `state`: opacity, tint, clip and blend applied.
    // A rotated or scaled draw that repeats unchanged from one render to the next is resampled once
    // and then copied.
    void drawTexture(Texture* t, const Rect& src, Size dst, const DrawState& state, Blend blend,
                     bool flipX = false, bool flipY = false, Sampling sampling = Sampling::Exact);
    // Draws many copies of one image (a particle system) in one pass. An image that looks the same
    // turned any way (a round spark) is not turned, and its sizes come from a ladder of whole-pixel
    // sizes resampled once each; other images are drawn one by one as drawTexture would, snapped.
    void drawParticles(Texture* t, const std::vector<ParticleQuad>& quads, const DrawState& state,
                       Blend blend);
    // Vector drawing through cairo in node space (y up): the context comes with the node's transform
    // and the clip set; `paint` multiplies its colours' alpha by state.opacity itself and draws only
    // inside `bounds` (node space). `contents` changes whenever what `paint` draws does (0: unknown, so
    // its box is drawn every frame).
    void drawShapes(const DrawState& state, uint64_t contents, const Rect& bounds,
                    const std::function<void(cairo_t*)>& paint);
    // A `contents` for drawShapes made of the values its paint draws from (never 0).
    static uint64_t contentsOf(std::initializer_list<double> values);

    // Narrows state.clip to a rectangle of node space; the region lives until the current render ends.
    const ClipRegion* clipToRect(const DrawState& state, const Rect& local);
    // Narrows state.clip to where `stencil` (a node in the space of `state`) draws with alpha above
    // `alphaThreshold` (0..1).
    const ClipRegion* clipToStencil(const DrawState& state, Node* stencil, float alphaThreshold);
    // Adds a ready-made stencil (a clipping node's cached one) to state.clip.
    const ClipRegion* clipToStencil(const DrawState& state, std::shared_ptr<const Stencil> stencil);
    // Renders `node` as if it hung under a parent drawn with `parent`: stencils reuse this.
    std::shared_ptr<Stencil> renderStencil(Node* node, const DrawState& parent, float alphaThreshold,
                                           const ClipRegion& area);

    // Renders a whole scene tree into the frame: clears to black, visit() submits nodes in tree order,
    // then they are drawn stably sorted by global z, inside the box that differs from the last render.
    void renderScene(Node* scene);
    // The same without clearing, for a subtree under a given parent state (render textures).
    void render(Node* node, const DrawState& parent = {});
    // What the last renderScene changed in the frame compared with the render before it; empty when the
    // frame is identical (the renderer may then skip drawing: the pixels are still the previous frame's).
    // Anything drawn into the frame since (clear, render: an overlay) makes it the whole frame.
    PixelBox lastDamage() const;
    // The draws of the last renderScene, from the first one not hidden under an opaque full-frame
    // image; their textures are the scene's, so they hold until the scene changes.
    const std::vector<FrameDraw>& lastDraws() const;
    void submit(Node* node, const DrawState& state);

    // Premultiplied ARGB32, top row first. A scene render draws only over what changed, so the frame
    // must be changed through the renderer alone.
    uint32_t* pixels() const;
    int stride() const; // bytes per row
    bool writePng(const std::string& path) const;

  private:
    void renderTree(Node* node, const DrawState& parent, bool clearFirst);
    void drawScene(size_t start, bool clearFirst);
    void composite(const FrameDraw& d, const ClipRegion& clip);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
