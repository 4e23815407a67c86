/*
 * Tiles many small pictures onto labelled PNG sheets for looking over by eye. One entry point
 * draws the image and frame jobs in parallel, shrinks each to a thumbnail, groups them by family
 * and writes one sheet per family page; the other tiles screenshots already on disk onto a single
 * sheet. Both open a sheet with startSheet, caption each cell, and pass context and surface to
 * finishSheet, which frees both. Both return 0 on success and 1 on failure.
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

// kLabel must hold both caption lines, whose baselines lie 14 and 28 below the picture. A full
// page of 60 is 10 rows of 6, so 1270 x 2490 pixels.
constexpr int kThumb = 200, kLabel = 34, kPad = 10, kColumns = 6, kPerPage = 60;

// Copies share the surface pointer and nothing frees it automatically; the page loop in
// writeContactSheets destroys it once. Null marks a job that drew nothing.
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
            bool dark = (static_cast<int>(cx / cell) + static_cast<int>(cy / cell)) % 2;
            // Mid-grey squares, so white particle shapes show as well as dark outlines.
            cairo_set_source_rgb(cr, dark ? 0.62 : 0.78, dark ? 0.62 : 0.78, dark ? 0.66 : 0.82);
            // The min calls trim the last column and row when the area is not a multiple of the
            // cell size.
            cairo_rectangle(cr, x + cx, y + cy, std::min(cell, w - cx), std::min(cell, h - cy));
            cairo_fill(cr);
        }
}

cairo_surface_t* thumbnail(cairo_surface_t* full) {
    double w = cairo_image_surface_get_width(full), h = cairo_image_surface_get_height(full);
    // Capped at 1, so small pictures keep their real size. A 400 x 100 picture gets min(0.5, 2) =
    // 0.5, becoming 200 x 50 with 75 pixels free above and below.
    double scale = std::min(1.0, std::min(kThumb / w, kThumb / h));
    cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kThumb, kThumb);
    cairo_t* cr = cairo_create(t);
    // Translating before scaling keeps the centring offset in thumbnail pixels.
    cairo_translate(cr, (kThumb - w * scale) / 2, (kThumb - h * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, full, 0, 0);
    // The filter belongs to the current source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return t;
}

// A white sheet with its title; the caller draws the cells and hands it to finishSheet.
cairo_t* startSheet(cairo_surface_t* sheet, const std::string& title) {
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    cairo_set_source_rgb(cr, 0.3, 0.2, 0.4);
    cairo_move_to(cr, kPad, 28);
    cairo_show_text(cr, title.c_str());
    // Captions rely on this smaller size staying set; caption does not choose its own.
    cairo_set_font_size(cr, 11);
    return cr;
}

// Two lines under a cell whose lower-left corner is (x, y): a name and a quieter note.
void caption(cairo_t* cr, double x, double y, const std::string& name, const std::string& note) {
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    cairo_move_to(cr, x + 2, y + 14);
    cairo_show_text(cr, name.c_str());
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.5);
    cairo_move_to(cr, x + 2, y + 28);
    cairo_show_text(cr, note.c_str());
}

// Writes the sheet and frees it; 1 if it could not be written.
int finishSheet(cairo_t* cr, cairo_surface_t* sheet, const std::string& path) {
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    cairo_surface_destroy(sheet);
    return ok ? 0 : 1;
}

} // namespace

// Jobs that yield no surface are left out of the sheets and do not affect the result; only a sheet
// that cannot be written makes it 1.
int writeContactSheets(const std::vector<AssetJob>& jobs, const std::string& dir, int threads) {
    std::vector<const AssetJob*> images;
    for (const auto& j : jobs)
        if (j.entry->kind == AssetKind::Image || j.entry->kind == AssetKind::Frame) images.push_back(&j);
    std::map<std::string, std::vector<Thumb>> families;
    // Sized up front so each worker writes only its own slot: no lock is needed, and the order
    // follows the jobs, not which thread finishes first.
    std::vector<std::pair<std::string, Thumb>> made(images.size());
    runParallel(images.size(), threads, [&](size_t i) {
        std::string error;
        DrawnImage img = drawImage(*images[i], error);
        if (!img.surface) return;
        made[i] = {img.family, Thumb{images[i]->file, images[i]->entry->params, thumbnail(img.surface)}};
        cairo_surface_destroy(img.surface);
    });
    // Long families go on several pages ("shell", "shell-2", ...) so each sheet stays viewable.
    std::map<std::string, int> counts;
    for (auto& [family, thumb] : made) {
        if (!thumb.surface) continue;
        std::string name = family.empty() ? "other" : family;
        // The count is read before it grows: pictures 1 to 60 get page 0 and the plain name, the
        // 61st gets 60 / 60 = 1 and the suffix "-2".
        int page = counts[name]++ / kPerPage;
        families[page ? name + "-" + std::to_string(page + 1) : name].push_back(thumb);
    }

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    for (auto& [family, thumbs] : families) {
        // Rounds up, so 13 pictures take (13 + 5) / 6 = 3 rows.
        int rows = (static_cast<int>(thumbs.size()) + kColumns - 1) / kColumns;
        int cellW = kThumb + kPad, cellH = kThumb + kLabel + kPad, header = 40;
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * cellW + kPad,
                                                            header + rows * cellH + kPad);
        cairo_t* cr = startSheet(sheet, family + " (" + std::to_string(thumbs.size()) + " images)");
        for (size_t i = 0; i < thumbs.size(); ++i) {
            // The row division is done in integers before the cast. Picture 8 lands in column 2,
            // row 1, at x = 430, y = 284.
            double x = kPad + static_cast<double>(i % kColumns) * cellW,
                   y = header + static_cast<double>(i / kColumns) * cellH;
            checker(cr, x, y, kThumb, kThumb);
            cairo_set_source_surface(cr, thumbs[i].surface, x, y);
            cairo_paint(cr);
            caption(cr, x, y + kThumb, thumbs[i].name, thumbs[i].size);
            cairo_surface_destroy(thumbs[i].surface);
        }
        failures += finishSheet(cr, sheet, (std::filesystem::path(dir) / (family + ".png")).string());
    }
    std::printf("assetgen: %zu contact sheets written to %s\n", families.size(), dir.c_str());
    return failures ? 1 : 0;
}

int writeScreenSheet(const std::string& shotsDir, const std::string& out) {
    namespace fs = std::filesystem;
    std::vector<fs::path> shots;
    std::error_code ec;
    // With an error code the iterator does not throw on an unreadable folder; the loop is skipped
    // and the check below reports it.
    for (const auto& entry : fs::directory_iterator(shotsDir, ec))
        if (entry.path().extension() == ".png") shots.push_back(entry.path());
    if (ec || shots.empty()) {
        std::fprintf(stderr, "assetgen: no screenshots in %s\n", shotsDir.c_str());
        return 1;
    }
    // Directory order is unspecified, so sorting keeps the layout repeatable.
    std::sort(shots.begin(), shots.end());
    // Each screen at 3/10 of its 768 x 1024 frame: six to a row, the whole game on one screenful.
    constexpr int kShotW = 230, kShotH = 307, kShotColumns = 6;
    const int cellW = kShotW + kPad, cellH = kShotH + kLabel + kPad, header = 40;
    const int count = static_cast<int>(shots.size()), rows = (count + kShotColumns - 1) / kShotColumns;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kShotColumns * cellW + kPad,
                                                        header + rows * cellH + kPad);
    cairo_t* cr =
        startSheet(sheet, "Every screen at its busiest moment (" + std::to_string(count) + " shots)");
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const double x = kPad + (i % kShotColumns) * cellW, y = header + (i / kShotColumns) * cellH;
        cairo_surface_t* shot = cairo_image_surface_create_from_png(shots[size_t(i)].c_str());
        // Cairo reports a failed load through the surface's status rather than a null pointer, so
        // the destroy below suits both branches. An unreadable shot leaves a captioned blank cell
        // and makes the result 1, but the sheet is still written.
        if (cairo_surface_status(shot) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "assetgen: cannot read %s\n", shots[size_t(i)].c_str());
            ++failures;
        } else {
            const double w = cairo_image_surface_get_width(shot), h = cairo_image_surface_get_height(shot);
            // Without the save and restore, each shot's offset and scale would pile up on the next
            // cell and its caption.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // The axes scale separately, so a shot of other proportions is stretched to fill the
            // cell, unlike in thumbnail.
            cairo_scale(cr, kShotW / w, kShotH / h);
            cairo_set_source_surface(cr, shot, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(shot);
        caption(cr, x, y + kShotH, shots[size_t(i)].stem().string(), "");
    }
    failures += finishSheet(cr, sheet, out);
    if (!failures) std::printf("assetgen: %d screens on %s\n", count, out.c_str());
    return failures ? 1 : 0;
}
