// Art of level 6, the colouring page: ten pages of three layers on one 648 x 904 canvas (the screen
// around the paper, the paper the paint shows on, the line art above the paint), the phone frame, the
// twelve pencils, the brush dab and the tool buttons.
//
// Sections:
//   [CANVAS]     where the paper, the example card and the pencil tray sit on the page canvas
//   [PEN]        one drawing routine for both the line art and the coloured example
//   [PICTURES]   the ten pictures, in a 520 x 380 frame
//   [PAGES]      backdrop, paper and line art of a page
//   [PIECES]     phone frame, pencils, brush dab, arrows, eraser, retry
#include "../image_registry.h"
#include "kit.h"

#include <algorithm>
#include <cmath>

using namespace art;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------- [CANVAS]
// The page canvas's lower-left corner is design (60, 60): design (x, y) is pixel (x - 60, 964 - y).
Box pageRect(double left, double bottom, double right, double top) {
    return {left - 60, 964 - top, right - left, top - bottom};
}

// The paper leaves the header (arrows, example card, panel buttons) and the tool shelf (eraser, pencil
// box, retry) uncovered, so nothing the child taps hides paint.
const Box kPaper = pageRect(84, 318, 684, 760);
constexpr double kPaperRadius = 30;
const Box kCard = pageRect(306, 812, 462, 922);
const Box kTray = pageRect(237, 131, 539, 308);

// The pictures are drawn in a 520 x 380 frame centred on the paper.
constexpr double kFrameW = 520, kFrameH = 380;

void paperPath(cairo_t* cr) {
    roundedRect(cr, kPaper, kPaperRadius);
}

// Page k's screen tint.
Color tintOf(int k) {
    static const Color tints[10] = {pal::sky,  pal::mint,   pal::lilac,  pal::yellow, pal::pink,
                                    pal::blue, pal::purple, pal::orange, pal::green,  pal::hotPink};
    return tints[(std::clamp(k, 1, 10) - 1)];
}

// ------------------------------------------------------------------------------------------------- [PEN]
// Line art (coloured = false): every region hides the lines under it and shows only its outer edge,
// so overlapping sub-paths read as one shape. The example card (coloured = true) fills the regions.
struct Pen {
    cairo_t* cr;
    bool coloured;
    double width;

    void shape(const PathFn& path, Color fill) const {
        cairo_new_path(cr);
        path(cr);
        stroke(cr, width * 2);
        if (coloured) {
            fillVertical(cr, 0, kFrameH, lighten(fill, 0.15), shade(fill, 0.12));
        } else {
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill_preserve(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        cairo_new_path(cr);
    }
    void line(const PathFn& path, double scale = 1) const {
        cairo_new_path(cr);
        path(cr);
        stroke(cr, width * scale);
        cairo_new_path(cr);
    }
    void dot(double x, double y, double r) const {
        cairo_new_path(cr);
        circle(cr, x, y, r);
        fillFlat(cr, pal::outline);
        cairo_new_path(cr);
    }
    void smile(double x, double y, double size) const { face(cr, x, y, size, {false, Mouth::Smile}); }
};

void tilted(cairo_t* cr, double cx, double cy, double rx, double ry, double radians) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, radians);
    ellipse(cr, 0, 0, rx, ry);
    cairo_restore(cr);
}

PathFn circ(double x, double y, double r) {
    return [=](cairo_t* c) { circle(c, x, y, r); };
}
PathFn oval(double x, double y, double rx, double ry, double radians = 0) {
    return [=](cairo_t* c) { tilted(c, x, y, rx, ry, radians); };
}
PathFn poly(std::vector<Pt> pts) {
    return [pts = std::move(pts)](cairo_t* c) { polygon(c, pts); };
}
PathFn rounded(Box b, double r) {
    return [=](cairo_t* c) { roundedRect(c, b, r); };
}
PathFn segment(double x0, double y0, double x1, double y1) {
    return [=](cairo_t* c) {
        cairo_move_to(c, x0, y0);
        cairo_line_to(c, x1, y1);
    };
}
PathFn curve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    return [=](cairo_t* c) {
        cairo_move_to(c, x0, y0);
        cairo_curve_to(c, x1, y1, x2, y2, x3, y3);
    };
}

void rays(const Pen& pen, double cx, double cy, double r0, double r1, int n) {
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        pen.line(segment(cx + r0 * std::cos(a), cy + r0 * std::sin(a), cx + r1 * std::cos(a),
                         cy + r1 * std::sin(a)));
    }
}

// -------------------------------------------------------------------------------------------- [PICTURES]
void kitty(const Pen& pen) {
    pen.shape(oval(420, 215, 22, 80, 0.5), pal::orange);             // tail
    pen.shape(oval(200, 352, 34, 20), lighten(pal::orange, 0.3));    // front paw
    pen.shape(oval(350, 355, 34, 20), lighten(pal::orange, 0.3));    // back paw
    pen.shape(oval(295, 280, 125, 82), pal::orange);                 // body
    pen.shape(oval(290, 300, 60, 40), pal::cream);                   // tummy
    pen.shape(poly({{90, 120}, {105, 22}, {175, 78}}), pal::orange); // ears
    pen.shape(poly({{195, 78}, {262, 22}, {278, 120}}), pal::orange);
    pen.shape(poly({{110, 95}, {116, 52}, {148, 80}}), pal::pink);
    pen.shape(poly({{222, 80}, {254, 52}, {258, 95}}), pal::pink);
    pen.shape(circ(185, 165, 100), pal::orange); // head
    pen.smile(185, 175, 130);
    for (int side = -1; side <= 1; side += 2) { // whiskers
        pen.line(segment(185 + side * 62, 196, 185 + side * 112, 186), 0.6);
        pen.line(segment(185 + side * 62, 208, 185 + side * 110, 214), 0.6);
    }
    pen.shape(circ(455, 322, 44), pal::sky); // ball of wool
    pen.line(curve(420, 300, 445, 330, 470, 290, 490, 320), 0.6);
    pen.line(curve(425, 345, 450, 360, 470, 335, 492, 340), 0.6);
}

void fish(const Pen& pen) {
    pen.shape(poly({{130, 190}, {30, 100}, {58, 190}, {30, 280}}), pal::blue); // tail
    pen.shape(poly({{190, 110}, {255, 35}, {345, 100}}), pal::purple);         // top fin
    pen.shape(poly({{230, 275}, {270, 335}, {320, 270}}), pal::purple);        // bottom fin
    pen.shape(oval(270, 190, 165, 100), pal::sky);                             // body
    pen.line(curve(200, 100, 225, 150, 225, 230, 200, 282), 0.7);              // stripes
    pen.line(curve(260, 92, 285, 150, 285, 230, 260, 288), 0.7);
    pen.shape(oval(255, 225, 38, 18, -0.5), pal::purple); // side fin
    pen.smile(360, 180, 110);
    pen.shape(circ(460, 80, 22), pal::white); // bubbles
    pen.shape(circ(488, 30, 14), pal::white);
    pen.shape(circ(470, 135, 10), pal::white);
    pen.shape([](cairo_t* c) { star(c, 455, 325, 44, 22); }, pal::yellow); // starfish
}

void house(const Pen& pen) {
    rays(pen, 462, 62, 48, 70, 10);
    pen.shape(circ(462, 62, 38), pal::yellow); // sun
    pen.shape([](cairo_t* c) { cloud(c, {20, 20, 130, 70}); }, pal::white);
    pen.shape(rounded({318, 45, 44, 90}, 6), pal::purple);         // chimney
    pen.shape(rounded({110, 160, 300, 195}, 10), pal::yellow);     // walls
    pen.shape(poly({{78, 178}, {260, 40}, {442, 178}}), pal::red); // roof
    pen.shape(rounded({222, 245, 76, 110}, 30), pal::brown);       // door
    pen.dot(282, 305, 6);
    for (double x : {138.0, 322.0}) { // windows
        pen.shape(rounded({x, 205, 62, 62}, 8), pal::sky);
        pen.line(segment(x + 31, 205, x + 31, 267), 0.6);
        pen.line(segment(x, 236, x + 62, 236), 0.6);
    }
    pen.line(segment(0, 356, 520, 356)); // ground
}

void butterfly(const Pen& pen) {
    pen.shape(oval(160, 135, 118, 86, -0.45), pal::pink); // upper wings
    pen.shape(oval(360, 135, 118, 86, 0.45), pal::pink);
    pen.shape(oval(185, 275, 82, 64, 0.45), pal::purple); // lower wings
    pen.shape(oval(335, 275, 82, 64, -0.45), pal::purple);
    for (int side = -1; side <= 1; side += 2) { // spots
        pen.shape(circ(260 + side * 110, 125, 30), pal::yellow);
        pen.shape(circ(260 + side * 170, 165, 16), pal::yellow);
        pen.shape(circ(260 + side * 85, 285, 22), pal::mint);
    }
    pen.shape(oval(260, 225, 28, 120), pal::purple);          // body
    pen.line(curve(245, 60, 235, 30, 215, 15, 195, 12), 0.8); // feelers
    pen.line(curve(275, 60, 285, 30, 305, 15, 325, 12), 0.8);
    pen.shape(circ(195, 12, 10), pal::yellow);
    pen.shape(circ(325, 12, 10), pal::yellow);
    pen.shape(circ(260, 90, 44), pal::lilac); // head
    pen.smile(260, 95, 80);
}

void flowerPot(const Pen& pen) {
    pen.shape([](cairo_t* c) { heart(c, 62, 80, 48, 42); }, pal::hotPink);
    pen.shape([](cairo_t* c) { heart(c, 462, 110, 40, 36); }, pal::red);
    pen.shape(rounded({250, 160, 22, 150}, 10), pal::green); // stem
    pen.shape(oval(205, 262, 52, 22, -0.5), pal::green);     // leaves
    pen.shape(oval(318, 242, 52, 22, 0.5), pal::green);
    pen.shape(poly({{178, 305}, {344, 305}, {326, 378}, {196, 378}}), pal::orange); // pot
    pen.shape(rounded({164, 288, 194, 32}, 12), shade(pal::orange, 0.15));          // rim
    for (int i = 0; i < 6; ++i) {                                                   // petals
        double a = 2 * kPi * i / 6 - kPi / 2;
        pen.shape(circ(261 + 64 * std::cos(a), 138 + 64 * std::sin(a), 46), pal::pink);
    }
    pen.shape(circ(261, 138, 50), pal::yellow);
    pen.smile(261, 142, 86);
}

void car(const Pen& pen) {
    pen.line(segment(0, 352, 520, 352));                                         // road
    pen.shape(poly({{148, 185}, {195, 95}, {335, 95}, {392, 185}}), pal::red);   // cabin
    pen.shape(poly({{180, 178}, {210, 115}, {260, 115}, {260, 178}}), pal::sky); // windows
    pen.shape(poly({{280, 178}, {280, 115}, {322, 115}, {360, 178}}), pal::sky);
    pen.shape(rounded({48, 168, 424, 126}, 42), pal::red); // body
    pen.smile(260, 228, 120);
    pen.shape(circ(446, 205, 16), pal::yellow); // lights
    pen.shape(rounded({52, 192, 22, 30}, 8), pal::orange);
    for (double x : {150.0, 378.0}) { // wheels
        pen.shape(circ(x, 298, 52), pal::grey);
        pen.shape(circ(x, 298, 20), pal::white);
    }
}

void rocket(const Pen& pen) {
    pen.shape([](cairo_t* c) { star(c, 80, 80, 30, 14); }, pal::yellow); // stars
    pen.shape([](cairo_t* c) { star(c, 445, 62, 26, 12); }, pal::yellow);
    pen.shape([](cairo_t* c) { star(c, 440, 262, 22, 10); }, pal::yellow);
    pen.shape([](cairo_t* c) { star(c, 82, 268, 24, 11); }, pal::yellow);
    pen.shape(circ(450, 165, 30), pal::lilac); // little moon
    pen.shape([](cairo_t* c) { smoothClosed(c, {{215, 290}, {262, 378}, {305, 290}}); }, pal::orange);
    pen.shape([](cairo_t* c) { smoothClosed(c, {{236, 292}, {262, 345}, {286, 292}}); }, pal::yellow);
    pen.shape(poly({{208, 195}, {150, 305}, {214, 285}}), pal::red); // fins
    pen.shape(poly({{314, 195}, {372, 305}, {308, 285}}), pal::red);
    pen.shape(
        [](cairo_t* c) {
            smoothClosed(c, {{261, 12}, {318, 100}, {322, 292}, {200, 292}, {204, 100}});
        },
        pal::white);                                          // body
    pen.line(curve(222, 70, 245, 82, 277, 82, 300, 70), 0.8); // nose band
    pen.shape(circ(261, 160, 38), pal::purple);               // window
    pen.shape(circ(261, 160, 24), pal::sky);
    pen.shape(rounded({226, 250, 70, 24}, 12), pal::red); // band
}

void iceCream(const Pen& pen) {
    auto cone = [](cairo_t* c) { polygon(c, {{182, 208}, {338, 208}, {260, 378}}); };
    pen.shape(cone, rgb(0xf2b66d));
    cairo_save(pen.cr); // waffle
    cairo_new_path(pen.cr);
    cone(pen.cr);
    cairo_clip(pen.cr);
    for (int i = -4; i <= 4; ++i) {
        pen.line(segment(260 + i * 34 - 120, 208, 260 + i * 34 + 120, 378), 0.55);
        pen.line(segment(260 + i * 34 + 120, 208, 260 + i * 34 - 120, 378), 0.55);
    }
    cairo_restore(pen.cr);
    pen.line(cone);
    pen.shape(circ(262, 98, 72), pal::mint); // top scoop
    for (int i = 0; i < 6; ++i) {            // sprinkles
        double x = 218 + i * 17, y = 62 + (i % 2) * 22;
        pen.line(segment(x, y, x + 8, y + 6), 0.7);
    }
    pen.shape([](cairo_t* c) { cloud(c, {150, 130, 224, 118}); }, pal::pink); // bottom scoop
    pen.smile(262, 200, 100);
    pen.line(curve(270, 30, 272, 12, 282, 0, 298, -6), 0.8); // cherry
    pen.shape(circ(268, 30, 18), pal::red);
}

void rainbow(const Pen& pen) {
    rays(pen, 468, 52, 46, 66, 10);
    pen.shape(circ(468, 52, 36), pal::yellow);
    const Color bands[5] = {pal::red, pal::orange, pal::yellow, pal::green, pal::blue};
    for (int i = 0; i < 5; ++i) {
        double outer = 232 - i * 32, inner = outer - 32;
        pen.shape(
            [=](cairo_t* c) {
                cairo_new_sub_path(c);
                cairo_arc(c, 260, 330, outer, kPi, 2 * kPi);
                cairo_arc_negative(c, 260, 330, inner, 2 * kPi, kPi);
                cairo_close_path(c);
            },
            bands[i]);
    }
    pen.shape([](cairo_t* c) { cloud(c, {0, 262, 170, 106}); }, pal::white);
    pen.shape([](cairo_t* c) { cloud(c, {350, 262, 170, 106}); }, pal::white);
    pen.smile(86, 326, 84);
    pen.smile(434, 326, 84);
}

void teddy(const Pen& pen) {
    const Color fur = rgb(0xc98a55), light = rgb(0xf1cfa4);
    pen.shape(circ(172, 58, 40), fur); // ears
    pen.shape(circ(348, 58, 40), fur);
    pen.shape(circ(172, 58, 20), light);
    pen.shape(circ(348, 58, 20), light);
    pen.shape(oval(150, 240, 34, 62, 0.6), fur); // arms
    pen.shape(oval(370, 240, 34, 62, -0.6), fur);
    pen.shape(oval(200, 338, 52, 38), fur); // legs
    pen.shape(oval(320, 338, 52, 38), fur);
    pen.shape(oval(260, 262, 108, 92), fur);  // body
    pen.shape(oval(260, 280, 62, 54), light); // tummy
    pen.shape(oval(200, 344, 26, 18), light); // paw pads
    pen.shape(oval(320, 344, 26, 18), light);
    pen.shape(circ(260, 128, 100), fur);      // head
    pen.shape(oval(260, 168, 44, 32), light); // snout
    eyes(pen.cr, 260, 118, 120, false, fur);
    pen.shape(oval(260, 152, 14, 10), pal::outline); // nose
    pen.line(curve(240, 178, 250, 190, 270, 190, 280, 178), 0.8);
    pen.shape(poly({{260, 222}, {222, 204}, {222, 240}}), pal::red); // bow
    pen.shape(poly({{260, 222}, {298, 204}, {298, 240}}), pal::red);
    pen.shape(circ(260, 222, 10), pal::red);
}

void picture(const Pen& pen, int k) {
    static void (*const pictures[10])(const Pen&) = {kitty, fish,   house,    butterfly, flowerPot,
                                                     car,   rocket, iceCream, rainbow,   teddy};
    pictures[std::clamp(k, 1, 10) - 1](pen);
}

// Draws picture k so its frame fills `box` (keeping its shape), in the given mode.
void pictureIn(cairo_t* cr, int k, Box box, bool coloured, double lineWidth) {
    const double s = std::min(box.w / kFrameW, box.h / kFrameH);
    cairo_save(cr);
    cairo_translate(cr, box.cx() - kFrameW * s / 2, box.cy() - kFrameH * s / 2);
    cairo_scale(cr, s, s);
    picture({cr, coloured, lineWidth / s}, k);
    cairo_restore(cr);
}

} // namespace

// ----------------------------------------------------------------------------------------------- [PAGES]
// Around the paper: the screen in the page's tint, the paper's shadow, the example card of the
// finished picture between the arrows, and the tray behind the pencil box.
ASSET_DRAWER(colour_backdrop) {
    Box all = canvas(req);
    Color tint = tintOf(req.index);
    skyGradient(cr, all, lighten(tint, 0.72), lighten(tint, 0.5));
    polkaDots(cr, all, 46, 5, withAlpha(pal::white, 0.45));
    Rng rng(seedOf(req.file));
    for (int i = 0; i < 10; ++i)
        sparkle(cr, rng.uniform(0, all.w), rng.uniform(0, 120), rng.uniform(10, 18));
    softShadow(cr, paperPath, 0, 8, 14);

    // The example card on a ribbon.
    Box ribbon = pageRect(226, 838, 542, 896);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, ribbon, 18); }, ribbon, pal::hotPink, {4, true, 0, 0.2});
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, kCard, 20); }, kCard, pal::white, {5, false, 6, 0.05});
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, kCard.inset(6), 14);
    cairo_clip(cr);
    cairo_new_path(cr);
    roundedRect(cr, kCard.inset(6), 14);
    fillFlat(cr, lighten(tint, 0.8));
    cairo_new_path(cr);
    pictureIn(cr, req.index, kCard.inset(12), true, 2.2);
    cairo_restore(cr);
    for (double dx : {-1.0, 1.0})
        sparkle(cr, kCard.cx() + dx * (kCard.w / 2 + 40), kCard.cy() + 8, 16, pal::yellow);

    // The pencil tray.
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, kTray, 26); }, kTray, rgb(0xffe3a8), {5, false, 8, 0.18});
    Box inner = kTray.inset(9);
    cairo_new_path(cr);
    roundedRect(cr, inner, 18);
    fillVertical(cr, inner.y, inner.bottom(), rgb(0xfff6de), rgb(0xffe9b8));
    cairo_new_path(cr);
}

// Opaque exactly where paint may show: the paper sheet, nothing else.
ASSET_DRAWER(colour_paper) {
    cairo_new_path(cr);
    paperPath(cr);
    fillVertical(cr, kPaper.y, kPaper.bottom(), rgb(0xffffff), rgb(0xfffaf0));
    cairo_new_path(cr);
}

// The picture's outlines and the paper's edge, above the paint.
ASSET_DRAWER(colour_lines) {
    pictureIn(cr, req.index, {kPaper.cx() - kFrameW / 2, kPaper.cy() - kFrameH / 2, kFrameW, kFrameH}, false,
              6);
    cairo_new_path(cr);
    paperPath(cr);
    stroke(cr, 6);
    cairo_new_path(cr);
}

// ---------------------------------------------------------------------------------------------- [PIECES]
// The phone around the page: its canvas is centred at (393, 521), so design (x, y) is pixel
// (x - 9, 1033 - y); the window over the page is left clear.
ASSET_DRAWER(colour_phone) {
    auto rect = [](double left, double bottom, double right, double top) {
        return Box{left - 9, 1033 - top, right - left, top - bottom};
    };
    toyPhone(cr, rect(22, 16, 746, 1012), rect(60, 60, 708, 964),
             {pal::hotPink, pal::purple, pal::cream, true, true});
}

// A smiling pencil, tip up, in its palette colour.
ASSET_DRAWER(colour_pencil) {
    static const std::uint32_t colours[12] = {0xc66a47, 0xc3ba3c, 0xeac843, 0x6dd156, 0x79eaaa, 0x73e1e4,
                                              0x884ae8, 0xcd4389, 0xc33b33, 0xad28a8, 0x0104ac, 0x52acdb};
    const Color c = rgb(colours[std::clamp(req.index, 1, 12) - 1]);
    const double w = req.width, h = req.height;
    Box body{6, 52, w - 12, h - 58};
    // Wooden cone with the coloured lead at its point.
    auto cone = [&](cairo_t* k) { polygon(k, {{6, 56}, {w / 2, 6}, {w - 6, 56}}); };
    candyShape(cr, cone, {6, 6, w - 12, 50}, rgb(0xf6d2a2), {4, false, 0, 0.15});
    cairo_save(cr);
    cairo_new_path(cr);
    cone(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, 24);
    fillFlat(cr, c);
    cairo_restore(cr);
    cairo_new_path(cr);
    cone(cr);
    stroke(cr, 4);
    cairo_new_path(cr);
    candyShape(cr, [&](cairo_t* k) { roundedRect(k, body, 10); }, body, c, {4, true, 0, 0.25});
    cairo_new_path(cr);
    cairo_rectangle(cr, body.x + 3, body.bottom() - 26, body.w - 6, 8);
    fillFlat(cr, withAlpha(pal::white, 0.55));
    cairo_new_path(cr);
    face(cr, w / 2, 92, 32, {false, Mouth::Smile});
}

// White with alpha (the game tints it): solid to 12 px, then a soft edge.
ASSET_DRAWER(colour_brush) {
    const double cx = req.width / 2.0, cy = req.height / 2.0, r = std::min(cx, cy) - 0.5;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.78, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

ASSET_DRAWER(colour_left) {
    Box b = canvas(req).inset(2);
    roundButton(cr, b, pal::orange);
    icon(cr, Icon::ArrowLeft, b.cx(), b.cy(), b.w * 0.56);
}

ASSET_DRAWER(colour_right) {
    Box b = canvas(req).inset(2);
    roundButton(cr, b, pal::orange);
    icon(cr, Icon::ArrowRight, b.cx(), b.cy(), b.w * 0.56);
}

ASSET_DRAWER(colour_eraser) {
    Box b = canvas(req).inset(2);
    roundButton(cr, b, pal::sky);
    // A pink-and-blue eraser block, tilted.
    cairo_save(cr);
    cairo_translate(cr, b.cx(), b.cy());
    cairo_rotate(cr, -0.6);
    Box block{-27, -15, 54, 30};
    Box half{-27, -15, 24, 30};
    candyShape(cr, [&](cairo_t* k) { roundedRect(k, block, 8); }, block, pal::pink, {0, true, 0, 0.15});
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, block, 8);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, half.x, half.y, half.w, half.h);
    fillFlat(cr, pal::blue);
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRect(cr, block, 8);
    stroke(cr, 4);
    cairo_new_path(cr);
    cairo_restore(cr);
}

ASSET_DRAWER(colour_retry) {
    Box b = canvas(req).inset(2);
    roundButton(cr, b, pal::hotPink);
    icon(cr, Icon::Refresh, b.cx(), b.cy(), b.w * 0.56);
}
