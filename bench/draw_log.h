#pragma once
// The image draws of one scene render (Renderer::lastDraws) as a flat list of pixman composites set
// up ahead of time, so a benchmark can draw the same images at the same places again with no scene
// graph and no per-node work: opaque images are copied, only the visible boxes are drawn, a rotated or
// scaled image the renderer kept resampled from the frame before is drawn from that copy, and one it
// had to resample this frame is sampled by pixman as it is drawn. What the frame costs at the least:
// the limit a render is priced against. Vector shapes are not images and are left out.
#include "engine/renderer.h"

#include <vector>

namespace bench {

class DrawLog {
  public:
    DrawLog(int width = 768, int height = 1024); // the frame the flat draws land in
    ~DrawLog();
    DrawLog(const DrawLog&) = delete;
    DrawLog& operator=(const DrawLog&) = delete;

    // Takes the renderer's last scene render; without `tint`, images are drawn in their own colours
    // and unfaded, the cheapest blend pixman has for them.
    void record(const engine::Renderer& renderer, bool tint = true);
    void clear();
    size_t size() const;
    // Composites every recorded draw, in order, inside `box` of the frame.
    void replay(engine::PixelBox box);
    // The largest difference of one colour value between the flat frame and the renderer's.
    int maxDifference(const engine::Renderer& renderer) const;

  private:
    struct Entry;
    std::vector<Entry> entries_;
    int width_, height_;
    pixman_image_t* frame_ = nullptr;
};

} // namespace bench
