// Art of level 7, toy collect: a sunny park, the girl with her basket (her blink and the basket's
// front drawn over her), the balloons with their string, and the five toys they carry.
//
// Sections:
//   [LAYOUT]     the girl's canvas and where the basket sits on it
//   [PARK]       background
//   [GIRL]       the girl, her blink, the basket back and front
//   [BALLOONS]   balloons, string, toys
#include "../image_registry.h"
#include "kit.h"

#include <algorithm>
#include <cmath>

using namespace art;

namespace {
constexpr double kPi = 3.14159265358979323846;

// ------------------------------------------------------------------------------------------------ [LAYOUT]
// The girl's 320 x 400 canvas is centred at design (384, 227.3); the basket's 200 x 110 canvas at
// (384, 176.6), so the basket's top-left is girl-canvas pixel (60, 196).
constexpr double kBasketX = 60, kBasketY = 196;
// The girl's head and face on her canvas (girlHead draws its face at cy + 0.12 r, sized 1.7 r).
constexpr double kHeadX = 160, kHeadY = 104, kHeadSize = 186;
constexpr double kHeadR = kHeadSize * 0.36;
constexpr double kFaceY = kHeadY + kHeadR * 0.12, kFaceSize = kHeadR * 1.7;
// The basket's opening, on the basket canvas.
constexpr double kRimX = 100, kRimY = 40, kRimRx = 92, kRimRy = 20;

const Color kWicker = rgb(0xe0a458);
const Color kShirt = pal::hotPink;

// --------------------------------------------------------------------------------------------------- [PARK]
void sun(cairo_t* cr, double x, double y, double r) {
    sunburst(cr, x, y, r * 3, 14, withAlpha(rgb(0xfff3a0), 0.6));
    candyShape(cr, [&](cairo_t* c) { circle(c, x, y, r); }, centredBox(x, y, 2 * r, 2 * r), pal::yellow,
               {5, true, 0, 0.2});
    face(cr, x, y + r * 0.1, r * 1.2, {false, Mouth::Smile});
}

// ------------------------------------------------------------------------------------------------- [GIRL]
// Closed lids over the open eyes girlHead draws; the blink overlay puts the open eyes back.
void girl(cairo_t* cr) {
    const CandyStyle line{5, false, 0, 0.18};
    // Legs and shoes below the basket.
    for (int s : {-1, 1}) {
        Box leg = {kHeadX + s * 26 - 11, 300, 22, 74};
        candyShape(
            cr, [&](cairo_t* c) { roundedRect(c, leg, 10); }, leg, pal::skin, line);
        Box shoe = centredBox(kHeadX + s * 30, 380, 44, 24);
        candyShape(cr, [&](cairo_t* c) { roundedRect(c, shoe, 11); }, shoe, pal::purple, {5, true, 0, 0.2});
    }
    // Skirt, then the shirt over it.
    Box skirt = {kHeadX - 78, 236, 156, 80};
    candyShape(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, kHeadX - 50, skirt.y);
            cairo_line_to(c, kHeadX + 50, skirt.y);
            cairo_line_to(c, skirt.right(), skirt.bottom() - 10);
            cairo_curve_to(c, kHeadX + 40, skirt.bottom() + 6, kHeadX - 40, skirt.bottom() + 6, skirt.x,
                           skirt.bottom() - 10);
            cairo_close_path(c);
        },
        skirt, pal::sky, line);
    // Arms reach down and out to the basket's rim.
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, kHeadX + s * 52, 188);
        cairo_curve_to(cr, kHeadX + s * 86, 200, kHeadX + s * 96, 220, kBasketX + 100 + s * 88,
                       kBasketY + 40);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        stroke(cr, 30);
        stroke(cr, 20, pal::skin);
        cairo_new_path(cr);
    }
    Box shirt = {kHeadX - 62, 168, 124, 86};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, shirt, 28); }, shirt, kShirt, {5, true, 0, 0.2});
    for (int s : {-1, 1}) {
        Box sleeve = centredBox(kHeadX + s * 60, 192, 42, 40);
        candyShape(
            cr, [&](cairo_t* c) { roundedRect(c, sleeve, 18); }, sleeve, kShirt, line);
    }
    cairo_new_path(cr);
    heart(cr, kHeadX, 214, 34, 30);
    fillFlat(cr, pal::white);
    stroke(cr, 3.5);
    cairo_new_path(cr);
    girlHead(cr, kHeadX, kHeadY, kHeadSize);
    eyes(cr, kHeadX, kFaceY, kFaceSize, true, pal::skin);
}

void openEyes(cairo_t* cr) {
    // Skin over the lids first (they are a little larger than the eyes), then the eyes themselves.
    const double dx = kFaceSize * 0.2, ey = kFaceY - kFaceSize * 0.04;
    const double rx = kFaceSize * 0.085 * 1.25 + 2.5, ry = kFaceSize * 0.11 * 1.2 + 2.5;
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        ellipse(cr, kHeadX + s * dx, ey, rx, ry);
        fillFlat(cr, pal::skin);
    }
    cairo_new_path(cr);
    eyes(cr, kHeadX, kFaceY, kFaceSize, false, pal::skin);
}

// Woven bands across a clipped wall.
void weave(cairo_t* cr, Box b, Color c) {
    for (double y = b.y + 10; y < b.bottom(); y += 16) {
        cairo_new_path(cr);
        cairo_move_to(cr, b.x, y);
        for (double x = b.x; x < b.right(); x += 20)
            cairo_curve_to(cr, x + 5, y - 4, x + 15, y + 4, x + 20, y);
        stroke(cr, 3, withAlpha(shade(c, 0.4), 0.6));
    }
    for (double x = b.x + 12; x < b.right(); x += 22) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, b.y);
        cairo_line_to(cr, x, b.bottom());
        stroke(cr, 2, withAlpha(shade(c, 0.4), 0.35));
    }
    cairo_new_path(cr);
}

// The front wall: the lower half of the opening down to a rounded bottom.
void frontWall(cairo_t* k) {
    cairo_save(k);
    cairo_translate(k, kRimX, kRimY);
    cairo_scale(k, kRimRx, kRimRy);
    cairo_arc(k, 0, 0, 1, 0, kPi);
    cairo_restore(k);
    cairo_line_to(k, kRimX - kRimRx + 14, 100);
    cairo_curve_to(k, kRimX - 60, 108, kRimX + 60, 108, kRimX + kRimRx - 14, 100);
    cairo_close_path(k);
}

void rimHalf(cairo_t* cr, double from, double to, double width) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, kRimX, kRimY);
    cairo_scale(cr, kRimRx, kRimRy);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, width + 8);
    stroke(cr, width, lighten(kWicker, 0.15));
    cairo_new_path(cr);
}

// ----------------------------------------------------------------------------------------------- [BALLOONS]
const Color kBalloon[4] = {pal::red, pal::blue, pal::yellow, pal::green};
// The knot sits where the string hangs: 10 points right of the canvas centre.
constexpr double kBalloonX = 58, kBalloonY = 56, kBalloonRx = 40, kBalloonRy = 50, kKnotX = 60;

void teddy(cairo_t* cr, double cx, double cy) {
    const CandyStyle line{3.5, false, 0, 0.18};
    Box body = centredBox(cx, cy + 16, 38, 30);
    candyShape(
        cr, [&](cairo_t* c) { ellipse(c, cx, cy + 16, 19, 15); }, body, pal::brown, line);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, cx, cy + 18, 9, 8); }, centredBox(cx, cy + 18, 18, 16),
               lighten(pal::brown, 0.5), {0, false, 0, 0});
    animalHead(cr, Animal::Bear, cx, cy - 6, 38);
}

void ball(cairo_t* cr, double cx, double cy) {
    const double r = 24;
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    fillFlat(cr, pal::white);
    cairo_save(cr);
    circle(cr, cx, cy, r);
    cairo_clip(cr);
    const Color bands[] = {pal::red, pal::yellow, pal::blue};
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        double a = -kPi / 2 + i * 2 * kPi / 3;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r + 2, a - 0.45, a + 0.45);
        cairo_close_path(cr);
        fillFlat(cr, bands[i]);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    gloss(cr, centredBox(cx, cy, 2 * r, 2 * r), 0.5);
    stroke(cr, 4);
    cairo_new_path(cr);
}

void car(cairo_t* cr, double cx, double cy) {
    Box cab = {cx - 17, cy - 20, 34, 20};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, cab, 8); }, cab, pal::sky, {3.5, true, 0, 0.2});
    Box body = {cx - 32, cy - 6, 64, 22};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, body, 9); }, body, pal::orange, {3.5, true, 0, 0.25});
    for (int s : {-1, 1})
        candyShape(cr, [&](cairo_t* c) { circle(c, cx + s * 18, cy + 17, 8); },
                   centredBox(cx + s * 18, cy + 17, 16, 16), rgb(0x5b4a78), {3.5, true, 0, 0.2});
    face(cr, cx + 2, cy + 4, 30, {false, Mouth::Smile, false});
}

void duck(cairo_t* cr, double cx, double cy) {
    // A rubber duck: round body with a little tail, head on top.
    candyShape(cr,
               [&](cairo_t* c) {
                   cairo_move_to(c, cx - 26, cy + 4);
                   cairo_line_to(c, cx - 30, cy - 4);
                   cairo_curve_to(c, cx - 18, cy - 2, cx - 10, cy + 2, cx - 4, cy + 2);
                   cairo_curve_to(c, cx + 14, cy + 2, cx + 28, cy + 6, cx + 26, cy + 18);
                   cairo_curve_to(c, cx + 24, cy + 32, cx - 22, cy + 32, cx - 26, cy + 4);
                   cairo_close_path(c);
               },
               centredBox(cx, cy + 14, 56, 32), pal::yellow, {3.5, true, 0, 0.22});
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 8, cy + 14);
    cairo_curve_to(cr, cx + 2, cy + 22, cx + 10, cy + 20, cx + 14, cy + 12);
    stroke(cr, 3);
    cairo_new_path(cr);
    animalHead(cr, Animal::Duck, cx + 6, cy - 10, 34);
}

void rocket(cairo_t* cr, double cx, double cy) {
    for (int s : {-1, 1})
        candyShape(cr,
                   [&](cairo_t* c) {
                       cairo_move_to(c, cx + s * 10, cy + 6);
                       cairo_line_to(c, cx + s * 22, cy + 24);
                       cairo_line_to(c, cx + s * 10, cy + 22);
                       cairo_close_path(c);
                   },
                   centredBox(cx + s * 16, cy + 15, 12, 18), pal::red, {3, false, 0, 0.2});
    candyShape(cr,
               [&](cairo_t* c) {
                   cairo_move_to(c, cx, cy - 26);
                   cairo_curve_to(c, cx + 18, cy - 12, cx + 14, cy + 14, cx + 10, cy + 24);
                   cairo_line_to(c, cx - 10, cy + 24);
                   cairo_curve_to(c, cx - 14, cy + 14, cx - 18, cy - 12, cx, cy - 26);
                   cairo_close_path(c);
               },
               centredBox(cx, cy, 36, 50), pal::white, {3.5, true, 0, 0.2});
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, cy - 4, 7); }, centredBox(cx, cy - 4, 14, 14), pal::sky,
               {3, true, 0, 0.2});
}
} // namespace

// ----------------------------------------------------------------------------------------------- drawers
ASSET_DRAWER(toy_bg) {
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0x7fd0ff), rgb(0xd9f4ff));
    auto [sx, sy] = design(req, 560, 930);
    sun(cr, sx, sy, 48);
    Rng rng(seedOf(req.file));
    const double clouds[][3] = {{300, 900, 170}, {640, 760, 150}, {140, 660, 130}, {470, 620, 110}};
    for (const auto& c : clouds) {
        auto [x, y] = design(req, c[0], c[1]);
        fluffyCloud(cr, centredBox(x, y, c[2], c[2] * 0.55));
    }
    hill(cr, all, 1024 - 330, 70, 0.5, rgb(0x9ee37a));
    hill(cr, all, 1024 - 250, 60, 2.2, rgb(0x6fd05e));
    hill(cr, all, 1024 - 160, 40, 4.0, rgb(0x52bf4e));
    for (int i = 0; i < 26; ++i) {
        double x = rng.uniform(10, 758), y = rng.uniform(1024 - 150, 1016);
        if (x > 220 && x < 548 && y < 1024 - 20) continue; // not behind the girl
        flower(cr, x, y, rng.uniform(18, 28), pal::candy(rng.range(0, 11)));
    }
    for (int i = 0; i < 10; ++i)
        sparkle(cr, rng.uniform(20, 748), rng.uniform(120, 500), rng.uniform(10, 18),
                withAlpha(pal::white, 0.8));
}

ASSET_DRAWER(toy_character) {
    girl(cr);
}

ASSET_DRAWER(toy_blink) {
    openEyes(cr);
}

ASSET_DRAWER(toy_basket_back) {
    // The inside seen through the opening and the back half of the rim; toys land in front of it.
    cairo_new_path(cr);
    ellipse(cr, kRimX, kRimY, kRimRx, kRimRy);
    fillVertical(cr, kRimY - kRimRy, kRimY + kRimRy, darken(kWicker, 0.55), darken(kWicker, 0.3));
    cairo_new_path(cr);
    rimHalf(cr, kPi, 2 * kPi, 10);
}

ASSET_DRAWER(toy_basket_front) {
    // Front wall and rim over the toys, and the girl's hands gripping the rim at both ends.
    candyShape(cr, frontWall, {kRimX - kRimRx, kRimY, 2 * kRimRx, 108 - kRimY}, kWicker, {5, false, 0, 0.25});
    cairo_save(cr);
    frontWall(cr);
    cairo_clip(cr);
    weave(cr, {0, kRimY, 200, 110 - kRimY}, kWicker);
    cairo_restore(cr);
    cairo_new_path(cr);
    frontWall(cr);
    stroke(cr, 5);
    cairo_new_path(cr);
    rimHalf(cr, 0, kPi, 10);
    for (int s : {-1, 1}) {
        double x = kRimX + s * (kRimRx - 12), y = kRimY + 2;
        candyShape(cr, [&](cairo_t* c) { ellipse(c, x, y, 12, 14); }, centredBox(x, y, 24, 28), pal::skin,
                   {4, false, 0, 0.12});
    }
    // A bow on the front.
    cairo_new_path(cr);
    for (int s : {-1, 1})
        polygon(cr, {{kRimX, 78}, {kRimX + s * 20, 68}, {kRimX + s * 20, 90}});
    fillFlat(cr, kShirt);
    stroke(cr, 3.5);
    cairo_new_path(cr);
    circle(cr, kRimX, 79, 6);
    fillFlat(cr, kShirt);
    stroke(cr, 3.5);
    cairo_new_path(cr);
}

ASSET_DRAWER(toy_balloon) {
    const Color c = kBalloon[(std::max(1, req.index) - 1) % 4];
    // Knot first, so the balloon's outline sits over its top.
    candyShape(cr,
               [&](cairo_t* k) {
                   cairo_move_to(k, kKnotX, kBalloonY + kBalloonRy - 4);
                   cairo_line_to(k, kKnotX + 8, kBalloonY + kBalloonRy + 12);
                   cairo_line_to(k, kKnotX - 8, kBalloonY + kBalloonRy + 12);
                   cairo_close_path(k);
               },
               centredBox(kKnotX, kBalloonY + kBalloonRy + 4, 16, 16), c, {4, false, 0, 0.3});
    candyShape(cr,
               [&](cairo_t* k) {
                   // Egg-shaped: fuller at the top, narrowing to the knot.
                   const double x = kBalloonX, y = kBalloonY, rx = kBalloonRx, ry = kBalloonRy;
                   cairo_move_to(k, x, y - ry);
                   cairo_curve_to(k, x + rx * 1.35, y - ry, x + rx * 1.05, y + ry * 0.55, kKnotX, y + ry);
                   cairo_curve_to(k, x - rx * 1.05, y + ry * 0.55, x - rx * 1.35, y - ry, x, y - ry);
                   cairo_close_path(k);
               },
               centredBox(kBalloonX, kBalloonY, 2 * kBalloonRx, 2 * kBalloonRy), c, {4.5, false, 0, 0.28});
    cairo_new_path(cr);
    ellipse(cr, kBalloonX - 16, kBalloonY - 22, 9, 15);
    fillFlat(cr, withAlpha(pal::white, 0.75));
    cairo_new_path(cr);
    circle(cr, kBalloonX - 6, kBalloonY - 42, 4);
    fillFlat(cr, withAlpha(pal::white, 0.75));
    cairo_new_path(cr);
    // A ribbon bow tied at the knot: a balloon that carries no toy still looks meant.
    const double bx = kKnotX, by = kBalloonY + kBalloonRy + 11;
    const Color ribbon = c.r > 0.8 && c.g < 0.6 ? pal::purple : pal::hotPink;
    for (double side : {-1.0, 1.0}) {
        candyShape(cr,
                   [&](cairo_t* k) { // a tail hanging down, then a loop
                       cairo_move_to(k, bx, by);
                       cairo_line_to(k, bx + side * 9, by + 11);
                       cairo_line_to(k, bx + side * 3, by + 12);
                       cairo_close_path(k);
                   },
                   centredBox(bx + side * 5, by + 6, 10, 12), ribbon, {3, false, 0, 0.2});
        candyShape(cr,
                   [&](cairo_t* k) {
                       cairo_move_to(k, bx, by);
                       cairo_curve_to(k, bx + side * 8, by - 12, bx + side * 18, by - 6, bx + side * 15,
                                      by + 2);
                       cairo_curve_to(k, bx + side * 12, by + 8, bx + side * 5, by + 4, bx, by);
                       cairo_close_path(k);
                   },
                   centredBox(bx + side * 9, by - 2, 18, 14), ribbon, {3, false, 0, 0.25});
    }
    cairo_new_path(cr);
    circle(cr, bx, by, 3.5);
    fillFlat(cr, ribbon);
    stroke(cr, 3);
    cairo_new_path(cr);
}

ASSET_DRAWER(toy_rope) {
    // From the knot (16 points below the top of this image) down to the toy, gently wavy.
    cairo_new_path(cr);
    cairo_move_to(cr, 4, 16);
    for (double y = 16; y < 108; y += 16)
        cairo_curve_to(cr, 6.5, y + 4, 1.5, y + 12, 4, y + 16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, 4.5);
    stroke(cr, 2, pal::white);
    cairo_new_path(cr);
}

ASSET_DRAWER(toy_toy) {
    // Hanging from the string, so the toy sits low in its square with the string's end behind it.
    const double cx = 40, cy = 50;
    switch (std::max(1, req.index)) {
    case 1:
        teddy(cr, cx, cy);
        break;
    case 2:
        ball(cr, cx, cy);
        break;
    case 3:
        car(cr, cx, cy);
        break;
    case 4:
        duck(cr, cx, cy);
        break;
    default:
        rocket(cr, cx, cy);
        break;
    }
}
