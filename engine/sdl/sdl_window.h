#pragma once
// The desktop window: shows the compositor's frame at the device frame's shape, letterboxed with quiet
// bars at any window size, full screen too. SDL's video starts once here and stays until the window
// goes. Frames go through a streaming texture of a hardware renderer (with vsync where it has it), or,
// where the only renderer is software (SDL's own, or a software GL), scaled straight into the window
// surface, only the rectangles that changed.
#include "engine/math.h"
#include "engine/renderer.h"

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class SdlWindow {
  public:
    // A resizable portrait window at about 85 % of the display's usable height whose picture has the
    // shape `aspect` (width / height) and shows frames of frameW x frameH pixels.
    SdlWindow(const std::string& title, double aspect, int frameW = 768, int frameH = 1024);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with error() when there is no window a person can see: SDL failed, or it fell back to a
    // video driver that shows nothing ("offscreen", "dummy") without SDL_VIDEODRIVER asking for it.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    Size firstSize() const { return firstSize_; } // the window's size when it opened, in window units

    // Premultiplied ARGB32 pixels, top row first, `stride` bytes per row. Only `changed` (frame pixels)
    // differs from the frame shown last; the window redraws all of it when it must (resized, exposed).
    void present(const uint32_t* pixels, int stride, PixelBox changed);
    // The next present redraws everything (the window was exposed or resized).
    void invalidate() { full_ = true; }
    bool invalidated() const { return full_; } // the next present draws the whole window
    bool vsync() const { return vsync_; }
    bool softwarePath() const { return !texture_; }
    // Full screen and back. Where nothing would resize the window for it (an X server without a
    // window manager) the window itself covers the display, borderless, and goes back afterwards.
    void toggleFullscreen();
    Size size() const;    // in the units of mouse events
    Rect picture() const; // where the frame lies in the window, same units, top-left origin
    uint32_t id() const;

  private:
    void presentTexture(const uint32_t* pixels, int stride, PixelBox changed);
    void presentSurface(const uint32_t* pixels, int stride, PixelBox changed);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool ok_ = false, videoStarted_ = false, vsync_ = false, full_ = true;
    bool coveringDisplay_ = false; // full screen made by the window itself
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_; // where it was before
    double aspect_ = 0.75;
    int frameW_, frameH_;
    Size firstSize_;
    std::string error_;
    // The software path's picture size and surface, to notice a new one.
    int scaledW_ = 0, scaledH_ = 0;
    void* surfacePixels_ = nullptr;
};

} // namespace engine
