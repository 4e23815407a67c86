/*
 * Turns the game's packed ARGB pixels into RGBA bytes and hands the changed box to the page's
 * script to draw. A layout works out the letterboxed picture, passes it to the script and marks
 * the whole frame as due. The next present then ignores the caller's box, sends everything and
 * clears that mark.
 */
#include "engine/web/canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

EM_JS(void, toyCanvasPlace,
      (double x, double y, double w, double h, double ratio, int frameW, int frameH, int r, int g, int b),
      { Module.toyCanvas.place(x, y, w, h, ratio, frameW, frameH, r, g, b); });
// The pixel pointer arrives in the script as an offset into HEAPU8, which is looked up on each
// call because memory growth replaces that view.
EM_JS(void, toyCanvasPresent, (const uint8_t* rgba, int x0, int y0, int x1, int y1),
      { Module.toyCanvas.present(HEAPU8, rgba, x0, y0, x1, y1); });

} // namespace

// Every byte starts at 255 and present writes only the colour bytes, so alpha stays opaque.
WebCanvas::WebCanvas(int frameW, int frameH, double aspect)
    : frameW_(frameW), frameH_(frameH), aspect_(aspect > 0 && std::isfinite(aspect) ? aspect : 0.75),
      rgba_(size_t(frameW) * size_t(frameH) * 4, 255) {}

void WebCanvas::layout(double width, double height, double pixelRatio) {
    if (!std::isfinite(pixelRatio) || pixelRatio <= 0) pixelRatio = 1;
    AreaBox box = letterbox(static_cast<int>(std::clamp(width, 1.0, 65536.0)),
                            static_cast<int>(std::clamp(height, 1.0, 65536.0)), aspect_);
    picture_ = {float(box.x), float(box.y), float(box.width), float(box.height)};
    toyCanvasPlace(box.x, box.y, box.width, box.height, std::min(pixelRatio, 4.0), frameW_, frameH_,
                   kBarColour.r, kBarColour.g, kBarColour.b);
    whole_ = true;
}

void WebCanvas::present(const uint32_t* pixels, int stride, PixelBox changed) {
    if (whole_) changed = {0, 0, frameW_, frameH_};
    changed = {std::max(changed.x0, 0), std::max(changed.y0, 0), std::min(changed.x1, frameW_),
               std::min(changed.y1, frameH_)};
    if (changed.empty()) return;
    for (int y = changed.y0; y < changed.y1; ++y) {
        // The stride counts bytes, not pixels, so the row is found through a byte pointer.
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                            size_t(y) * size_t(stride));
        uint8_t* out = rgba_.data() + (size_t(y) * size_t(frameW_) + size_t(changed.x0)) * 4;
        for (int x = changed.x0; x < changed.x1; ++x, out += 4) {
            uint32_t p = row[x];
            // For example, 0xFF102030 becomes 0x10, 0x20, 0x30.
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
        }
    }
    toyCanvasPresent(rgba_.data(), changed.x0, changed.y0, changed.x1, changed.y1);
    whole_ = false;
    ++uploads_;
}

} // namespace engine
