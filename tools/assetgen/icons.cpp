/*
 * Renders one catalogue image as square icons, calling its drawer again for each size instead of
 * resizing a finished picture, so small sizes and the SVG are drawn from the same vector commands.
 * Both entry points first use iconDrawer to turn the image name into a request and a drawer
 * function, then for each icon create a surface, draw through drawFitted, and finish and check it
 * with written. A failed icon makes the exit code 1 but does not stop the remaining ones.
 */
#include "icons.h"

#include "image_registry.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// The drawing scaled to fit the square and centred on it.
void drawFitted(cairo_surface_t* surface, DrawFn fn, const ImageRequest& req, double side) {
    cairo_t* cr = cairo_create(surface);
    // The longer side fills the square and the shorter one is centred. A 100x200 drawing on a side
    // of 48 gets scale 0.24, so it is 24 wide and starts at x = 12, y = 0. The translation comes
    // before the scaling because its offsets are in surface units, not drawing units.
    const double scale = side / std::max(req.width, req.height);
    cairo_translate(cr, (side - req.width * scale) / 2, (side - req.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    fn(cr, req);
    cairo_destroy(cr);
}

// Finishing makes cairo complete its output, so an SVG write error can show in the status
// afterwards. Nothing can be drawn on the surface after this call; the caller still has to destroy
// it.
bool written(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (!ok) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

namespace {

// The catalogue's drawer of `image` and its request; false (said) when there is none.
bool iconDrawer(Catalogue& catalogue, const std::string& image, ImageRequest& req, DrawerInfo& info) {
    std::vector<AssetJob> jobs = catalogue.expand();
    auto job = std::find_if(jobs.begin(), jobs.end(), [&](const AssetJob& j) { return j.file == image; });
    // The end test must come first, as the other two dereference the iterator. parseSize also
    // fills in the request's width and height. Frames are refused.
    if (job == jobs.end() || job->entry->kind != AssetKind::Image ||
        !parseSize(job->entry->params, req.width, req.height)) {
        std::fprintf(stderr, "assetgen: the catalogue has no image %s for the icon\n", image.c_str());
        return false;
    }
    // index and letter keep their zero defaults, so the drawer is called as for a single file.
    req.file = image;
    req.drawer = job->entry->recipe;
    info = findDrawer(req.drawer);
    if (!info.fn) {
        std::fprintf(stderr, "assetgen: no drawer '%s' for the icon\n", req.drawer.c_str());
        return false;
    }
    return true;
}

} // namespace

int writeIcons(Catalogue& catalogue, const std::string& image, const std::string& dir,
               const std::string& name) {
    namespace fs = std::filesystem;
    ImageRequest req;
    DrawerInfo info;
    if (!iconDrawer(catalogue, image, req, info)) return 1;
    std::error_code ec;
    bool ok = true;
    for (int side : {48, 64, 128, 256}) {
        fs::path folder =
            fs::path(dir) / "hicolor" / (std::to_string(side) + "x" + std::to_string(side)) / "apps";
        fs::create_directories(folder, ec);
        std::string path = (folder / (name + ".png")).string();
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        drawFitted(s, info.fn, req, side);
        // The old value of ok is tested last, so this size is still written after an earlier
        // failure, and that failure is not forgotten.
        ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS && written(s, path) && ok;
        cairo_surface_destroy(s);
    }
    fs::path folder = fs::path(dir) / "hicolor" / "scalable" / "apps";
    fs::create_directories(folder, ec);
    std::string path = (folder / (name + ".svg")).string();
    // The SVG surface is tied to its path from creation, so it has no separate write call as the
    // PNGs do; written completes the file.
    cairo_surface_t* s = cairo_svg_surface_create(path.c_str(), 256, 256);
    cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PX);
    drawFitted(s, info.fn, req, 256);
    ok = written(s, path) && ok;
    cairo_surface_destroy(s);
    return ok ? 0 : 1;
}

int writeWebIcons(Catalogue& catalogue, const std::string& image, const std::string& dir) {
    namespace fs = std::filesystem;
    ImageRequest req;
    DrawerInfo info;
    if (!iconDrawer(catalogue, image, req, info)) return 1;
    std::error_code ec;
    fs::create_directories(dir, ec);
    bool ok = true;
    // A maskable icon keeps its drawing inside the middle 80 %, on a background that fills the square.
    struct Icon {
        const char* file;
        int side;
        bool maskable;
    };
    for (Icon icon : {Icon{"icon-192.png", 192, false}, Icon{"icon-512.png", 512, false},
                      Icon{"icon-maskable-512.png", 512, true}}) {
        std::string path = (fs::path(dir) / icon.file).string();
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.side, icon.side);
        if (icon.maskable) {
            cairo_t* cr = cairo_create(s);
            cairo_set_source_rgb(cr, 0.98, 0.80, 0.30); // the title screen's warm yellow
            cairo_paint(cr);
            cairo_destroy(cr);
            // A view onto the middle of the same pixels, with its own origin: for 512 it starts at
            // 51.2 and is 409.6 wide. drawFitted can therefore centre as usual, over the
            // background painted before.
            cairo_surface_t* inner = cairo_surface_create_for_rectangle(s, icon.side * 0.1, icon.side * 0.1,
                                                                        icon.side * 0.8, icon.side * 0.8);
            drawFitted(inner, info.fn, req, icon.side * 0.8);
            cairo_surface_destroy(inner);
        } else {
            drawFitted(s, info.fn, req, icon.side);
        }
        ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS && written(s, path) && ok;
        cairo_surface_destroy(s);
    }
    return ok ? 0 : 1;
}
