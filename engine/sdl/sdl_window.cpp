#include "engine/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TOYPHONE_HAVE_X11)
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr uint8_t kBar[3] = {28, 30, 38}; // the letterbox bars: a dark, quiet slate

// The box of shape `aspect` centred in a w x h area, as large as fits.
SDL_Rect fit(int w, int h, double aspect) {
    int pw = w, ph = h;
    if (w > h * aspect)
        pw = std::max(1, static_cast<int>(std::lround(h * aspect)));
    else
        ph = std::max(1, static_cast<int>(std::lround(w / aspect)));
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// A driver that shows nothing is only right when SDL_VIDEODRIVER asked for it.
bool invisibleDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool askedFor(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && driver && std::strstr(asked, driver);
}

// True when the renderer draws on the CPU: SDL's software one, or OpenGL on a software rasteriser.
bool softwareRenderer(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name =
        getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// An X server without direct rendering (Xvfb, a remote display) can only run GL in software: asking
// for a GL renderer there only costs a context (a tenth of a second, and LLVM's memory) to find out.
bool onlySoftwareGl(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TOYPHONE_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    int opcode = 0, event = 0, error = 0;
    Display* d = info.info.x11.display;
    return !XQueryExtension(d, "DRI3", &opcode, &event, &error) &&
           !XQueryExtension(d, "DRI2", &opcode, &event, &error);
#else
    (void)window;
    return false;
#endif
}

} // namespace

SdlWindow::SdlWindow(const std::string& title, double aspect, int frameW, int frameH)
    : aspect_(aspect > 0 && std::isfinite(aspect) ? aspect : 0.75), frameW_(frameW), frameH_(frameH) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    videoStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (invisibleDriver(driver) && !askedFor(driver)) {
        error_ = std::string("no display to open a window on (SDL fell back to its '") + driver +
                 "' video driver, which shows nothing; set SDL_VIDEODRIVER=" + driver +
                 " to run without a picture anyway)";
        return;
    }

    // Portrait at about 85 % of the usable height; a narrow display fits the width instead.
    SDL_Rect usable{0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int height = std::max(200, static_cast<int>(usable.h * 0.85));
    int width = std::max(150, static_cast<int>(height * aspect_ + 0.5));
    if (width > usable.w) {
        width = std::max(150, static_cast<int>(usable.w * 0.85));
        height = std::max(200, static_cast<int>(width / aspect_ + 0.5));
    }
    firstSize_ = {float(width), float(height)};

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1"); // smooth scaling: the frame is rarely at its own size
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // the window surface is the plain one
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    if (!onlySoftwareGl(window_))
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ && softwareRenderer(renderer_)) {
        SDL_DestroyRenderer(renderer_); // the window surface does the same work without the GL detour
        renderer_ = nullptr;
    }
    if (renderer_) {
        SDL_RendererInfo info;
        vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frameW,
                                     frameH);
        if (!texture_) {
            error_ = SDL_GetError();
            return;
        }
    } else if (!SDL_GetWindowSurface(window_)) {
        error_ = SDL_GetError();
        return;
    }
    ok_ = true;
}

SdlWindow::~SdlWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::present(const uint32_t* pixels, int stride, PixelBox changed) {
    if (!ok_) return;
    if (full_) changed = {0, 0, frameW_, frameH_};
    changed = {std::max(changed.x0, 0), std::max(changed.y0, 0), std::min(changed.x1, frameW_),
               std::min(changed.y1, frameH_)};
    if (changed.empty()) return;
    if (texture_)
        presentTexture(pixels, stride, changed);
    else
        presentSurface(pixels, stride, changed);
}

void SdlWindow::presentTexture(const uint32_t* pixels, int stride, PixelBox changed) {
    // The frame is opaque, so its premultiplied pixels are the plain ones.
    SDL_Rect box{changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0};
    const auto* first = reinterpret_cast<const uint8_t*>(pixels) + size_t(changed.y0) * size_t(stride) +
                        size_t(changed.x0) * 4;
    SDL_UpdateTexture(texture_, &box, first, stride);
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect dst = fit(w, h, aspect_);
    SDL_SetRenderDrawColor(renderer_, kBar[0], kBar[1], kBar[2], 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    full_ = false;
}

void SdlWindow::presentSurface(const uint32_t* pixels, int stride, PixelBox changed) {
    SDL_Surface* s = SDL_GetWindowSurface(window_); // a new one after a resize
    if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xFF0000 || s->format->Gmask != 0xFF00 ||
        s->format->Bmask != 0xFF)
        return; // every X11 and Wayland visual SDL hands out for a plain window is 32-bit xRGB
    SDL_Rect dst = fit(s->w, s->h, aspect_);
    if (dst.w != scaledW_ || dst.h != scaledH_) {
        // Bilinear steps from each picture pixel's centre back into the frame.
        auto steps = [](int out, int in) {
            std::vector<Step> v(static_cast<size_t>(out));
            double k = double(in) / out;
            for (int i = 0; i < out; ++i) {
                double src = std::clamp((i + 0.5) * k - 0.5, 0.0, double(in - 1));
                int i0 = static_cast<int>(src);
                v[size_t(i)] = {i0, std::min(i0 + 1, in - 1), static_cast<int>((src - i0) * 256)};
            }
            return v;
        };
        xs_ = steps(dst.w, frameW_);
        ys_ = steps(dst.h, frameH_);
        scaledW_ = dst.w;
        scaledH_ = dst.h;
        full_ = true;
    }
    if (full_) changed = {0, 0, frameW_, frameH_};
    // The picture pixels whose samples touch the changed frame pixels.
    double kx = double(dst.w) / frameW_, ky = double(dst.h) / frameH_;
    int x0 = std::max(0, static_cast<int>((changed.x0 - 1) * kx) - 1);
    int x1 = std::min(dst.w, static_cast<int>(std::ceil((changed.x1 + 1) * kx)) + 1);
    int y0 = std::max(0, static_cast<int>((changed.y0 - 1) * ky) - 1);
    int y1 = std::min(dst.h, static_cast<int>(std::ceil((changed.y1 + 1) * ky)) + 1);

    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (full_) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, kBar[0], kBar[1], kBar[2]));
    auto lerp = [](uint32_t a, uint32_t b, uint32_t w) { // two channels at once, 8 bits of weight
        uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8;
        uint32_t g = ((a & 0xFF00) * (256 - w) + (b & 0xFF00) * w) >> 8;
        return (rb & 0xFF00FF) | (g & 0xFF00);
    };
    for (int y = y0; y < y1; ++y) {
        const Step& sy = ys_[size_t(y)];
        auto row = [&](int i) {
            return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                     size_t(i) * size_t(stride));
        };
        const uint32_t *r0 = row(sy.i0), *r1 = row(sy.i1);
        auto* out =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(dst.y + y) * s->pitch) +
            dst.x;
        for (int x = x0; x < x1; ++x) {
            const Step& sx = xs_[size_t(x)];
            uint32_t top = lerp(r0[sx.i0], r0[sx.i1], uint32_t(sx.w));
            uint32_t bottom = lerp(r1[sx.i0], r1[sx.i1], uint32_t(sx.w));
            out[x] = lerp(top, bottom, uint32_t(sy.w)) | 0xFF000000u;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (full_) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_Rect box{dst.x + x0, dst.y + y0, x1 - x0, y1 - y0};
        SDL_UpdateWindowSurfaceRects(window_, &box, 1);
    }
    full_ = false;
}

void SdlWindow::toggleFullscreen() {
    if (!window_) return;
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    full_ = true;
}

Size SdlWindow::size() const {
    int w = 1, h = 1;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {float(std::max(w, 1)), float(std::max(h, 1))};
}

Rect SdlWindow::picture() const {
    Size s = size();
    SDL_Rect r = fit(static_cast<int>(s.width), static_cast<int>(s.height), aspect_);
    return {float(r.x), float(r.y), float(r.w), float(r.h)};
}

uint32_t SdlWindow::id() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

} // namespace engine
