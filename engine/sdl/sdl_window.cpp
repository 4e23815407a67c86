#include "engine/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

SdlWindow::SdlWindow(const std::string& title, int width, int height, int frameW, int frameH) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // Smooth stretching: the frame is rarely shown at its own size.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = SDL_GetError();
        return;
    }
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frameW, frameH);
    if (!texture_) error_ = SDL_GetError();
}

SdlWindow::~SdlWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::present(const uint32_t* pixels, int stride) {
    if (!ok()) return;
    // The frame is opaque, so its premultiplied pixels are the plain ones.
    SDL_UpdateTexture(texture_, nullptr, pixels, stride);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr); // the whole output: exact fit
    SDL_RenderPresent(renderer_);
}

void SdlWindow::toggleFullscreen() {
    if (!window_) return;
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Size SdlWindow::size() const {
    int w = 1, h = 1;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {float(std::max(w, 1)), float(std::max(h, 1))};
}

uint32_t SdlWindow::id() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

void SdlWindow::initialSize(double aspect, int& width, int& height) {
    SDL_Rect usable{0, 0, 1280, 1024};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    height = std::max(200, static_cast<int>(usable.h * 0.85));
    width = std::max(150, static_cast<int>(height * aspect + 0.5));
    if (width > usable.w) { // a narrow display: fit the width instead
        width = std::max(150, static_cast<int>(usable.w * 0.85));
        height = std::max(200, static_cast<int>(width / aspect + 0.5));
    }
}

} // namespace engine
