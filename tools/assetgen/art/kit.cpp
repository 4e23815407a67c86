// Sections follow kit.h: [COLOURS] [GEOMETRY] [PATHS] [PAINT] [BUTTONS] [TEXT] [FACES] [SCENERY] [PHONE].
#include "kit.h"

#include "../image_registry.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// ----------------------------------------------------------------------------------------------- [COLOURS]
Color rgb(std::uint32_t hex, double alpha) {
    // Unpacks 0xRRGGBB into channels from 0 to 1, ignoring bits above the low 24. For 0xff8a3a the
    // result is 1.0, 138/255 = 0.541 and 58/255 = 0.227, with alpha passed through untouched.
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}
// Blends channel by channel, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so
// a value outside 0 to 1 runs past the end colours.
Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The white target carries c's own alpha, so mixing changes the colour but leaves the transparency
// as it was. darken() does the same with black.
Color lighten(Color c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Color darken(Color c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
// Darkens in hue, saturation and value instead of mixing with black, so the result stays
// colourful. With t = 0.25 the value drops to 85 percent, the saturation rises by 0.125 and hues
// between 25 and 100 degrees turn 15 degrees towards red. Alpha is kept.
Color shade(Color c, double t) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    // Black has mx = 0, so its saturation is set to 0 here rather than dividing by zero. The hue
    // stays 0 for greys, where mx equals mn.
    double h = 0, sat = mx > 0 ? (mx - mn) / mx : 0, v = mx;
    if (mx > mn) {
        // Adding 6 before the fmod keeps the hue positive when blue exceeds green. A raw value of
        // -0.5 becomes 5.5, which the scaling by 60 turns into 330 degrees.
        if (mx == c.r)
            h = std::fmod((c.g - c.b) / (mx - mn) + 6, 6);
        else if (mx == c.g)
            h = (c.b - c.r) / (mx - mn) + 2;
        else
            h = (c.r - c.g) / (mx - mn) + 4;
        h *= 60;
    }
    if (h > 25 && h < 100) h -= t * 60; // yellows and greens lean warm instead of muddy
    // The warm shift can push the hue below zero. A hue of 26 with t = 1 becomes -34, and this
    // wraps it to 326 so that the sector tests below pick the right branch.
    if (h < 0) h += 360;
    v *= 1 - 0.6 * t;
    // Near-greys are left alone, because raising their saturation would bring out a hue that can
    // hardly be seen in the base colour.
    if (sat > 0.08) sat = std::min(1.0, sat + 0.5 * t);
    // Converts back to RGB: cc is the strongest channel's share, x the second channel's and m the
    // amount added to all three. At hue 30, x is half of cc, halfway from red to yellow.
    double cc = v * sat, x = cc * (1 - std::fabs(std::fmod(h / 60, 2) - 1)), m = v - cc;
    double r = 0, g = 0, b = 0;
    if (h < 60)
        r = cc, g = x;
    else if (h < 120)
        r = x, g = cc;
    else if (h < 180)
        g = cc, b = x;
    else if (h < 240)
        g = x, b = cc;
    else if (h < 300)
        r = x, b = cc;
    else
        r = cc, b = x;
    return {r + m, g + m, b + m, c.a};
}
Color withAlpha(Color c, double a) {
    return {c.r, c.g, c.b, a};
}
void setColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Picks from a fixed ring of twelve colours and accepts any index, so callers can pass a running
// counter. Changing the order of the ring recolours whatever is drawn by index.
Color pal::candy(int i) {
    static const Color ring[] = {pal::pink,   pal::sky,     pal::yellow, pal::mint,
                                 pal::purple, pal::orange,  pal::red,    pal::green,
                                 pal::blue,   pal::hotPink, pal::lilac,  rgb(0x4fd8e0)};
    const int n = static_cast<int>(sizeof ring / sizeof ring[0]);
    // In C++ the remainder of a negative number is negative or zero, hence the added n and the
    // second remainder. Index -1 gives 11, the last colour, and index 12 gives 0, the first.
    return ring[((i % n) + n) % n];
}

// ---------------------------------------------------------------------------------------------- [GEOMETRY]
Box canvas(const ImageRequest& req) {
    // The box starts at the origin and has the full requested size, converted to double so that
    // later divisions keep their fractions.
    return {0, 0, double(req.width), double(req.height)};
}
Box centredBox(double cx, double cy, double w, double h) {
    return {cx - w / 2, cy - h / 2, w, h};
}
// Turns a point measured upwards from the bottom edge into cairo's coordinates, where y grows
// downwards. x needs no change.
Pt design(const ImageRequest& req, double x, double y) {
    return {x, req.height - y};
}
// With a request 100 high, bottom 10 and top 30 give a box at y = 70 with height 20. top must be
// the larger of the two, since both are measured upwards from the bottom edge.
Box designRect(const ImageRequest& req, double left, double bottom, double right, double top) {
    return {left, req.height - top, right - left, top - bottom};
}

// Each call advances the state and returns it, so a given seed replays the same sequence. The
// state must not be zero: shifts and xors of zero stay zero for good.
std::uint32_t Rng::next() {
    // xorshift32: tiny, and identical everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}
// Dividing by 2 to the power 32 gives a fraction from 0 up to but not including 1, so lo can come
// up and the result stays below hi, rounding aside. Each call uses up one step of the generator.
double Rng::uniform(double lo, double hi) {
    return lo + (hi - lo) * (next() / 4294967296.0);
}
// Both ends are included: range(2, 5) takes the remainder by 4 and returns 2, 3, 4 or 5. lo must
// not be greater than hi.
int Rng::range(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
}

// An FNV-1a hash of the text, with the salt mixed into the starting value so that one name can
// seed several different sequences. Reading the bytes as unsigned char keeps the result the same
// on platforms where plain char is signed.
std::uint32_t seedOf(const std::string& text, int salt) {
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(salt * 16777619);
    for (unsigned char ch : text)
        h = (h ^ ch) * 16777619u;
    return h;
}

// ------------------------------------------------------------------------------------------------- [PATHS]
void roundedRect(cairo_t* cr, Box b, double r) {
    // Limits the corner radius to half the shorter side, so opposite corners can't overlap. A 100
    // by 40 box asked for radius 50 gets 20 and becomes a pill.
    r = std::min({r, b.w / 2, b.h / 2});
    // cairo_arc draws a line from the current point to its start. Opening a new sub-path drops
    // that point, so the shape can be added to an existing path without a stray line.
    cairo_new_sub_path(cr);
    // The four corners run clockwise from the top right, and cairo_arc supplies the straight sides
    // by joining each arc to the end of the one before. The order of the arcs therefore matters.
    cairo_arc(cr, b.right() - r, b.y + r, r, -kPi / 2, 0);
    cairo_arc(cr, b.right() - r, b.bottom() - r, r, 0, kPi / 2);
    cairo_arc(cr, b.x + r, b.bottom() - r, r, kPi / 2, kPi);
    cairo_arc(cr, b.x + r, b.y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A scale of zero would give cairo a matrix it can't invert and put the whole context into an
    // error state, so an empty ellipse adds nothing to the path.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // The path survives the restore while the scaling does not. A later stroke is therefore
    // equally thick all round instead of being stretched with the ellipse.
    cairo_restore(cr);
}

// Walks around the centre alternating between the outer and inner radius. Five points give ten
// corners, 36 degrees apart, and with rotation 0 the first tip points straight up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation - kPi / 2 + i * kPi / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Two mirrored curves per side run from the notch, 28 percent down the box, to the tip at the
// bottom. For a heart 84 by 76 centred on y = 2, the notch is at about -14.7 and the tip at 40.
void heart(cairo_t* cr, double cx, double cy, double w, double h) {
    double x = cx - w / 2, y = cy - h / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, y + h * 0.28);
    cairo_curve_to(cr, cx - w * 0.05, y - h * 0.02, x - w * 0.02, y + h * 0.02, x, y + h * 0.33);
    cairo_curve_to(cr, x + w * 0.02, y + h * 0.62, cx - w * 0.2, y + h * 0.78, cx, y + h);
    cairo_curve_to(cr, cx + w * 0.2, y + h * 0.78, x + w * 0.98, y + h * 0.62, x + w, y + h * 0.33);
    cairo_curve_to(cr, x + w * 1.02, y + h * 0.02, cx + w * 0.05, y - h * 0.02, cx, y + h * 0.28);
    cairo_close_path(cr);
}

// The top is a half circle across the full width and takes up half the width in height. A box 100
// wide has to be at least 50 high for its sides to run downwards.
void arch(cairo_t* cr, Box b) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, b.x, b.bottom());
    cairo_line_to(cr, b.x, b.y + b.w / 2);
    cairo_arc(cr, b.cx(), b.y + b.w / 2, b.w / 2, kPi, 2 * kPi);
    cairo_line_to(cr, b.right(), b.bottom());
    cairo_close_path(cr);
}

// Builds a rounded base with three bumps whose outlines cross inside the shape. It also leaves the
// winding fill rule set on cr, so callers that care should save and restore around it, as
// candyShape() does.
void cloud(cairo_t* cr, Box b) {
    // Bumps as overlapping circles give a union path when filled with the winding rule.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The factors keep the bumps within the box. In a box 100 high r is 36, and the middle bump,
    // centred at 42 with radius 41.4, tops out at 0.6, just under the upper edge.
    double r = b.h * 0.36;
    roundedRect(cr, {b.x + b.w * 0.08, b.y + b.h * 0.45, b.w * 0.84, b.h * 0.55}, b.h * 0.27);
    circle(cr, b.x + b.w * 0.27, b.y + b.h * 0.58, r * 0.95);
    circle(cr, b.x + b.w * 0.5, b.y + b.h * 0.42, r * 1.15);
    circle(cr, b.x + b.w * 0.73, b.y + b.h * 0.58, r * 0.9);
}

// An empty list adds nothing to the path. The points are joined in the order given, and without
// close the last one is not linked back to the first.
void polygon(cairo_t* cr, const std::vector<Pt>& pts, bool close) {
    if (pts.empty()) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (size_t i = 1; i < pts.size(); ++i)
        cairo_line_to(cr, pts[i].first, pts[i].second);
    if (close) cairo_close_path(cr);
}

// Draws a closed Catmull-Rom curve as Bezier pieces, so the curve passes through each point
// instead of just near it. Fewer than three points can't enclose an area, so they go to polygon().
void smoothClosed(cairo_t* cr, const std::vector<Pt>& p) {
    const size_t n = p.size();
    if (n < 3) return polygon(cr, p);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].first, p[0].second);
    for (size_t i = 0; i < n; ++i) {
        // n is added before subtracting 1 because i is unsigned: at i = 0 this gives n - 1, the
        // last point, without passing through a huge wrapped value.
        const Pt& p0 = p[(i + n - 1) % n];
        const Pt& p1 = p[i];
        const Pt& p2 = p[(i + 1) % n];
        const Pt& p3 = p[(i + 2) % n];
        // The handles lie a sixth of the way along the line between a point's two neighbours.
        // Neighbours 12 apart give a handle 2 long on each side of the point, so adjoining pieces
        // meet without a corner.
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6,
                       p2.first, p2.second);
    }
    cairo_close_path(cr);
}

// ------------------------------------------------------------------------------------------------- [PAINT]
void fillFlat(cairo_t* cr, Color c) {
    setColor(cr, c);
    cairo_fill_preserve(cr);
}

// y0 and y1 set the span of the gradient, not of the fill. Parts of the path above or below it
// take the nearer end colour, since cairo pads linear gradients by default.
void fillVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so dropping ours here is fine even
    // though the pattern is still the current source.
    cairo_pattern_destroy(p);
}

// The colour runs from the centre to distance r, and beyond r the outer colour carries on. The
// path is kept, as in fillVertical().
void fillRadial(cairo_t* cr, double cx, double cy, double r, Color inner, Color outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// Keeps the path, and leaves its colour, width and round joins and caps set on the context. A
// width of zero or less draws nothing, which lets a style switch its outline off.
void stroke(cairo_t* cr, double width, Color c) {
    if (width <= 0) return;
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
}

// Expects the shape to be the current path and hands the same path back, so that candyShape() can
// still stroke the outline afterwards. b is the box used to place the highlights, while the shape
// itself does the clipping.
void gloss(cairo_t* cr, Box b, double strength) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The highlights need a path of their own and cairo holds just one, so the shape is copied
    // here and put back at the end.
    cairo_path_t* kept = cairo_copy_path(cr);
    cairo_new_path(cr);
    // In a box 100 high this ellipse runs from -8 to 48. The clip cuts off what lies above the
    // shape, and the gradient has nearly faded out at 48, so there is no hard lower edge.
    ellipse(cr, b.cx(), b.y + b.h * 0.2, b.w * 0.44, b.h * 0.28);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h * 0.48);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.03);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // A small bright spot on the upper left reads as a glossy bulge.
    ellipse(cr, b.x + b.w * 0.24, b.y + b.h * 0.22, b.w * 0.07, b.h * 0.05);
    // The spot is a quarter more opaque than the sheen below it, capped at fully opaque for strong
    // settings.
    cairo_set_source_rgba(cr, 1, 1, 1, std::min(1.0, strength + 0.25));
    cairo_fill(cr);
    cairo_restore(cr);
    // cairo_restore() brings back the clip and the source but not the path, so the copy is added
    // by hand, and then freed because cairo_copy_path() leaves ownership with the caller.
    cairo_new_path(cr);
    cairo_append_path(cr, kept);
    cairo_path_destroy(kept);
}

namespace {
// Three box-blur passes per axis approximate a Gaussian on the A8 mask.
void boxBlurA8(cairo_surface_t* s, int radius) {
    // A radius below 1 would average each pixel with itself alone, so the work is skipped.
    if (radius < 1) return;
    // Pending drawing has to reach memory before the pixels are read directly, and cairo has to be
    // told afterwards that they changed. The flush here and the mark_dirty at the end belong
    // together.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    // One scratch line long enough for either a row or a column. Averages are taken from this copy
    // because the results overwrite the pixels in place.
    std::vector<int> line(std::max(w, h));
    // Blurs count lines of len pixels each, and at(k, i) finds pixel i of line k. Swapping that
    // one function lets the same code handle rows and columns.
    auto pass = [&](int count, int len, auto at) {
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < len; ++i)
                line[i] = *at(k, i);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += line[std::clamp(i, 0, len - 1)];
            for (int i = 0; i < len; ++i) {
                *at(k, i) = static_cast<unsigned char>(sum / (2 * radius + 1));
                // Slides the window by one pixel, adding the one that enters and subtracting the
                // one that leaves. The cost per pixel stays the same however large the radius is,
                // and the clamping has to match that of the first window.
                sum += line[std::min(i + radius + 1, len - 1)] - line[std::max(i - radius, 0)];
            }
        }
    };
    for (int rep = 0; rep < 3; ++rep) {
        pass(h, w, [&](int y, int x) { return data + y * stride + x; });
        pass(w, h, [&](int x, int y) { return data + y * stride + x; });
    }
    cairo_surface_mark_dirty(s);
}
} // namespace

// Renders the shape to a mask, blurs it and paints c through it. path is run on a separate
// context, so it must draw on the context it is handed and not on a captured one. The current path
// of cr is left as it was.
void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Color c) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    // The blur needs direct access to pixels and a known size, so on other kinds of surface the
    // shadow is silently left out.
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t mat;
    cairo_get_matrix(cr, &mat);
    // Copying the matrix makes the mask line up pixel for pixel with the target. The offset is
    // added after it, so dx and dy are in the caller's units and grow with any scaling.
    cairo_set_matrix(m, &mat);
    cairo_translate(m, dx, dy);
    path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    // The radius is half the blur, counted in target pixels and not in the caller's units. A blur
    // of 26 gives radius 13, and three passes spread the edge by up to 39 pixels.
    boxBlurA8(mask, static_cast<int>(std::lround(blur / 2)));
    cairo_save(cr);
    // The mask already holds device pixels, so it must be painted without the current transform or
    // it would be moved and scaled twice. The clip of cr still applies.
    cairo_identity_matrix(cr);
    setColor(cr, c);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

// Paints back to front: shadow, outline if it goes under, gradient, gloss, then outline if it goes
// on top. path may run twice, once for the shadow. bounds places the gradient and the gloss and
// does not limit the shape, so the two have to be kept in step by the caller.
void candyShape(cairo_t* cr, const PathFn& path, Box bounds, Color base, const CandyStyle& st) {
    cairo_save(cr);
    if (st.shadow > 0) softShadow(cr, path, 0, st.shadow * 0.5, st.shadow);
    cairo_new_path(cr);
    path(cr);
    // Drawn at double width because the fill then hides the inner half, leaving st.outline visible
    // outside. It also hides lines inside shapes made of overlapping parts.
    if (st.under) stroke(cr, st.outline * 2, st.line);
    fillVertical(cr, bounds.y, bounds.bottom(), lighten(base, 0.28), shade(base, st.shade));
    if (st.gloss) gloss(cr, bounds);
    if (!st.under) stroke(cr, st.outline, st.line);
    // Clears the path because cairo_restore() would not. Callers rely on this to begin their next
    // shape from an empty path.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void limb(cairo_t* cr, const std::vector<Pt>& joints, const std::vector<double>& radii, Color base,
          double outline) {
    // There is one radius per segment, so two radii go with three joints. Surplus entries on
    // either side are ignored, and fewer than two joints draw nothing.
    const size_t n = joints.empty() ? 0 : std::min(joints.size() - 1, radii.size());
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Outline pass then fill pass: the round caps make every joint one smooth bend.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, joints[i].first, joints[i].second);
            cairo_line_to(cr, joints[i + 1].first, joints[i + 1].second);
            // With radius 11 and outline 5 the first pass is 32 wide and the second 22, leaving 5
            // visible on each side. Finishing the outlines of all segments first keeps them from
            // cutting across a neighbour's fill.
            stroke(cr, 2 * radii[i] + (pass == 0 ? 2 * outline : 0), pass == 0 ? pal::outline : base);
        }
    for (size_t i = 0; i < n; ++i) {
        const auto [x0, y0] = joints[i];
        const auto [x1, y1] = joints[i + 1];
        const double len = std::hypot(x1 - x0, y1 - y0);
        // Two joints in the same place have no direction, and dividing by their distance would
        // spoil the normal.
        if (len <= 0) continue;
        double nx = (y1 - y0) / len, ny = -(x1 - x0) / len;
        // y grows downwards, so a negative ny points up. Flipping the normal keeps the light on
        // the upper side whichever way the joints are listed.
        if (ny > 0) nx = -nx, ny = -ny; // the normal that points up
        for (int side : {1, -1}) {
            // For radius 11 the strips lie 5.5 from the middle and are 7.7 wide, reaching 9.35, so
            // along the limb they stay within its fill. The light strip goes on the upper side and
            // the darker one below.
            const double off = side * radii[i] * 0.5;
            cairo_new_path(cr);
            cairo_move_to(cr, x0 + nx * off, y0 + ny * off);
            cairo_line_to(cr, x1 + nx * off, y1 + ny * off);
            stroke(cr, radii[i] * 0.7,
                   side > 0 ? withAlpha(lighten(base, 0.45), 0.7) : withAlpha(shade(base, 0.25), 0.45));
        }
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

// ----------------------------------------------------------------------------------------------- [BUTTONS]
void roundButton(cairo_t* cr, Box b, Color base, double outline) {
    // Leaves room for the outer half of the outline plus half a pixel for smooth edges. A box of
    // 100 with outline 6 gives r = 46.5, and the outline ends at 49.5, just inside the box.
    double r = std::min(b.w, b.h) / 2 - outline / 2 - 0.5;
    Box inner = centredBox(b.cx(), b.cy(), 2 * r, 2 * r);
    candyShape(cr, [&](cairo_t* c) { circle(c, b.cx(), b.cy(), r); }, inner, base, {outline, true, 0, 0.25});
    // A darker lower rim gives the button some thickness.
    cairo_save(cr);
    // Clipping to the inner edge of the outline keeps the rim off the outline itself. The rim is
    // drawn along that same edge, so half of its width is cut away.
    circle(cr, b.cx(), b.cy(), r - outline / 2);
    cairo_clip(cr);
    cairo_set_line_width(cr, r * 0.16);
    setColor(cr, withAlpha(shade(base, 0.35), 0.55));
    // Angles grow clockwise on screen because y points down, so 27 to 153 degrees is the lower
    // part of the circle.
    cairo_arc(cr, b.cx(), b.cy(), r - outline / 2, kPi * 0.15, kPi * 0.85);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Shrinks the box by half the outline plus half a pixel, so the stroked edge stays inside b.
// roundedRect() limits the radius, so an oversized one simply gives fully round ends.
void pillButton(cairo_t* cr, Box b, Color base, double radius, double outline) {
    Box inner = b.inset(outline / 2 + 0.5);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, inner, radius); }, inner, base, {outline, true, 0, 0.25});
}

// Shapes are designed around the origin in a space 100 units wide, then moved to (cx, cy) and
// scaled to s. s must be greater than zero, because the outline is divided by it.
void icon(cairo_t* cr, Icon kind, double cx, double cy, double s, Color fill, double ow) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100.0, s / 100.0);
    // Converts the outline to icon units so that it keeps the width asked for. At s = 50 a width
    // of 4 becomes 8, which the scaling by 0.5 turns back into 4.
    ow *= 100.0 / s;
    cairo_new_path(cr);
    // Outlines and fills whatever path has been built, then leaves it empty. The stroke is double
    // width and the fill covers its inner half, so ow shows outside the shape.
    auto finish = [&]() {
        stroke(cr, ow * 2, pal::outline);
        setColor(cr, fill);
        cairo_fill(cr);
    };
    // An open line can't be outlined by filling, so it is drawn twice: first wider by ow on each
    // side in the outline colour, then at its own width in the fill colour.
    auto bar = [&](double x0, double y0, double x1, double y1, double width) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_set_line_width(cr, width + ow * 2);
        setColor(cr, pal::outline);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, width);
        setColor(cr, fill);
        cairo_stroke(cr);
    };
    auto handset = [&]() {
        // A rounded receiver: two ear/mouth pads joined by a curved grip.
        cairo_move_to(cr, -38, -30);
        cairo_curve_to(cr, -44, 10, -10, 44, 30, 38);
        cairo_line_to(cr, 40, 22);
        cairo_line_to(cr, 18, 8);
        cairo_line_to(cr, 8, 18);
        cairo_curve_to(cr, -6, 12, -12, 6, -18, -8);
        cairo_line_to(cr, -8, -18);
        cairo_line_to(cr, -22, -40);
        cairo_close_path(cr);
        finish();
    };
    switch (kind) {
    case Icon::Play:
        polygon(cr, {{-26, -38}, {40, 0}, {-26, 38}});
        finish();
        break;
    case Icon::ArrowRight:
    case Icon::ArrowLeft:
    case Icon::ArrowUp:
    case Icon::ArrowDown: {
        // Just the right-pointing arrow is drawn, and the others are turns of it. Positive angles
        // turn clockwise on screen, so a quarter turn points it down.
        double rot = kind == Icon::ArrowRight  ? 0
                     : kind == Icon::ArrowDown ? kPi / 2
                     : kind == Icon::ArrowLeft ? kPi
                                               : -kPi / 2;
        cairo_rotate(cr, rot);
        polygon(cr, {{-36, -14}, {4, -14}, {4, -36}, {42, 0}, {4, 36}, {4, 14}, {-36, 14}});
        finish();
        break;
    }
    case Icon::Menu:
        for (int i = -1; i <= 1; ++i)
            bar(-30, i * 26.0, 30, i * 26.0, 15);
        break;
    case Icon::Grid:
        // i % 2 picks the column and i / 2 the row. The squares cover -38 to -4 and 4 to 38,
        // leaving a gap of 8 for the outlines, and all four share one path so that one finish()
        // paints them.
        for (int i = 0; i < 4; ++i)
            roundedRect(cr, {(i % 2) ? 4.0 : -38.0, (i / 2) ? 4.0 : -38.0, 34, 34}, 9);
        finish();
        break;
    case Icon::Close:
        bar(-28, -28, 28, 28, 18);
        bar(-28, 28, 28, -28, 18);
        break;
    case Icon::Tick:
        // One bent line rather than two bars, so the corner is a single rounded join and no
        // outline crosses the fill there.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, -34, 2);
        cairo_line_to(cr, -10, 26);
        cairo_line_to(cr, 36, -26);
        cairo_set_line_width(cr, 18 + ow * 2);
        setColor(cr, pal::outline);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 18);
        setColor(cr, fill);
        cairo_stroke(cr);
        break;
    case Icon::Handset:
        handset();
        break;
    case Icon::HandsetDown:
        // Turns the same receiver 135 degrees clockwise, which is why its shape is kept in one
        // lambda.
        cairo_rotate(cr, kPi * 0.75);
        handset();
        break;
    case Icon::Person:
        // Head and shoulders form one path, so both outlines are painted before either fill and
        // the parts don't cut into each other.
        circle(cr, 0, -18, 20);
        cairo_move_to(cr, -36, 40);
        cairo_curve_to(cr, -36, 4, 36, 4, 36, 40);
        cairo_close_path(cr);
        finish();
        break;
    case Icon::Star:
        star(cr, 0, 4, 44, 20);
        finish();
        break;
    case Icon::Heart:
        heart(cr, 0, 2, 84, 76);
        finish();
        break;
    case Icon::Refresh: {
        // A clockwise ring open at the top; the head sits on the ring's end and points along it into
        // the gap. The ring's fill goes on last, so ring and head read as one shape.
        const double r = 28, width = 12, from = -kPi * 0.3, to = kPi * 1.25;
        const double ux = std::cos(to), uy = std::sin(to); // outwards at the end
        const double tx = -uy, ty = ux;                    // along the ring, clockwise
        auto ring = [&](double w) {
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, r, from, to);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_width(cr, w);
            cairo_stroke(cr);
        };
        setColor(cr, pal::outline);
        ring(width + ow * 2);
        // The base of the head spans radii 12 to 44 across the ring and its tip lies 22 further
        // along. At 225 degrees that puts the tip near (-4.2, -35.4), up and to the right of the
        // ring's end.
        polygon(cr, {{ux * (r + 16), uy * (r + 16)},
                     {ux * (r - 16), uy * (r - 16)},
                     {ux * r + tx * 22, uy * r + ty * 22}});
        finish();
        setColor(cr, fill);
        ring(width);
        break;
    }
    case Icon::Video:
        roundedRect(cr, {-44, -30, 88, 60}, 18);
        finish();
        // The triangle is red whatever fill was asked for. It needs no path reset, since finish()
        // has just used up the frame's path.
        polygon(cr, {{-12, -16}, {18, 0}, {-12, 16}});
        setColor(cr, pal::red);
        cairo_fill(cr);
        break;
    case Icon::Home:
        polygon(cr, {{0, -40}, {40, -4}, {28, -4}, {28, 36}, {-28, 36}, {-28, -4}, {-40, -4}});
        finish();
        break;
    case Icon::Question: {
        TextStyle ts{96, fill, ow, pal::outline};
        // text() takes cx and cy in the caller's coordinates, so the icon transform has to be
        // undone first. That is also why this case returns early: the restore at the end of the
        // function would be one too many.
        cairo_restore(cr);
        // The outline was converted to icon units above and is converted back here. With s = 50, 4
        // became 8 and returns to 4.
        text(cr, "?", cx, cy, {s * 0.9, fill, ts.outline * s / 100.0, pal::outline});
        return;
    }
    }
    cairo_restore(cr);
}

// -------------------------------------------------------------------------------------------------- [TEXT]
namespace {
// Tries the files in order and uses the first one that opens. The FreeType library and face are
// not freed, because the cairo font face goes on using them.
cairo_font_face_t* loadFace() {
    // Comic Neue Bold (fonts-comic-neue) is the game's rounded hand-drawn look; DejaVu is only a fallback.
    static const char* const kFiles[] = {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                                         "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) {
        for (const char* file : kFiles) {
            FT_Face ftFace = nullptr;
            if (FT_New_Face(lib, file, 0, &ftFace) == 0)
                return cairo_ft_font_face_create_for_ft_face(ftFace, 0); // lives for the whole run
        }
    }
    // Reached when FreeType fails to start or none of the files opens. Images are still produced,
    // but with other letter shapes, so the message explains why the text looks different.
    std::fprintf(stderr, "assetgen: no bundled font found, using cairo's default sans\n");
    return cairo_toy_font_face_create("sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
}

// The static is set on the first call, so the font files are opened once and later calls share the
// same face.
cairo_font_face_t* gameFace() {
    static cairo_font_face_t* face = loadFace();
    return face;
}

// Changes the font state of cr, so both callers wrap it in a save and restore. With hinting off,
// letter widths scale evenly with the size, which textFit() relies on when it scales by a ratio.
void selectFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, gameFace());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}
} // namespace

// Measures the ink and not the advance, so spaces at the ends don't count. The outline isn't
// included, and textFit() allows for it separately.
double textWidth(cairo_t* cr, const std::string& s, double size) {
    cairo_save(cr);
    selectFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_restore(cr);
    return ext.width;
}

// Centres the ink of the string on (cx, cy). Strings with and without descenders therefore sit on
// different baselines when given the same cy.
void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& st) {
    if (s.empty()) return;
    cairo_save(cr);
    selectFont(cr, st.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    // The bearings are the offsets from the pen to the ink. Ink 40 wide with bearing 2, centred on
    // 100, puts the pen at 78, so the ink covers 80 to 120. The next line does the same
    // vertically.
    double x = cx - ext.width / 2 - ext.x_bearing;
    double y = cy - ext.height / 2 - ext.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    if (st.shadow) {
        // The shadow has to redraw the letters on another context, so it gets a copy of the path.
        // softShadow() runs the function before it returns, so the copy can be freed right after,
        // and the letters stay on cr for the outline and fill.
        cairo_path_t* p = cairo_copy_path(cr);
        softShadow(
            cr, [&](cairo_t* c) { cairo_append_path(c, p); }, 0, st.size * 0.06, st.size * 0.1);
        cairo_path_destroy(p);
    }
    if (st.outline > 0) {
        setColor(cr, st.line);
        // Double width, because the fill that follows covers the inner half. Swapping the two
        // would thin the letters by the width of the outline.
        cairo_set_line_width(cr, st.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    // A slight top-to-bottom shade keeps big letters from looking flat.
    fillVertical(cr, y + ext.y_bearing, y + ext.y_bearing + ext.height, lighten(st.fill, 0.15), st.fill);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Shrinks text to fit and does not enlarge it. The box has to be wider than twice the outline,
// which keeps its full width even when the letters get smaller.
void textFit(cairo_t* cr, const std::string& s, Box b, TextStyle st) {
    double avail = b.w - 2 * st.outline;
    double w = textWidth(cr, s, st.size);
    // Width grows in proportion to size, so one ratio is enough. Text 240 wide at size 48 with 180
    // available becomes size 36. An empty string measures 0 and skips this.
    if (w > avail && w > 0) st.size *= avail / w;
    // A second limit for low, wide boxes: a box 30 high allows at most size 33, however short the
    // text is.
    st.size = std::min(st.size, b.h * 1.1);
    text(cr, s, b.cx(), b.cy(), st);
}

// ------------------------------------------------------------------------------------------------- [FACES]
void eyes(cairo_t* cr, double cx, double cy, double s, bool closed, Color skin, Color eye) {
    // All sizes follow from the face width s. For s = 100 the eyes sit 20 to each side and 4 above
    // cy, with radii of 8.5 and 11. Markings drawn under the eyes have to follow the same
    // proportions.
    const double dx = s * 0.2, ey = cy - s * 0.04, rx = s * 0.085, ry = s * 0.11;
    cairo_save(cr);
    for (int side = -1; side <= 1; side += 2) {
        double x = cx + side * dx;
        cairo_new_path(cr);
        if (closed) {
            // The lid covers the whole open eye so a blink overlay hides it completely.
            ellipse(cr, x, ey, rx * 1.25, ry * 1.2);
            setColor(cr, skin);
            cairo_fill(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // The closed eye is the lower part of a circle, drawn from 27 to 153 degrees. The
            // lid's fill has emptied the path, so no line leads into the arc.
            cairo_arc(cr, x, ey - ry * 0.35, rx * 1.05, kPi * 0.15, kPi * 0.85);
            // The lower limit keeps the line visible on very small faces. It takes over below
            // about s = 43.
            cairo_set_line_width(cr, std::max(1.5, s * 0.035));
            setColor(cr, eye);
            cairo_stroke(cr);
        } else {
            ellipse(cr, x, ey, rx, ry);
            setColor(cr, eye);
            cairo_fill(cr);
            circle(cr, x - rx * 0.3, ey - ry * 0.4, rx * 0.42);
            setColor(cr, pal::white);
            cairo_fill(cr);
            // The second, smaller highlight uses the white that is still set from the first one.
            circle(cr, x + rx * 0.35, ey + ry * 0.35, rx * 0.18);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void face(cairo_t* cr, double cx, double cy, double s, const FaceStyle& st) {
    cairo_save(cr);
    cairo_new_path(cr);
    if (st.blush) {
        for (int side = -1; side <= 1; side += 2) {
            ellipse(cr, cx + side * s * 0.33, cy + s * 0.12, s * 0.09, s * 0.055);
            setColor(cr, withAlpha(pal::hotPink, 0.45));
            cairo_fill(cr);
        }
    }
    // Happy eyes take precedence: with this flag set, eyesClosed and the skin colour have no
    // effect.
    if (st.happyEyes) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, std::max(1.5, s * 0.045));
        setColor(cr, st.eye);
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            // 198 to 342 degrees runs over the top of the circle, so each eye is an upward arch.
            cairo_arc(cr, cx + side * s * 0.2, cy - s * 0.01, s * 0.075, kPi * 1.1, kPi * 1.9);
            cairo_stroke(cr);
        }
    } else {
        eyes(cr, cx, cy, s, st.eyesClosed, st.skin, st.eye);
    }
    const double my = cy + s * 0.16, lw = std::max(1.5, s * 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, lw);
    setColor(cr, st.eye);
    switch (st.mouth) {
    case Mouth::Smile:
        // The lower part of a circle, from 36 to 144 degrees. Its centre is raised above the mouth
        // line so that the curve itself sits near it.
        cairo_arc(cr, cx, my - s * 0.06, s * 0.1, kPi * 0.2, kPi * 0.8);
        cairo_stroke(cr);
        break;
    case Mouth::Cat:
        // Two half circles that meet at cx. They are stroked one at a time, because in a single
        // path cairo would link the end of the first to the start of the second with a straight
        // line.
        cairo_arc(cr, cx - s * 0.05, my, s * 0.05, 0, kPi);
        cairo_stroke(cr);
        cairo_arc(cr, cx + s * 0.05, my, s * 0.05, 0, kPi);
        cairo_stroke(cr);
        break;
    case Mouth::Grin:
    case Mouth::Open: {
        // Both mouths share one shape. On a face 100 wide the grin reaches 14 to each side and the
        // open mouth 10, and the depth follows from the same number.
        double w = st.mouth == Mouth::Grin ? s * 0.14 : s * 0.1;
        cairo_move_to(cr, cx - w, my - s * 0.02);
        cairo_curve_to(cr, cx - w, my + w * 1.3, cx + w, my + w * 1.3, cx + w, my - s * 0.02);
        cairo_close_path(cr);
        setColor(cr, rgb(0x8a2b5a));
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        ellipse(cr, cx, my + w * 0.9, w * 0.6, w * 0.45);
        setColor(cr, rgb(0xff7a9a));
        cairo_fill(cr);
        cairo_restore(cr);
        setColor(cr, st.eye);
        cairo_stroke(cr);
        break;
    }
    case Mouth::Oh:
        ellipse(cr, cx, my + s * 0.02, s * 0.045, s * 0.06);
        setColor(cr, rgb(0x8a2b5a));
        cairo_fill_preserve(cr);
        setColor(cr, st.eye);
        cairo_stroke(cr);
        break;
    case Mouth::Kiss:
        heart(cr, cx, my + s * 0.01, s * 0.1, s * 0.09);
        setColor(cr, pal::hotPink);
        cairo_fill(cr);
        break;
    }
    cairo_restore(cr);
}

Color animalColor(Animal k) {
    // The switch has no default, so compilers that check enum switches can point out an animal
    // without a colour. A value outside the enum falls through to the pink below.
    switch (k) {
    case Animal::Cat:
        return rgb(0xffb45c);
    case Animal::Dog:
        return rgb(0xd9a066);
    case Animal::Bunny:
        return rgb(0xf4eefc);
    case Animal::Bear:
        return rgb(0xb97a4a);
    case Animal::Panda:
        return rgb(0xffffff);
    case Animal::Pig:
        return rgb(0xffb3c8);
    case Animal::Frog:
        return rgb(0x7fd65a);
    case Animal::Duck:
        return rgb(0xffe04a);
    case Animal::Monkey:
        return rgb(0xa8693c);
    case Animal::Lion:
        return rgb(0xffc94a);
    case Animal::Mouse:
        return rgb(0xc9c3d9);
    case Animal::Cow:
        return rgb(0xffffff);
    case Animal::Sheep:
        return rgb(0xfff7ea);
    case Animal::Elephant:
        return rgb(0xa9b8e6);
    }
    return pal::pink;
}

namespace {

// What every step of an animal head shares: its kind, centre, size, colours and outline.
struct HeadSketch {
    // animalHead() fills this struct by position, so a field added, removed or moved here must be
    // changed in the same place there. The context is borrowed from the caller.
    cairo_t* cr;
    Animal k;
    double cx, cy;
    double r;        // the head's radius
    double faceS;    // the width of its face
    double ow;       // outline width
    Color base;      // fur, skin or feathers
    Color headColor; // the round head itself (a sheep's face shows skin in its wool)
    CandyStyle st;
    // A part in the head's soft style: outlined, no gloss.
    void blob(const PathFn& p, Box b, Color c) const { candyShape(cr, p, b, c, st); }
};

// Ears, a mane and wool: the parts behind the head.
void headBackParts(const HeadSketch& h) {
    cairo_t* cr = h.cr;
    const Animal k = h.k;
    const double cx = h.cx, cy = h.cy, r = h.r;
    const Color base = h.base;
    switch (k) {
    case Animal::Cat:
    case Animal::Lion:
        // The lion has the cat's ears. Its mane is drawn first so that the ears lie on top of it.
        if (k == Animal::Lion) {
            std::vector<Pt> mane;
            for (int i = 0; i < 24; ++i) {
                // 24 points, 15 degrees apart, alternate between 1.38 and 1.18 times the radius.
                // smoothClosed() rounds them into twelve tufts that all reach beyond the head.
                double a = i * kPi / 12, rr = (i % 2) ? r * 1.38 : r * 1.18;
                mane.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
            }
            h.blob([&](cairo_t* c) { smoothClosed(c, mane); }, centredBox(cx, cy, r * 2.8, r * 2.8),
                   rgb(0xff8a3a));
        }
        for (int side = -1; side <= 1; side += 2) {
            std::vector<Pt> ear = {{cx + side * r * 0.95, cy - r * 0.15},
                                   {cx + side * r * 0.85, cy - r * 1.15},
                                   {cx + side * r * 0.2, cy - r * 0.8}};
            // The box is centred on the head and not on the ear. That works because blob() draws
            // no gloss, and the gradient uses just the top and bottom of the box.
            h.blob([&](cairo_t* c) { polygon(c, ear); }, centredBox(cx, cy - r, r, r), base);
            std::vector<Pt> inner = {{cx + side * r * 0.82, cy - r * 0.35},
                                     {cx + side * r * 0.78, cy - r * 0.95},
                                     {cx + side * r * 0.38, cy - r * 0.72}};
            polygon(cr, inner);
            setColor(cr, pal::rose);
            cairo_fill(cr);
        }
        break;
    case Animal::Dog:
        break; // floppy ears go in front
    case Animal::Bunny:
        for (int side = -1; side <= 1; side += 2) {
            // Each ear reaches from 1.95 r to 0.55 r above the centre. The head, painted later,
            // hides the lower end, so the ear seems to grow out from behind it.
            double ex = cx + side * r * 0.42;
            h.blob([&](cairo_t* c) { ellipse(c, ex, cy - r * 1.25, r * 0.26, r * 0.7); },
                   centredBox(ex, cy - r * 1.25, r * 0.5, r * 1.4), base);
            ellipse(cr, ex, cy - r * 1.2, r * 0.12, r * 0.5);
            setColor(cr, pal::rose);
            cairo_fill(cr);
        }
        break;
    case Animal::Bear:
    case Animal::Panda:
    case Animal::Monkey:
    case Animal::Mouse: {
        // Four animals share round ears. The mouse's are the largest at half the head's radius,
        // and the monkey's sit level with the centre at the sides instead of on top.
        double er = k == Animal::Mouse ? r * 0.5 : k == Animal::Monkey ? r * 0.32 : r * 0.34;
        double ex = k == Animal::Monkey ? r * 1.0 : r * 0.75, eyy = k == Animal::Monkey ? cy : cy - r * 0.78;
        Color ec = k == Animal::Panda ? rgb(0x3b3350) : base;
        for (int side = -1; side <= 1; side += 2) {
            h.blob([&](cairo_t* c) { circle(c, cx + side * ex, eyy, er); },
                   centredBox(cx + side * ex, eyy, 2 * er, 2 * er), ec);
            if (k != Animal::Panda) {
                circle(cr, cx + side * ex, eyy, er * 0.55);
                setColor(cr, k == Animal::Mouse ? pal::rose : lighten(base, 0.45));
                cairo_fill(cr);
            }
        }
        break;
    }
    case Animal::Pig:
        for (int side = -1; side <= 1; side += 2) {
            std::vector<Pt> ear = {{cx + side * r * 0.9, cy - r * 0.4},
                                   {cx + side * r * 0.95, cy - r * 1.05},
                                   {cx + side * r * 0.3, cy - r * 0.85}};
            h.blob([&](cairo_t* c) { polygon(c, ear); }, centredBox(cx, cy - r, r, r), darken(base, 0.05));
        }
        break;
    case Animal::Cow:
        for (int side = -1; side <= 1; side += 2) {
            h.blob([&](cairo_t* c) { ellipse(c, cx + side * r * 1.0, cy - r * 0.35, r * 0.35, r * 0.18); },
                   centredBox(cx + side * r, cy - r * 0.35, r * 0.7, r * 0.36), base);
            h.blob([&](cairo_t* c) { ellipse(c, cx + side * r * 0.45, cy - r * 0.95, r * 0.12, r * 0.22); },
                   centredBox(cx + side * r * 0.45, cy - r * 0.95, r * 0.24, r * 0.44), rgb(0xfff1c2));
        }
        break;
    case Animal::Sheep: {
        std::vector<Pt> wool;
        for (int i = 0; i < 20; ++i) {
            // 20 points, 18 degrees apart, give ten bumps of wool between 1.08 and 1.22 times the
            // radius. headShape() then draws a smaller head, so a wide ring of wool stays in view.
            double a = i * kPi / 10, rr = (i % 2) ? r * 1.22 : r * 1.08;
            wool.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
        }
        h.blob([&](cairo_t* c) { smoothClosed(c, wool); }, centredBox(cx, cy, r * 2.4, r * 2.4), base);
        break;
    }
    case Animal::Elephant:
        for (int side = -1; side <= 1; side += 2)
            h.blob([&](cairo_t* c) { ellipse(c, cx + side * r * 1.0, cy, r * 0.55, r * 0.7); },
                   centredBox(cx + side * r, cy, r * 1.1, r * 1.4), darken(base, 0.05));
        break;
    case Animal::Frog:
    case Animal::Duck:
        break;
    }
}

// The head itself: a round one, or the frog's wide one with its two eye bumps.
void headShape(const HeadSketch& h) {
    cairo_t* cr = h.cr;
    const Animal k = h.k;
    const double cx = h.cx, cy = h.cy, r = h.r, ow = h.ow;
    const Color base = h.base, headColor = h.headColor;
    // The sheep's head is 18 percent smaller so that more wool shows around the face. The face
    // itself keeps its size, since it follows faceS.
    const double hr = k == Animal::Sheep ? r * 0.82 : r;
    if (k == Animal::Frog) {
        h.blob([&](cairo_t* c) { ellipse(c, cx, cy + r * 0.1, r * 1.05, r * 0.85); },
               centredBox(cx, cy, 2 * r, 2 * r), base);
        // The bumps come after the wide head, so their outlines stay whole where they overlap it.
        // headFace() puts the eyes at the same 0.48 r to each side.
        for (int side = -1; side <= 1; side += 2)
            h.blob([&](cairo_t* c) { circle(c, cx + side * r * 0.48, cy - r * 0.62, r * 0.34); },
                   centredBox(cx + side * r * 0.48, cy - r * 0.62, r * 0.68, r * 0.68), base);
    } else {
        Box hb = centredBox(cx, cy, 2 * hr, 2 * hr);
        candyShape(cr, [&](cairo_t* c) { circle(c, cx, cy, hr); }, hb, headColor, {ow, true, 0, 0.15});
    }
}

// Markings on the face: the panda's eye patches, the monkey's face, the cow's spot.
void headMarkings(const HeadSketch& h) {
    cairo_t* cr = h.cr;
    const Animal k = h.k;
    const double cx = h.cx, cy = h.cy, r = h.r, faceS = h.faceS;
    switch (k) {
    case Animal::Panda:
        for (int side = -1; side <= 1; side += 2) {
            cairo_save(cr);
            // eyes() places the eyes at 0.2 of the face width, so the patches use the same offset.
            // Their radii, 0.13 and 0.17, leave a dark border around eyes of 0.085 and 0.11.
            cairo_translate(cr, cx + side * faceS * 0.2, cy - faceS * 0.03);
            cairo_rotate(cr, side * 0.5);
            ellipse(cr, 0, 0, faceS * 0.13, faceS * 0.17);
            // The path keeps its turned shape after the restore. The colour is set afterwards
            // because the restore would also bring back the earlier one.
            cairo_restore(cr);
            setColor(cr, rgb(0x3b3350));
            cairo_fill(cr);
        }
        break;
    case Animal::Monkey:
        ellipse(cr, cx, cy + r * 0.22, r * 0.72, r * 0.6);
        setColor(cr, rgb(0xf2c9a0));
        cairo_fill(cr);
        break;
    case Animal::Cow:
        ellipse(cr, cx - r * 0.5, cy - r * 0.5, r * 0.3, r * 0.22);
        setColor(cr, rgb(0x4a3a4f));
        cairo_fill(cr);
        break;
    case Animal::Duck:
        break;
    default:
        break;
    }
}

// Eyes, mouth and blush: the frog's on its bumps, everyone else's from face().
void headFace(const HeadSketch& h, bool eyesClosed) {
    cairo_t* cr = h.cr;
    const Animal k = h.k;
    const double cx = h.cx, cy = h.cy, r = h.r, ow = h.ow, faceS = h.faceS;
    const Color base = h.base, headColor = h.headColor;
    if (k == Animal::Frog) {
        // Frog eyes sit on top of the head bumps.
        for (int side = -1; side <= 1; side += 2) {
            circle(cr, cx + side * r * 0.48, cy - r * 0.62, r * 0.2);
            setColor(cr, pal::white);
            cairo_fill(cr);
        }
        // A face width of 2.4 r makes eyes() put them 0.2 * 2.4 = 0.48 r to each side, right on
        // the bumps. Their height comes to 0.646 r above the centre, close to the bumps' own 0.62
        // r.
        eyes(cr, cx, cy - r * 0.55, r * 2.4, eyesClosed, base);
        cairo_set_line_width(cr, ow);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_arc(cr, cx, cy + r * 0.05, r * 0.55, kPi * 0.2, kPi * 0.8);
        setColor(cr, pal::outline);
        cairo_stroke(cr);
        for (int side = -1; side <= 1; side += 2) {
            ellipse(cr, cx + side * r * 0.62, cy + r * 0.3, r * 0.16, r * 0.1);
            setColor(cr, withAlpha(pal::hotPink, 0.45));
            cairo_fill(cr);
        }
    } else {
        Mouth mouth = (k == Animal::Cat || k == Animal::Lion) ? Mouth::Cat : Mouth::Smile;
        // headColor is passed on rather than base, since a sheep's face is skin and not wool.
        face(cr, cx, cy, faceS, {eyesClosed, mouth, true, pal::outline, headColor});
    }
}

// Noses, snouts, beaks and the dog's floppy ears go over the face.
void headNose(const HeadSketch& h) {
    cairo_t* cr = h.cr;
    const Animal k = h.k;
    const double cx = h.cx, cy = h.cy, r = h.r, ow = h.ow, faceS = h.faceS;
    const Color base = h.base;
    switch (k) {
    case Animal::Pig:
        // The snout covers cy + 0.02 r to cy + 0.42 r and so lies over the smile that face() has
        // drawn. This step therefore has to follow headFace(), and the nostrils have to follow the
        // snout.
        candyShape(cr, [&](cairo_t* c) { ellipse(c, cx, cy + r * 0.22, r * 0.3, r * 0.2); },
                   centredBox(cx, cy + r * 0.22, r * 0.6, r * 0.4), rgb(0xff8fb1), {ow * 0.8, false, 0, 0.1});
        for (int side = -1; side <= 1; side += 2) {
            ellipse(cr, cx + side * r * 0.1, cy + r * 0.22, r * 0.05, r * 0.08);
            setColor(cr, pal::outline);
            cairo_fill(cr);
        }
        break;
    case Animal::Duck:
        candyShape(cr, [&](cairo_t* c) { ellipse(c, cx, cy + r * 0.22, r * 0.34, r * 0.16); },
                   centredBox(cx, cy + r * 0.22, r * 0.68, r * 0.32), pal::orange, {ow * 0.8, true, 0, 0.1});
        break;
    case Animal::Dog:
        for (int side = -1; side <= 1; side += 2) {
            cairo_save(cr);
            // The ear is built around the origin of a moved and turned space, so its path and its
            // box both use (0, 0). The gradient turns with the ear.
            cairo_translate(cr, cx + side * r * 0.92, cy - r * 0.1);
            cairo_rotate(cr, side * 0.35);
            candyShape(
                cr, [&](cairo_t* c) { ellipse(c, 0, 0, r * 0.28, r * 0.55); },
                centredBox(0, 0, r * 0.56, r * 1.1), darken(base, 0.25), h.st);
            cairo_restore(cr);
        }
        // The dog has its ears in front of the head and then shares the heart-shaped nose with the
        // animals below.
        [[fallthrough]];
    case Animal::Bear:
    case Animal::Cat:
    case Animal::Lion:
    case Animal::Mouse:
    case Animal::Panda:
    case Animal::Monkey:
    case Animal::Sheep: {
        double ny = cy + faceS * 0.07;
        heart(cr, cx, ny, faceS * 0.1, faceS * 0.08);
        setColor(cr, k == Animal::Mouse || k == Animal::Cat ? pal::hotPink : rgb(0x5a2f4f));
        cairo_fill(cr);
        break;
    }
    case Animal::Cow:
        candyShape(cr, [&](cairo_t* c) { ellipse(c, cx, cy + r * 0.42, r * 0.45, r * 0.26); },
                   centredBox(cx, cy + r * 0.42, r * 0.9, r * 0.52), rgb(0xffc2d4),
                   {ow * 0.8, false, 0, 0.1});
        break;
    case Animal::Elephant: {
        cairo_move_to(cr, cx - r * 0.12, cy + r * 0.1);
        cairo_curve_to(cr, cx - r * 0.15, cy + r * 0.7, cx + r * 0.1, cy + r * 0.95, cx + r * 0.35,
                       cy + r * 0.8);
        // The trunk is one curved line drawn twice, like the bars in icon(): the wider pass leaves
        // an outline of ow on each side of the body colour.
        cairo_set_line_width(cr, r * 0.24 + 2 * ow);
        setColor(cr, pal::outline);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, r * 0.24);
        setColor(cr, base);
        cairo_stroke(cr);
        break;
    }
    case Animal::Bunny: {
        double ny = cy + faceS * 0.07;
        heart(cr, cx, ny, faceS * 0.08, faceS * 0.065);
        setColor(cr, pal::hotPink);
        cairo_fill(cr);
        break;
    }
    case Animal::Frog:
        break;
    }
}

// Whiskers for the cat, the lion and the mouse.
void headWhiskers(const HeadSketch& h) {
    cairo_t* cr = h.cr;
    const Animal k = h.k;
    const double cx = h.cx, cy = h.cy, r = h.r, ow = h.ow;
    if (k == Animal::Cat || k == Animal::Lion || k == Animal::Mouse) {
        cairo_set_line_width(cr, std::max(1.0, ow * 0.5));
        setColor(cr, withAlpha(pal::outline, 0.8));
        for (int side = -1; side <= 1; side += 2)
            for (int i = 0; i < 2; ++i) {
                // The upper whisker rises from 0.12 r to 0.06 r below the centre, while the lower
                // one stays level at 0.22 r.
                cairo_move_to(cr, cx + side * r * 0.45, cy + r * (0.12 + 0.1 * i));
                cairo_line_to(cr, cx + side * r * 0.85, cy + r * (0.06 + 0.16 * i));
                cairo_stroke(cr);
            }
    }
}

} // namespace

// s sets the size of the round head and is no limit for the whole drawing: with r = 0.42 s, the
// bunny's ears reach about 0.82 s above cy. Callers have to leave room for such parts.
void animalHead(cairo_t* cr, Animal k, double cx, double cy, double s, bool eyesClosed) {
    const Color base = animalColor(k);
    // For s = 100 the radius is 42 and the outline 3.5. Below about s = 57 the outline stays at 2
    // so that small heads keep a clear edge.
    const double r = s * 0.42, ow = std::max(2.0, s * 0.035);
    const HeadSketch h{
        cr, k, cx, cy, r, s * 0.8, ow, base, k == Animal::Sheep ? pal::skin : base, {ow, false, 0, 0.15}};
    cairo_save(cr);
    // The steps paint from back to front and must stay in this order: ears and wool go behind the
    // head, markings under the eyes, and noses over the mouth.
    headBackParts(h);
    headShape(h);
    headMarkings(h);
    headFace(h, eyesClosed);
    headNose(h);
    headWhiskers(h);
    cairo_restore(cr);
}

void girlHead(cairo_t* cr, double cx, double cy, double s) {
    const double r = s * 0.36, ow = std::max(2.0, s * 0.035);
    const Color hair = rgb(0x9b5a3c);
    const CandyStyle st{ow, false, 0, 0.15};
    // Bunches and hair ties are drawn before the head, which then covers their inner edges. They
    // reach 1.47 r, or about 0.53 s, to each side.
    for (int side = -1; side <= 1; side += 2) {
        double px = cx + side * r * 1.15;
        candyShape(
            cr, [&](cairo_t* c) { ellipse(c, px, cy + r * 0.1, r * 0.32, r * 0.5); },
            centredBox(px, cy, r * 0.64, r), hair, st);
        candyShape(
            cr, [&](cairo_t* c) { circle(c, cx + side * r * 0.82, cy - r * 0.55, r * 0.18); },
            centredBox(cx + side * r * 0.82, cy - r * 0.55, r * 0.36, r * 0.36), pal::hotPink, st);
    }
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, cy, r); }, centredBox(cx, cy, 2 * r, 2 * r), pal::skin,
               {ow, true, 0, 0.12});
    // Fringe.
    cairo_new_path(cr);
    // The fringe goes from the left temple over the top to the right one, then back in two waves
    // that meet at the parting, slightly left of the middle.
    cairo_move_to(cr, cx - r * 1.0, cy - r * 0.05);
    cairo_curve_to(cr, cx - r * 1.05, cy - r * 1.25, cx + r * 1.05, cy - r * 1.25, cx + r * 1.0,
                   cy - r * 0.05);
    cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.5, cx + r * 0.1, cy - r * 0.45, cx - r * 0.05, cy - r * 0.7);
    cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.4, cx - r * 0.7, cy - r * 0.4, cx - r * 1.0, cy - r * 0.05);
    cairo_close_path(cr);
    fillVertical(cr, cy - r, cy, lighten(hair, 0.2), hair);
    // Works because fillVertical() kept the path. The outline comes second so that the fill
    // doesn't cover its inner half.
    stroke(cr, ow);
    cairo_new_path(cr);
    // The face is drawn last, on top of the fringe, and sits a little below the head's centre to
    // leave room for the hair.
    face(cr, cx, cy + r * 0.12, r * 1.7, {false, Mouth::Grin});
}

void boyHead(cairo_t* cr, double cx, double cy, double s) {
    const double r = s * 0.38, ow = std::max(2.0, s * 0.035);
    for (int side = -1; side <= 1; side += 2)
        candyShape(cr, [&](cairo_t* c) { circle(c, cx + side * r * 0.98, cy + r * 0.1, r * 0.2); },
                   centredBox(cx + side * r, cy, r * 0.4, r * 0.4), pal::skin, {ow, false, 0, 0.1});
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, cy, r); }, centredBox(cx, cy, 2 * r, 2 * r), pal::skin,
               {ow, true, 0, 0.12});
    // Cap with a peak.
    candyShape(cr,
               [&](cairo_t* c) {
                   // From 180 to 360 degrees the arc passes over the top of the head. Closing it
                   // adds the straight lower edge of the cap.
                   cairo_new_sub_path(c);
                   cairo_arc(c, cx, cy - r * 0.25, r * 0.98, kPi, 2 * kPi);
                   cairo_close_path(c);
               },
               centredBox(cx, cy - r * 0.7, 2 * r, r), pal::blue, {ow, true, 0, 0.2});
    candyShape(cr,
               [&](cairo_t* c) {
                   // The peak starts at the middle and runs 1.25 r to the right, past the edge of
                   // the head, so the cap looks turned to one side.
                   roundedRect(c, {cx, cy - r * 0.38, r * 1.25, r * 0.25}, r * 0.12);
               },
               {cx, cy - r * 0.38, r * 1.25, r * 0.25}, darken(pal::blue, 0.1), {ow, false, 0, 0.1});
    face(cr, cx, cy + r * 0.15, r * 1.7, {false, Mouth::Grin});
}

void princess(cairo_t* cr, double x, double y, double k, const PrincessStyle& st) {
    cairo_save(cr);
    // (x, y) is the origin of the figure's own space and not its centre: she stands around x =
    // 150, with her shoes ending at y = 430. With k = 0.5 she is centred 75 to the right of x, and
    // outlines shrink along with her.
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    const double ow = 5;
    const CandyStyle line{ow, false, 0, 0.15};
    const CandyStyle shiny{ow, true, 0, 0.2};
    // Long hair behind everything.
    candyShape(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, 95, 95);
            cairo_curve_to(c, 60, 170, 70, 250, 88, 280);
            cairo_curve_to(c, 120, 290, 180, 290, 212, 280);
            cairo_curve_to(c, 230, 250, 240, 170, 205, 95);
            cairo_close_path(c);
        },
        {60, 90, 180, 200}, st.hair, line);
    // Arms that bend at the elbow, slimmer from the elbow to the wrist, and a round hand.
    auto arm = [&](Pt shoulder, Pt elbow, Pt hand) {
        // Upper arm and forearm get radii 11 and 9. The hand, of radius 13, is drawn afterwards
        // and hides the end of the limb.
        limb(cr, {shoulder, elbow, hand}, {11, 9}, pal::skin, ow);
        candyShape(
            cr, [&](cairo_t* c) { circle(c, hand.first, hand.second, 13); },
            centredBox(hand.first, hand.second, 26, 26), pal::skin, line);
    };
    // The left arm hangs bent beside her skirt; the right one waves from its elbow.
    arm({114, 198}, {82, 236}, {76, 280});
    // The waving hand is at y = 142, above the shoulder at 198. Both poses are drawn before the
    // dress, so the bodice covers the shoulders.
    if (st.wave)
        arm({186, 198}, {228, 212}, {244, 142});
    else
        arm({186, 198}, {212, 246}, {196, 282});
    // Legs and shoes.
    for (double lx : {130.0, 170.0}) {
        candyShape(
            cr,
            [&](cairo_t* c) {
                // The legs start at y = 360, above the lowest part of the skirt. They are drawn
                // first, so the hem covers their tops.
                roundedRect(c, {lx - 10, 360, 20, 56}, 8);
            },
            {lx - 10, 360, 20, 56}, pal::skin, line);
        candyShape(
            cr, [&](cairo_t* c) { ellipse(c, lx, 418, 20, 12); }, {lx - 20, 406, 40, 24}, pal::hotPink,
            shiny);
    }
    // Dress: bodice and a wide bell skirt with a frilled hem; below the waist x spreads by the flare.
    const double f = st.skirtFlare;
    // Spreads x away from the middle line at 150. With a flare of 1.5, x = 240 moves to 285, while
    // 150 stays put. Whatever belongs to the skirt has to go through this to stay attached to it.
    auto sx = [f](double x) { return 150 + (x - 150) * f; };
    candyShape(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, 118, 185);
            cairo_line_to(c, 182, 185);
            cairo_line_to(c, 190, 245);
            cairo_curve_to(c, sx(240), 300, sx(258), 350, sx(262), 372);
            // Eight scallops of 28 units run from 262 back to 262 - 224 = 38, which is where the
            // left side of the skirt begins. Changing the count or the width means moving that
            // edge and the box too.
            for (int i = 0; i < 8; ++i) {
                double x0 = 262 - i * 28.0;
                cairo_curve_to(c, sx(x0 - 4), 388, sx(x0 - 24), 388, sx(x0 - 28), 372);
            }
            cairo_curve_to(c, sx(42), 350, sx(60), 300, 110, 245);
            cairo_close_path(c);
        },
        {sx(38), 180, 224 * f, 210}, st.dress, shiny);
    candyShape(
        cr,
        [&](cairo_t* c) {
            roundedRect(c, {112, 236, 76, 16}, 8);
        },
        {112, 236, 76, 16}, lighten(st.dress, 0.45), line);
    candyShape(
        cr, [&](cairo_t* c) { heart(c, 150, 244, 26, 22); }, centredBox(150, 244, 26, 22), pal::hotPink,
        line);
    for (int i = 0; i < 5; ++i)
        sparkle(cr, sx(90 + i * 30.0), 320 + (i % 2) * 22.0, 14, lighten(st.dress, 0.7));
    // Neck and head.
    candyShape(
        cr,
        [&](cairo_t* c) {
            roundedRect(c, {138, 160, 24, 30}, 8);
        },
        {138, 160, 24, 30}, pal::skin, line);
    candyShape(cr, [&](cairo_t* c) { circle(c, 150, 112, 62); }, centredBox(150, 112, 124, 124), pal::skin,
               {ow, true, 0, 0.12});
    // Set 12 units below the head's centre. The fringe is drawn after it and comes down over the
    // forehead, so the order matters.
    face(cr, 150, 124, 110, {st.eyesClosed, Mouth::Grin});
    // Fringe over the forehead.
    candyShape(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, 86, 118);
            cairo_curve_to(c, 80, 30, 220, 30, 214, 118);
            cairo_curve_to(c, 196, 92, 170, 80, 156, 70);
            cairo_curve_to(c, 140, 92, 110, 96, 86, 118);
            cairo_close_path(c);
        },
        {80, 45, 140, 75}, st.hair, shiny);
    if (st.crown) {
        candyShape(
            cr,
            [&](cairo_t* c) {
                polygon(c, {{112, 62}, {108, 22}, {130, 42}, {150, 12}, {170, 42}, {192, 22}, {188, 62}});
            },
            {108, 12, 84, 50}, pal::yellow, shiny);
        circle(cr, 150, 48, 7);
        setColor(cr, pal::hotPink);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------- [SCENERY]
void skyGradient(cairo_t* cr, Box b, Color top, Color bottom) {
    // The path is cleared before and after. A leftover path would be filled along with the
    // rectangle, and the rectangle would otherwise be added to the caller's next shape.
    cairo_new_path(cr);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    fillVertical(cr, b.y, b.bottom(), top, bottom);
    cairo_new_path(cr);
}

void sunburst(cairo_t* cr, double cx, double cy, double radius, int rays, Color c) {
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0; i < rays; ++i) {
        // Each ray takes half of its step. With 12 rays a step is 30 degrees, so wedges of 15
        // degrees alternate with gaps of 15.
        double a0 = (2 * kPi * i) / rays, a1 = a0 + kPi / rays;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, radius, a0, a1);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    // Fades to the same colour with alpha 0 instead of to a fixed colour, so the rays thin out
    // without changing tint.
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void bokeh(cairo_t* cr, Box b, Rng& rng, int count, Color c, double rmin, double rmax) {
    for (int i = 0; i < count; ++i) {
        // Each dot uses three random numbers in the order x, y, radius. Changing the order or
        // adding a draw changes every later dot for the same seed. Centres lie within b, but the
        // discs may reach over its edge.
        double x = rng.uniform(b.x, b.right()), y = rng.uniform(b.y, b.bottom()), r = rng.uniform(rmin, rmax);
        cairo_new_path(cr);
        circle(cr, x, y, r);
        // The gradient is centred up and to the left, so each disc looks lit from there and fades
        // to a quarter of its opacity.
        fillRadial(cr, x - r * 0.3, y - r * 0.3, r * 1.3, withAlpha(c, c.a), withAlpha(c, c.a * 0.25));
        cairo_new_path(cr);
    }
}

void polkaDots(cairo_t* cr, Box b, double spacing, double r, Color c) {
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    // Dots at the edges are cut off by this clip, so the pattern ends exactly at the box.
    // cairo_clip() leaves no path behind.
    cairo_clip(cr);
    cairo_new_path(cr);
    int row = 0;
    // Rows are 0.866 of the spacing apart and odd rows shift by half, which puts each dot at about
    // the same distance from its six neighbours. Spacing 40 gives rows 34.64 apart, shifted by 20.
    // The spacing must be positive or the loops would not end.
    for (double y = b.y; y < b.bottom() + spacing; y += spacing * 0.866, ++row)
        for (double x = b.x + (row % 2) * spacing / 2; x < b.right() + spacing; x += spacing)
            circle(cr, x, y, r);
    setColor(cr, c);
    // All dots are filled as one path, so translucent dots that touch don't darken where they
    // overlap.
    cairo_fill(cr);
    cairo_restore(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double s, Color c) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - s / 2);
    // Both handles of each side sit at the same spot close to the centre, which pulls the edge
    // inwards and leaves four thin tips. s is the full distance from tip to tip.
    cairo_curve_to(cr, cx + s * 0.06, cy - s * 0.06, cx + s * 0.06, cy - s * 0.06, cx + s / 2, cy);
    cairo_curve_to(cr, cx + s * 0.06, cy + s * 0.06, cx + s * 0.06, cy + s * 0.06, cx, cy + s / 2);
    cairo_curve_to(cr, cx - s * 0.06, cy + s * 0.06, cx - s * 0.06, cy + s * 0.06, cx - s / 2, cy);
    cairo_curve_to(cr, cx - s * 0.06, cy - s * 0.06, cx - s * 0.06, cy - s * 0.06, cx, cy - s / 2);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

void hill(cairo_t* cr, Box b, double top, double amp, double phase, Color c) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, b.x, b.bottom());
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        double x = b.x + b.w * i / steps;
        // The wave stays between top - amp and top: a sine of 1 gives the former, -1 the latter.
        // 2.4 pi across the box makes 1.2 waves, and phase slides them sideways so that layered
        // hills differ.
        double y = top - amp * std::sin(phase + 2.4 * kPi * i / steps) * 0.5 - amp * 0.5;
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, b.right(), b.bottom());
    cairo_close_path(cr);
    // The gradient starts at the highest possible crest, so hills with different phases are shaded
    // alike.
    fillVertical(cr, top - amp, b.bottom(), lighten(c, 0.2), darken(c, 0.12));
    stroke(cr, 4, withAlpha(darken(c, 0.35), 0.6));
    cairo_new_path(cr);
    cairo_restore(cr);
}

void flower(cairo_t* cr, double cx, double cy, double s, Color petals, Color middle) {
    const CandyStyle st{std::max(1.5, s * 0.06), false, 0, 0.15};
    for (int i = 0; i < 5; ++i) {
        // Five petals, 72 degrees apart, the first pointing straight up. They sit close enough to
        // overlap, and the middle is drawn last to cover the place where they meet.
        double a = -kPi / 2 + i * 2 * kPi / 5;
        double px = cx + std::cos(a) * s * 0.3, py = cy + std::sin(a) * s * 0.3;
        candyShape(
            cr, [&](cairo_t* c) { circle(c, px, py, s * 0.22); }, centredBox(px, py, s * 0.44, s * 0.44),
            petals, st);
    }
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, cy, s * 0.18); }, centredBox(cx, cy, s * 0.36, s * 0.36),
               middle, {st.outline, true, 0, 0.15});
}

void fluffyCloud(cairo_t* cr, Box b, Color c) {
    CandyStyle st{std::max(1.5, b.h * 0.03), false, 0, 0.08};
    // The cloud is made of overlapping parts, and an outline on top would show the circles inside
    // it. Painted underneath, just the outer edge stays visible.
    st.under = true;
    candyShape(
        cr, [&](cairo_t* k) { cloud(k, b); }, b, c, st);
}

// ------------------------------------------------------------------------------------------------- [PHONE]
void toyPhone(cairo_t* cr, Box body, Box screen, const PhoneStyle& st) {
    // The outline has a fixed width, while the corner radius follows the shorter side of the body:
    // a body 300 wide and taller than that gets corners of 42.
    const double ow = 7, radius = std::min(body.w, body.h) * 0.14;
    cairo_save(cr);
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, body, radius); }, 0, 12, 26);
    // Body with a lighter bevel band inside the outline.
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, body, radius); }, body, st.shell, {ow, false, 0, 0.25});
    Box bevel = body.inset(16);
    cairo_new_path(cr);
    roundedRect(cr, bevel, radius * 0.8);
    stroke(cr, 6, withAlpha(lighten(st.shell, 0.5), 0.8));
    cairo_new_path(cr);
    // Side buttons, drawn as little candy tabs poking out on the right.
    for (int i = 0; i < 2; ++i) {
        // The tabs start at 22 and 32 percent of the body's height. They overlap it by 6 and stick
        // out by 8, so the drawing is wider than body on the right.
        Box tab{body.right() - 6, body.y + body.h * (0.22 + 0.1 * i), 14, body.h * 0.07};
        candyShape(cr, [&](cairo_t* c) { roundedRect(c, tab, 6); }, tab, st.trim, {4, false, 0, 0.2});
    }
    // Screen frame.
    Box frame = screen.inset(-10);
    // The frame is 10 larger than the screen on each side. It is painted as a solid plate, and the
    // screen is then drawn or cut out on top of it.
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, frame, 28); }, frame, st.trim, {5, false, 0, 0.3});
    cairo_new_path(cr);
    roundedRect(cr, screen, 20);
    if (st.clearScreen) {
        // Erases the body and frame within the screen down to full transparency, so that whatever
        // lies behind the image can show through. This has to follow both of them.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        // The operator stays set on the context, so without this the outline and the parts that
        // follow would erase instead of paint.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        fillVertical(cr, screen.y, screen.bottom(), lighten(st.screenFill, 0.3), st.screenFill);
        cairo_new_path(cr);
    }
    cairo_new_path(cr);
    // Both branches have used up the path, so the screen is traced again for its outline.
    roundedRect(cr, screen, 20);
    stroke(cr, 4);
    cairo_new_path(cr);
    // Speaker slot and camera above the screen.
    double top = (body.y + frame.y) / 2;
    Box slot = centredBox(body.cx(), top, body.w * 0.2, 12);
    // With an outline of 0, stroke() returns at once, so the slot is a plain dark bar.
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, slot, 6); }, slot, pal::outline, {0, false, 0, 0});
    candyShape(cr, [&](cairo_t* c) { circle(c, body.cx() + body.w * 0.16, top, 7); },
               centredBox(body.cx() + body.w * 0.16, top, 14, 14), st.trim, {3, true, 0, 0.2});
    // Body shine along the upper left edge.
    cairo_save(cr);
    roundedRect(cr, body.inset(ow), radius);
    // Keeps the shine inside the body's outline.
    cairo_clip(cr);
    cairo_new_path(cr);
    ellipse(cr, body.x + body.w * 0.2, body.y + body.h * 0.12, body.w * 0.3, body.h * 0.08);
    setColor(cr, withAlpha(pal::white, 0.25));
    cairo_fill(cr);
    cairo_restore(cr);
    if (st.homeButton) {
        double bottom = (body.bottom() + frame.bottom()) / 2;
        // The button takes 32 percent of the space below the frame, up to a radius of 22. A gap of
        // 60 gives 19.2, and a gap of 80 is held at 22.
        double r = std::min(22.0, (body.bottom() - frame.bottom()) * 0.32);
        // A narrow lower edge gets no button: a gap of 18 gives 5.76, which is below the limit.
        if (r > 6) {
            candyShape(cr, [&](cairo_t* c) { circle(c, body.cx(), bottom, r); },
                       centredBox(body.cx(), bottom, 2 * r, 2 * r), st.trim, {4, true, 0, 0.25});
            heart(cr, body.cx(), bottom + 1, r * 0.9, r * 0.8);
            setColor(cr, withAlpha(pal::white, 0.9));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

} // namespace art
