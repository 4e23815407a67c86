// Art of heart connect: the background, the ten dot-to-dot outlines with their dots printed where the
// game's targets are, the ten finished coloured pictures on the same canvas, the dot and the sticker.
//
// Sections:
//   [SHAPES]     the shapes' paths from the game's own dot table, their colours and faces
//   [SCREEN]     background, outlines, finished pictures
//   [PIECES]     dot and sticker
#include "../image_registry.h"
#include "HeartConnectShapes.h"
#include "kit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace art;

namespace {

// --------------------------------------------------------------------------------------------- [SHAPES]
// The dots of shape k as surface pixels. The last dot repeats the first, so the corners are 1..N-1.
std::vector<Pt> dotsOf(const ImageRequest& req, int k) {
    const auto& shape = heartconnect::shapeFor(k);
    std::vector<Pt> pts;
    for (int i = 0; i < shape.count; ++i)
        pts.push_back(design(req, shape.dots[i][0], shape.dots[i][1]));
    return pts;
}

std::vector<Pt> cornersOf(const ImageRequest& req, int k) {
    std::vector<Pt> pts = dotsOf(req, k);
    pts.pop_back();
    return pts;
}

// Heart, egg and circle read as curves; the others keep their corners (rounded by the joins).
bool isRound(int k) {
    return k == 2 || k == 7 || k == 10;
}

void shapePath(cairo_t* cr, const ImageRequest& req, int k) {
    const std::vector<Pt> pts = cornersOf(req, k);
    if (isRound(k))
        smoothClosed(cr, pts);
    else
        polygon(cr, pts);
}

Box boundsOf(const std::vector<Pt>& pts) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto [x, y] : pts) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Pt centroidOf(const std::vector<Pt>& pts) {
    double sx = 0, sy = 0;
    for (auto [x, y] : pts)
        sx += x, sy += y;
    return {sx / double(pts.size()), sy / double(pts.size())};
}

// One candy colour per shape: octagon, heart, rectangle, diamond, star, triangle, egg, pentagon,
// square, circle.
Color colourOf(int k) {
    static const Color colours[heartconnect::kShapeCount] = {
        pal::orange, pal::hotPink, pal::sky,  pal::purple, pal::yellow,
        pal::green,  pal::mint,    pal::blue, pal::red,    rgb(0xffb347)};
    return colours[(k >= 1 && k <= heartconnect::kShapeCount) ? k - 1 : 0];
}

// Where the face of a finished picture sits (the heart's and the triangle's mass is off-centre).
Pt faceAt(const ImageRequest& req, int k) {
    const std::vector<Pt> pts = cornersOf(req, k);
    if (k == 2) {
        Box b = boundsOf(pts);
        return {b.cx(), b.y + b.h * 0.42};
    }
    if (k == 5 || k == 6) return centroidOf(pts);
    Box b = boundsOf(pts);
    return {b.cx(), b.cy()};
}

// The drawing board under the shapes, design edges: wide enough that no dot of any shape touches it.
Box boardOf(const ImageRequest& req) {
    return designRect(req, 12, 150, 756, 890);
}

double distanceToSegment(Pt p, Pt a, Pt b) {
    const double dx = b.first - a.first, dy = b.second - a.second, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
}

// Where the number of dot i goes: beside the dot, never on it, so the line the child draws through
// the dots' centres leaves every number it passes readable. Of the places round the dot, the one
// farthest from every line of the shape and from the other dots, inside the board, leaning outwards.
Pt labelFor(const ImageRequest& req, const std::vector<Pt>& corners, size_t i, double dotR) {
    const Pt dot = corners[i], mid = centroidOf(corners);
    const Box inside = boardOf(req).inset(30);
    const double outward = std::atan2(dot.second - mid.second, dot.first - mid.first);
    Pt best = {dot.first, dot.second - 34};
    double bestScore = -1e9;
    for (double dist : {36.0, 42.0})
        for (int step = 0; step < 24; ++step) {
            const double a = step * 3.14159265358979323846 / 12;
            const Pt p = {dot.first + dist * std::cos(a), dot.second + dist * std::sin(a)};
            if (p.first < inside.x || p.first > inside.right() || p.second < inside.y ||
                p.second > inside.bottom())
                continue;
            double clearance = 1e9;
            for (size_t k = 0; k < corners.size(); ++k) {
                clearance =
                    std::min(clearance, distanceToSegment(p, corners[k], corners[(k + 1) % corners.size()]));
                if (k != i)
                    clearance =
                        std::min(clearance,
                                 std::hypot(p.first - corners[k].first, p.second - corners[k].second) - dotR);
            }
            const double score = std::min(clearance, 26.0) + 5 * std::cos(a - outward) - dist * 0.1;
            if (score > bestScore) bestScore = score, best = p;
        }
    return best;
}

} // namespace

// ---------------------------------------------------------------------------------------------- [SCREEN]
ASSET_DRAWER(heart_bg) {
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0xffd3ec), rgb(0xd9c6ff));
    auto [sx, sy] = design(req, 384, 560);
    sunburst(cr, sx, sy, 640, 20, withAlpha(pal::white, 0.22));
    // A faint wallpaper of little hearts.
    Rng rng(seedOf(req.file));
    for (double y = 30; y < all.h; y += 70)
        for (double x = (int(y / 70) % 2) ? 20 : 55; x < all.w; x += 70) {
            cairo_new_path(cr);
            heart(cr, x, y, 22, 20);
            fillFlat(cr, withAlpha(pal::white, 0.28));
        }
    bokeh(cr, all, rng, 26, withAlpha(pal::white, 0.3), 6, 26);
    // The drawing board the shapes sit on, with a soft light rim inside its edge.
    Box board = boardOf(req);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, board, 46); }, board, rgb(0xf4e6ff),
               {7, false, 18, 0.06});
    cairo_new_path(cr);
    roundedRect(cr, board.inset(7), 40);
    stroke(cr, 5, withAlpha(pal::white, 0.7));
    cairo_new_path(cr);
    // A row of candy hearts and flowers along the bottom.
    hill(cr, all, all.h - 95, 26, 0.8, rgb(0xa9ecb0));
    hill(cr, all, all.h - 60, 22, 2.4, rgb(0x7ddc8a));
    for (int i = 0; i < 9; ++i) {
        double x = 45 + i * 85.0, y = all.h - 38 + (i % 2) * 10.0;
        if (i % 2)
            flower(cr, x, y, 34, pal::candy(i), pal::yellow);
        else
            candyShape(cr, [&](cairo_t* c) { heart(c, x, y, 38, 34); }, centredBox(x, y, 38, 34),
                       pal::candy(i + 3), {4, true, 0, 0.2});
    }
}

// The shape as a soft white silhouette with a dashed guide from dot to dot, and the dots printed on it.
ASSET_DRAWER(heart_outline) {
    const int k = req.index;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    shapePath(cr, req, k);
    fillFlat(cr, withAlpha(lighten(colourOf(k), 0.62), 0.8));
    stroke(cr, 10, withAlpha(lighten(colourOf(k), 0.35), 0.6));
    cairo_new_path(cr);
    polygon(cr, cornersOf(req, k));
    const double dash[] = {4, 16};
    cairo_set_dash(cr, dash, 2, 0);
    stroke(cr, 7, withAlpha(pal::outline, 0.75));
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_new_path(cr);
    // Dots wider than the line the child draws through their centres, so a passed dot still shows as
    // a ring round it; each number sits beside its dot in dark ink with a thick white rim (30 px, read
    // at arm's length), where no line crosses it.
    const std::vector<Pt> dots = dotsOf(req, k), corners = cornersOf(req, k);
    const double dotR = 16;
    for (size_t i = 0; i < dots.size(); ++i) {
        auto [x, y] = dots[i];
        const bool ends = i == 0 || i + 1 == dots.size(); // under the sticker
        candyShape(cr, [&](cairo_t* c) { circle(c, x, y, dotR); }, centredBox(x, y, 2 * dotR, 2 * dotR),
                   ends ? pal::hotPink : pal::white, {4, true, 0, 0.15});
        cairo_new_path(cr);
        circle(cr, x, y, 5);
        fillFlat(cr, withAlpha(colourOf(k), 0.9));
        if (ends) continue;
        auto [lx, ly] = labelFor(req, corners, i, dotR);
        text(cr, std::to_string(i + 1), lx, ly, {30, pal::outline, 7, pal::white});
    }
}

// The finished picture: the shape in its candy colour with a happy face and sparkles around it.
ASSET_DRAWER(heart_filled) {
    const int k = req.index;
    const Color base = colourOf(k);
    std::vector<Pt> corners = cornersOf(req, k);
    Box b = boundsOf(corners);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    candyShape(cr, [&](cairo_t* c) { shapePath(c, req, k); }, b, base, {10, true, 16, 0.25});
    // An inner rim keeps the outline looking like a sticker.
    cairo_save(cr);
    cairo_new_path(cr);
    shapePath(cr, req, k);
    cairo_clip(cr);
    cairo_new_path(cr);
    shapePath(cr, req, k);
    stroke(cr, 26, withAlpha(pal::white, 0.25));
    cairo_new_path(cr);
    polkaDots(cr, b, 64, 9, withAlpha(pal::white, 0.22));
    cairo_restore(cr);
    cairo_new_path(cr);
    auto [fx, fy] = faceAt(req, k);
    const double size = std::min(b.w, b.h) * (k == 5 || k == 6 ? 0.42 : 0.5);
    face(cr, fx, fy, size, {false, Mouth::Grin});
    Rng rng(seedOf(req.file));
    for (auto [x, y] : corners)
        sparkle(cr, x + rng.uniform(-10, 10), y + rng.uniform(-10, 10), rng.uniform(22, 34), pal::white);
    for (int i = 0; i < 6; ++i) {
        double x = rng.uniform(b.x, b.right()), y = rng.uniform(b.y, b.bottom());
        sparkle(cr, x, y, rng.uniform(10, 18), withAlpha(pal::yellow, 0.9));
    }
}

// ---------------------------------------------------------------------------------------------- [PIECES]
// Never seen in play (its size is the target's hit box), so it only has to look like a dot.
ASSET_DRAWER(heart_dot) {
    Box b = canvas(req).inset(4);
    candyShape(cr, [&](cairo_t* c) { circle(c, b.cx(), b.cy(), b.w / 2); }, b, pal::hotPink,
               {4, true, 0, 0.2});
}

// The pen the child drags from dot to dot: a glossy heart with a smile.
ASSET_DRAWER(heart_sticker) {
    Box b = canvas(req).inset(4);
    candyShape(cr, [&](cairo_t* c) { heart(c, b.cx(), b.cy() + 1, b.w, b.h * 0.92); }, b, pal::hotPink,
               {4.5, true, 0, 0.25});
    face(cr, b.cx(), b.cy() - 2, b.w * 0.5, {false, Mouth::Smile});
    sparkle(cr, b.x + b.w * 0.78, b.y + b.h * 0.18, 14, pal::white);
}
