#pragma once
// Design points (768 x 1024, bottom-left origin) and view pixels of the device frame (top-left origin).
#include "engine/math.h"
#include "host/script.h"

namespace host {

inline constexpr float kDesignW = 768, kDesignH = 1024;

inline engine::Vec2 designToView(Point p, engine::Size frame) {
    return {p.x * frame.width / kDesignW, (kDesignH - p.y) * frame.height / kDesignH};
}

inline Point viewToDesign(engine::Vec2 v, engine::Size frame) {
    return {v.x * kDesignW / frame.width, kDesignH - v.y * kDesignH / frame.height};
}

} // namespace host
