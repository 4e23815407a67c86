#pragma once
// The image draws of one render as the scene asked for them (which image, where, how faded, tinted
// and blended, inside which clip box), so that a benchmark can draw the same images at the same
// places again as plain pixman composites, with no scene graph and no per-node work: the flat
// baseline a screen's render is priced against. Stencil masks count as their box; vector shapes are
// not images and are left out.
#include "engine/math.h"
#include "engine/sprite.h"

#include <cstddef>
#include <vector>

namespace engine {

struct ClipRegion;
struct DrawState;

class DrawLog {
  public:
    DrawLog(int width = 768, int height = 1024); // the frame the flat draws land in
    ~DrawLog();
    DrawLog(const DrawLog&) = delete;
    DrawLog& operator=(const DrawLog&) = delete;

    // What Renderer::drawTexture records (texture part in texture pixels, top-left origin; the
    // destination rectangle (0, 0, dst) in node space).
    void add(Texture* t, const Rect& src, Size dst, const DrawState& state, Blend blend, bool flipX,
             bool flipY);
    void clear();
    size_t size() const;
    // Clears the frame to black and composites every recorded draw, in order.
    void replay() const;

  private:
    struct Entry;
    std::vector<Entry> entries_;
    int width_, height_;
    pixman_image_t* frame_ = nullptr;
};

} // namespace engine
