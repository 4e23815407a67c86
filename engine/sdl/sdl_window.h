#pragma once
// The desktop window: shows the compositor's frame stretched to fill the whole window (exact fit,
// never letter-boxed) through one streaming texture.
#include "engine/math.h"

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlWindow {
  public:
    // A resizable window of width x height window units showing frames of frameW x frameH pixels.
    SdlWindow(const std::string& title, int width, int height, int frameW = 768, int frameH = 1024);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool ok() const { return texture_ != nullptr; }
    const std::string& error() const { return error_; }
    // Premultiplied ARGB32 pixels, top row first, `stride` bytes per row.
    void present(const uint32_t* pixels, int stride);
    void toggleFullscreen();
    Size size() const; // in the units of mouse events
    uint32_t id() const;

    // Portrait at about 85 % of the display's usable height, width from `aspect` (width / height).
    static void initialSize(double aspect, int& width, int& height);

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::string error_;
};

} // namespace engine
