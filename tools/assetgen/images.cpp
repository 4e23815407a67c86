#include "images.h"

#include "image_registry.h"
#include "synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Builds the path and leaves filling or stroking to the caller. The radius is capped at half the
// shorter side so the corner arcs can't overlap, and cairo joins consecutive arcs with the
// straight edges.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

bool looksLikeBackground(const std::string& file) {
    std::string lower = file;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // "dummy" frames are overlays with a window, even when named after a background.
    if (lower.find("dummy") != std::string::npos) return false;
    return lower.find("bg") != std::string::npos || lower.find("background") != std::string::npos;
}

// A calm pastel stand-in: a glossy rounded shape whose colour comes from the file name, so
// neighbouring stand-ins differ. Full-screen overlays get only a frame, so they hide nothing.
void drawFallback(cairo_t* cr, const ImageRequest& req) {
    synth::Rng rng(synth::hashName(req.file.c_str()));
    // The hue runs round a wheel of six units and the channels read it a third of a turn apart.
    // Hue 0 gives r 0.97, g 0.72 and b 0.72; no channel leaves the range 0.72 to 0.97, which keeps
    // the colour pastel.
    double hue = rng.uniform() * 6.0;
    auto channel = [hue](double offset) {
        double h = std::fmod(hue + offset, 6.0);
        double v = std::clamp(std::fabs(h - 3.0) - 1.0, 0.0, 1.0);
        return 0.72 + 0.25 * v;
    };
    double r = channel(0), g = channel(2), b = channel(4);
    double w = req.width, h = req.height, m = std::min(w, h);
    bool fullScreen = w >= 700 && h >= 900;
    if (fullScreen && looksLikeBackground(req.file)) {
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(grad, 0, r, g, b);
        cairo_pattern_add_color_stop_rgb(grad, 1, r * 0.85, g * 0.85, b * 0.95);
        cairo_set_source(cr, grad);
        cairo_paint(cr);
        cairo_pattern_destroy(grad);
        return;
    }
    // The inset is never less than half the line width set below, so the outline isn't cut off at
    // the image edge.
    double inset = std::max(1.0, m * 0.04);
    roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, m * 0.22);
    cairo_set_line_width(cr, std::max(2.0, m * 0.05));
    if (fullScreen) {
        cairo_set_source_rgba(cr, r * 0.7, g * 0.7, b * 0.8, 0.9);
        cairo_stroke(cr);
        return;
    }
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, r * 0.6, g * 0.55, b * 0.75);
    cairo_stroke(cr);
    roundedRect(cr, inset * 3, inset * 2.5, w - 6 * inset, (h - 6 * inset) * 0.35, m * 0.15);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

// Cairo calls this repeatedly with successive pieces of the PNG; closure is the vector that
// collects them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

DrawnImage drawImage(const AssetJob& job, std::string& error) {
    DrawnImage result;
    ImageRequest req;
    if (!parseSize(job.entry->params, req.width, req.height)) {
        error = "image size '" + job.entry->params + "' is not WxH";
        return result;
    }
    req.file = job.file;
    req.drawer = job.entry->recipe;
    req.index = job.index;
    req.letter = job.letter;
    result.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, req.width, req.height);
    cairo_t* cr = cairo_create(result.surface);
    DrawerInfo drawer = findDrawer(req.drawer);
    if (drawer.fn) {
        drawer.fn(cr, req);
        result.family = drawer.family;
    } else {
        drawFallback(cr, req);
        result.fallback = true;
        result.family = "fallback";
    }
    // A cairo context keeps its first error, so one check here covers the whole drawing. The
    // surface is still returned on failure, and the caller must release it.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        error = std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr));
    cairo_destroy(cr);
    cairo_surface_flush(result.surface);
    return result;
}

std::vector<unsigned char> encodePng(cairo_surface_t* surface, std::string& error) {
    std::vector<unsigned char> bytes;
    cairo_status_t st = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = std::string("PNG encoding failed: ") + cairo_status_to_string(st);
        // Drops a partly written PNG so that a failure returns an empty vector.
        bytes.clear();
    }
    return bytes;
}
