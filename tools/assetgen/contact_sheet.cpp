/*
 * Draws the image and frame jobs in parallel, shrinks each picture to a thumbnail and lays the
 * thumbnails out on PNG pages, grouped by family. The work has three stages: workers fill one slot
 * per job, a single thread sorts the slots into named pages, then each page is painted and
 * written. Thumbnails are raw cairo surfaces that pass from the worker's slot to the page and are
 * released once painted. The exit code reflects failed page writes, not pictures that could not be
 * drawn.
 */
#include "contact_sheet.h"

#include "images.h"
#include "thread_pool.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

constexpr int kThumb = 200, kLabel = 34, kPad = 10, kColumns = 6, kPerPage = 60;

struct Thumb {
    std::string name;
    std::string size;
    cairo_surface_t* surface = nullptr;
};

// A checkerboard behind each picture shows where it is transparent.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    const double cell = 10;
    for (double cy = 0; cy < h; cy += cell)
        for (double cx = 0; cx < w; cx += cell) {
            // Column plus row number, taken modulo 2, alternates the shade in both directions.
            bool dark = (static_cast<int>(cx / cell) + static_cast<int>(cy / cell)) % 2;
            // Mid-grey squares, so white particle shapes show as well as dark outlines.
            cairo_set_source_rgb(cr, dark ? 0.62 : 0.78, dark ? 0.62 : 0.78, dark ? 0.66 : 0.82);
            // The min() calls trim the last squares to the area: a height of 25 gives rows of 10,
            // 10 and 5.
            cairo_rectangle(cr, x + cx, y + cy, std::min(cell, w - cx), std::min(cell, h - cy));
            cairo_fill(cr);
        }
}

// Returns a new surface that the caller must destroy; full stays the caller's too. The new surface
// starts out transparent, so the checkerboard shows around pictures that do not fill it.
cairo_surface_t* thumbnail(cairo_surface_t* full) {
    double w = cairo_image_surface_get_width(full), h = cairo_image_surface_get_height(full);
    // The cap of 1.0 keeps small pictures at their own size. An 800x400 picture gets scale 0.25,
    // becomes 200x100 and sits 50 pixels down.
    double scale = std::min(1.0, std::min(kThumb / w, kThumb / h));
    cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kThumb, kThumb);
    cairo_t* cr = cairo_create(t);
    // The shift comes before the scale, so it is measured in thumbnail pixels.
    cairo_translate(cr, (kThumb - w * scale) / 2, (kThumb - h * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, full, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return t;
}

} // namespace

int writeContactSheets(const std::vector<AssetJob>& jobs, const std::string& dir, int threads) {
    std::vector<const AssetJob*> images;
    for (const auto& j : jobs)
        if (j.entry->kind == AssetKind::Image || j.entry->kind == AssetKind::Frame) images.push_back(&j);
    std::map<std::string, std::vector<Thumb>> families;
    // Sized up front so that each worker writes just its own slot: no lock is needed, and page
    // order follows job order whichever worker ends first.
    std::vector<std::pair<std::string, Thumb>> made(images.size());
    runParallel(images.size(), threads, [&](size_t i) {
        std::string error;
        DrawnImage img = drawImage(*images[i], error);
        // The slot keeps a null surface, which the grouping loop below skips.
        if (!img.surface) return;
        made[i] = {img.family, Thumb{images[i]->file, images[i]->entry->params, thumbnail(img.surface)}};
        cairo_surface_destroy(img.surface);
    });
    // Long families go on several pages ("shell", "shell-2", ...) so each sheet stays viewable.
    std::map<std::string, int> counts;
    for (auto& [family, thumb] : made) {
        if (!thumb.surface) continue;
        std::string name = family.empty() ? "other" : family;
        // The count before the increment picks the page: images 0 to 59 go to "shell", 60 to 119
        // to "shell-2", and so on.
        int page = counts[name]++ / kPerPage;
        families[page ? name + "-" + std::to_string(page + 1) : name].push_back(thumb);
    }

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    for (auto& [family, thumbs] : families) {
        // Rounds up, so 13 thumbnails take (13 + 5) / 6 = 3 rows.
        int rows = (static_cast<int>(thumbs.size()) + kColumns - 1) / kColumns;
        int cellW = kThumb + kPad, cellH = kThumb + kLabel + kPad, header = 40;
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * cellW + kPad,
                                                            header + rows * cellH + kPad);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 22);
        cairo_set_source_rgb(cr, 0.3, 0.2, 0.4);
        cairo_move_to(cr, kPad, 28);
        cairo_show_text(cr, (family + " (" + std::to_string(thumbs.size()) + " images)").c_str());
        cairo_set_font_size(cr, 11);
        for (size_t i = 0; i < thumbs.size(); ++i) {
            double x = kPad + static_cast<double>(i % kColumns) * cellW,
                   y = header + static_cast<double>(i / kColumns) * cellH;
            checker(cr, x, y, kThumb, kThumb);
            cairo_set_source_surface(cr, thumbs[i].surface, x, y);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
            cairo_move_to(cr, x + 2, y + kThumb + 14);
            cairo_show_text(cr, thumbs[i].name.c_str());
            cairo_set_source_rgb(cr, 0.45, 0.45, 0.5);
            cairo_move_to(cr, x + 2, y + kThumb + 28);
            cairo_show_text(cr, thumbs[i].size.c_str());
            // made and families hold copies of the same pointer. This is the one place it is
            // released, so neither may be used for drawing afterwards.
            cairo_surface_destroy(thumbs[i].surface);
        }
        cairo_destroy(cr);
        std::string path = (std::filesystem::path(dir) / (family + ".png")).string();
        if (cairo_surface_write_to_png(sheet, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            ++failures;
        }
        cairo_surface_destroy(sheet);
    }
    std::printf("assetgen: %zu contact sheets written to %s\n", families.size(), dir.c_str());
    return failures ? 1 : 0;
}
