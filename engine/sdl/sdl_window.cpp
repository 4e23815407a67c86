#include "engine/sdl/sdl_window.h"

#include "engine/letterbox.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <pixman.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TOYPHONE_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

SDL_Rect fit(int w, int h, double aspect) {
    AreaBox b = letterbox(w, h, aspect);
    return {b.x, b.y, b.width, b.height};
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

#if defined(SDL_VIDEO_DRIVER_X11) && defined(TOYPHONE_HAVE_X11)
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The window a window property names (0 when none, or when the window it names is gone).
::Window windowProperty(Display* d, ::Window of, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(d, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return named;
}
#endif

// Whether someone turns a full-screen request into a window of the display's size. On X that is the
// window manager, when there is one (its check window names itself, so one that has gone does not
// count); with none the X window keeps its size whatever SDL believes. Elsewhere the system does.
bool systemMakesFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TOYPHONE_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    XSync(d, False);
    auto* previous = XSetErrorHandler(ignoreXError); // a check window gone meanwhile is no error
    ::Window wm = windowProperty(d, DefaultRootWindow(d), check);
    bool alive = wm != 0 && windowProperty(d, wm, check) == wm;
    XSync(d, False);
    XSetErrorHandler(previous);
    return alive;
#else
    (void)window;
    return true;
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
    SDL_SetRenderDrawColor(renderer_, kBarColour.r, kBarColour.g, kBarColour.b, 255);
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
    if (dst.w != scaledW_ || dst.h != scaledH_ || s->pixels != surfacePixels_) {
        scaledW_ = dst.w;
        scaledH_ = dst.h;
        surfacePixels_ = s->pixels;
        full_ = true;
    }
    // The picture pixels whose bilinear samples touch the changed frame pixels.
    double kx = double(dst.w) / frameW_, ky = double(dst.h) / frameH_;
    int x0 = 0, y0 = 0, x1 = dst.w, y1 = dst.h;
    if (!full_) {
        x0 = std::max(0, static_cast<int>((changed.x0 - 1) * kx) - 1);
        x1 = std::min(dst.w, static_cast<int>(std::ceil((changed.x1 + 1) * kx)) + 1);
        y0 = std::max(0, static_cast<int>((changed.y0 - 1) * ky) - 1);
        y1 = std::min(dst.h, static_cast<int>(std::ceil((changed.y1 + 1) * ky)) + 1);
    }

    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (full_) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, kBarColour.r, kBarColour.g, kBarColour.b));
    // pixman scales every picture pixel from its centre, so a part drawn now matches a whole frame.
    pixman_image_t* from =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, frameW_, frameH_, const_cast<uint32_t*>(pixels), stride);
    pixman_image_t* to =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, s->w, s->h, static_cast<uint32_t*>(s->pixels), s->pitch);
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(1 / kx), pixman_double_to_fixed(1 / ky));
    pixman_image_set_transform(from, &scale);
    pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, x0, y0, 0, 0, dst.x + x0, dst.y + y0, x1 - x0,
                             y1 - y0);
    pixman_image_unref(from);
    pixman_image_unref(to);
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
    full_ = true;
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full || (!coveringDisplay_ && systemMakesFullScreen(window_))) {
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Nobody would resize the window: it covers the display itself, as a borderless window, and goes
    // back to where it was. SDL hears of the new size from the X server, so the picture follows it.
    if (!coveringDisplay_) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect display{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_SetWindowBordered(window_, SDL_TRUE);
    }
    coveringDisplay_ = !coveringDisplay_;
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
