#pragma once
// The view maps the device frame (pixels, top-left origin) to the design space (points, bottom-left
// origin). Exact fit: each axis is stretched on its own, never letter-boxed.
#include "engine/math.h"

#include <string>

namespace engine {

class View {
  public:
    explicit View(const std::string& name, Size frameSize = {768, 1024}) : name_(name), frame_(frameSize) {}
    const std::string& name() const { return name_; }
    Size getFrameSize() const { return frame_; }
    void setFrameSize(Size s) { frame_ = s; }
    void setDesignResolutionSize(float w, float h) {
        design_ = {w, h};
        hasDesign_ = true;
    }
    Size getDesignResolutionSize() const { return hasDesign_ ? design_ : frame_; }
    float getScaleX() const { return frame_.width / getDesignResolutionSize().width; }
    float getScaleY() const { return frame_.height / getDesignResolutionSize().height; }
    // View pixels (top-left) -> design points (bottom-left).
    Vec2 convertToGL(Vec2 viewPoint) const {
        return {viewPoint.x / getScaleX(), getDesignResolutionSize().height - viewPoint.y / getScaleY()};
    }
    Vec2 convertToView(Vec2 gl) const {
        return {gl.x * getScaleX(), (getDesignResolutionSize().height - gl.y) * getScaleY()};
    }
    // A design-space box (centre x, y; size w, h) as a screen rectangle in pixels, top-left origin,
    // each value truncated toward zero: left, top, width, height.
    struct ScreenRect {
        int left, top, width, height;
    };
    ScreenRect boxToScreen(float x, float y, float w, float h) const;

  private:
    std::string name_;
    Size frame_;
    Size design_;
    bool hasDesign_ = false;
};

inline View::ScreenRect View::boxToScreen(float x, float y, float w, float h) const {
    Size d = getDesignResolutionSize();
    float sx = getScaleX(), sy = getScaleY();
    return {int(frame_.width / 2 + (x - w / 2 - d.width / 2) * sx),
            int(frame_.height / 2 - (y + h / 2 - d.height / 2) * sy), int(w * sx), int(h * sy)};
}

} // namespace engine
