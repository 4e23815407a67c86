// Where the toy phone sits on its full-screen canvases. The phone call, the chat and the drum stage
// share one phone, so their overlays (call screens, chat window, keyboard panel) line up exactly.
#pragma once

#include "../image_registry.h"
#include "kit.h"

namespace art::phone {

// Design-space edges (y up) of the body and of the screen inside it.
constexpr double kBodyLeft = 104, kBodyRight = 664, kBodyBottom = 34, kBodyTop = 948;
constexpr double kScreenLeft = 136, kScreenRight = 632, kScreenBottom = 94, kScreenTop = 866;
// The status bar (clock, network, battery at y 816) runs from here to the top of the screen.
constexpr double kStatusBottom = 790;

inline Box body(const ImageRequest& req) {
    return designRect(req, kBodyLeft, kBodyBottom, kBodyRight, kBodyTop);
}
inline Box screen(const ImageRequest& req) {
    return designRect(req, kScreenLeft, kScreenBottom, kScreenRight, kScreenTop);
}
inline Box statusBar(const ImageRequest& req) {
    return designRect(req, kScreenLeft, kStatusBottom, kScreenRight, kScreenTop);
}
constexpr double kScreenRadius = 20;

// The light status strip across the top of the screen, as the phone call and the chat draw it; the
// clock text is pink, so the strip stays pale.
void statusStrip(cairo_t* cr, const ImageRequest& req);

} // namespace art::phone
