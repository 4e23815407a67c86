#pragma once
// The browser page's picture: the game's frame letterboxed into the whole viewport, the canvas sized
// by the device's pixel ratio. Only the box that changed is copied into the page's frame image
// (putImageData); the visible canvas is drawn from it then, and nothing at all when nothing changed.
// The page's script (toyphone.js's canvas part) does the drawing; main thread only.
#include "engine/letterbox.h"
#include "engine/math.h"
#include "engine/texture.h"

#include <cstdint>
#include <vector>

namespace engine {

class WebCanvas {
  public:
    // Frames of frameW x frameH pixels, shown at the shape `aspect` (width / height).
    WebCanvas(int frameW, int frameH, double aspect);

    // The viewport in CSS pixels and its device pixel ratio: the picture is laid out again and the
    // next present draws all of it.
    void layout(double width, double height, double pixelRatio);
    Rect picture() const { return picture_; } // in CSS pixels, top-left origin

    // Premultiplied ARGB32 pixels of an opaque frame, top row first; only `changed` differs from the
    // frame presented last (all of it after a layout).
    void present(const uint32_t* pixels, int stride, PixelBox changed);
    bool needsWhole() const { return whole_; }
    uint64_t uploads() const { return uploads_; }

  private:
    int frameW_, frameH_;
    double aspect_;
    Rect picture_;
    bool whole_ = true;
    uint64_t uploads_ = 0;
    std::vector<uint8_t> rgba_; // the frame as the page's image data wants it
};

} // namespace engine
