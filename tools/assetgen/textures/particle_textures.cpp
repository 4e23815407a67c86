// White particle shapes: the emitters tint them with their particle colours.
#include "../image_registry.h"

#include <cmath>

namespace {

// Moves the origin to the middle before scaling, so the offset is in pixels. The shorter side
// spans -1 to 1, which keeps shapes round and leaves spare room along the longer side.
void centreAndScale(cairo_t* cr, const ImageRequest& req) {
    cairo_translate(cr, req.width / 2.0, req.height / 2.0);
    double s = std::min(req.width, req.height) / 2.0;
    cairo_scale(cr, s, s); // shapes below are drawn in -1..1
}

// Only builds the path; the caller sets the colour and fills. Corners alternate between the two
// radii, starting at the top since y points down: 5 points give 10 corners, 36 degrees apart.
void starPath(cairo_t* cr, int points, double outer, double inner) {
    for (int i = 0; i < points * 2; ++i) {
        double a = -M_PI / 2 + i * M_PI / points, r = i % 2 ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else
            cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Full at the centre, `coreAlpha` at `core` of the radius, fading out to the rim.
void radialGlow(cairo_t* cr, double radius, double core, double coreAlpha = 0.8) {
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, radius);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, core, 1, 1, 1, coreAlpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up only ours.
    cairo_pattern_destroy(g);
}

} // namespace

ASSET_DRAWER(particle_star) {
    centreAndScale(cr, req);
    // The glow goes first: its fill clears the path, and the solid star then covers its middle.
    radialGlow(cr, 1.0, 0.15);
    starPath(cr, 5, 0.92, 0.4);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

ASSET_DRAWER(particle_spark) {
    // A crisp bright point in a thin halo: a crowd of them reads as sparks, not as a blurred cloud.
    centreAndScale(cr, req);
    radialGlow(cr, 1.0, 0.32, 0.95);
    starPath(cr, 4, 0.95, 0.12);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
}

ASSET_DRAWER(particle_dot) {
    centreAndScale(cr, req);
    radialGlow(cr, 1.0, 0.55);
}

ASSET_DRAWER(particle_confetti) {
    centreAndScale(cr, req);
    cairo_rotate(cr, 0.3);
    // Half the diagonal is about 0.74, so the tilted piece stays inside the -1 to 1 square.
    double w = 1.3, h = 0.7, r = 0.15;
    cairo_new_sub_path(cr);
    // Cairo joins each arc to the next with a straight line, which draws the four sides.
    cairo_arc(cr, w / 2 - r, -h / 2 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, w / 2 - r, h / 2 - r, r, 0, M_PI / 2);
    cairo_arc(cr, -w / 2 + r, h / 2 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, -w / 2 + r, -h / 2 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

ASSET_DRAWER(particle_heart) {
    centreAndScale(cr, req);
    // Starts at the bottom tip, climbs the left side to the notch at -0.45, and returns by its
    // mirror image.
    cairo_move_to(cr, 0, 0.85);
    cairo_curve_to(cr, -1.1, 0.05, -0.85, -0.95, 0, -0.45);
    cairo_curve_to(cr, 0.85, -0.95, 1.1, 0.05, 0, 0.85);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// A pair of beamed eighth notes.
ASSET_DRAWER(particle_note) {
    centreAndScale(cr, req);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (double x : {-0.45, 0.5}) {
        cairo_save(cr);
        cairo_translate(cr, x, 0.6);
        cairo_rotate(cr, -0.4);
        cairo_scale(cr, 0.3, 0.21);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Restoring before the fill drops the squashed scale, but the ellipse already in the path
        // keeps its shape.
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 0.12);
    cairo_move_to(cr, -0.2, 0.55);
    cairo_line_to(cr, -0.2, -0.7);
    cairo_move_to(cr, 0.76, 0.55);
    cairo_line_to(cr, 0.76, -0.85);
    cairo_stroke(cr);
    // The beam's ends at -0.26 and 0.82 match the outer edges of the stems, which are 0.12 wide
    // around -0.2 and 0.76.
    cairo_move_to(cr, -0.26, -0.62);
    cairo_line_to(cr, 0.82, -0.92);
    cairo_line_to(cr, 0.82, -0.62);
    cairo_line_to(cr, -0.26, -0.32);
    cairo_close_path(cr);
    cairo_fill(cr);
}
