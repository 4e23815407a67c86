// Art of level 5, the firecrackers: a festive night room around a toy phone whose display shows one of
// ten night scenes (the sky above each is left open for the fireworks), and the picture-change button.
//
// Sections:
//   [LAYOUT]     where the display and the phone sit
//   [NIGHT]      the sky, stars and moon every scene shares
//   [SCENES]     the ten foregrounds: town, castle, sea, mountains, fair, snow, rocket, forest, bridge, camp
//   [DRAWERS]    background, phone decoration, display pictures, button
#include "../image_registry.h"
#include "kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace art;

namespace {
constexpr double kPi = 3.14159265358979323846;

// ------------------------------------------------------------------------------------------------ [LAYOUT]
// The firework display, design edges (y up); the game lights fuses only inside it.
constexpr double kDispLeft = 163, kDispRight = 604, kDispBottom = 251, kDispTop = 811;
// The phone around it: a chin below for the picture button at (548, 227).
constexpr double kBodyLeft = 118, kBodyRight = 650, kBodyBottom = 140, kBodyTop = 898;

// The arguments run left, bottom, right, top in y-up design units, 441 wide and 560 high. The Box
// that comes back is used with y growing downward, so `d.bottom() - h` is a point above the lower
// edge. The phone and the picture both take their opening from here, which keeps them lined up.
Box display(const ImageRequest& req) {
    return designRect(req, kDispLeft, kDispBottom, kDispRight, kDispTop);
}

// ------------------------------------------------------------------------------------------------- [NIGHT]
struct Night {
    Color top, bottom;   // sky gradient
    double moonX, moonY; // share of the display box; moonX < 0: no moon
};

// `maxY` is the share of the box height, measured from the top, that may hold stars: 0.62 keeps
// them in the upper part of a scene, 1.0 uses the whole box. The generator comes in by reference
// and moves on, so anything drawn from it afterwards depends on how many stars were made here.
void stars(cairo_t* cr, Box b, Rng& rng, double maxY) {
    for (int i = 0; i < 46; ++i) {
        double x = rng.uniform(b.x + 6, b.right() - 6), y = rng.uniform(b.y + 6, b.y + (b.h * maxY));
        double r = rng.uniform(0.8, 2.2);
        cairo_new_path(cr);
        circle(cr, x, y, r);
        setColor(cr, withAlpha(pal::white, rng.uniform(0.5, 0.95)));
        cairo_fill(cr);
    }
    // The larger sparkles keep 14 away from the sides and stop at 90% of the star zone, because
    // they reach further from their centre than the dots do.
    for (int i = 0; i < 9; ++i)
        sparkle(cr, rng.uniform(b.x + 14, b.right() - 14), rng.uniform(b.y + 14, b.y + b.h * maxY * 0.9),
                rng.uniform(12, 22), withAlpha(rgb(0xfff6c8), 0.9));
}

// `r` is the radius of the disc. The halo reaches 1.9 times as far, 64.6 for the radius of 34 used
// here, and fades to nothing at its rim. It is painted first so that the disc covers its bright
// middle.
void moon(cairo_t* cr, double x, double y, double r) {
    cairo_new_path(cr);
    circle(cr, x, y, r * 1.9);
    fillRadial(cr, x, y, r * 1.9, withAlpha(rgb(0xfff3b0), 0.35), withAlpha(rgb(0xfff3b0), 0));
    cairo_new_path(cr);
    candyShape(cr, [&](cairo_t* c) { circle(c, x, y, r); }, centredBox(x, y, 2 * r, 2 * r), rgb(0xfff1a8),
               {4, true, 0, 0.18});
    face(cr, x, y + r * 0.12, r * 1.1, {true, Mouth::Smile});
}

// Paints from back to front: gradient, stars, moon. The moon therefore hides any star behind it,
// and the scene painted afterwards covers the lower sky. The moon's place is scaled from shares of
// the box, so 0.5 and 0.12 put it in the middle, 12% of the way down.
void nightSky(cairo_t* cr, Box d, const Night& n, std::uint32_t seed) {
    skyGradient(cr, d, n.top, n.bottom);
    Rng rng(seed);
    stars(cr, d, rng, 0.62);
    if (n.moonX >= 0) moon(cr, d.x + d.w * n.moonX, d.y + d.h * n.moonY, 34);
}

// Candy silhouette: a dark, softly shaded fill with the house outline.
void solid(cairo_t* cr, const PathFn& path, Box b, Color c, double ow = 4) {
    candyShape(cr, path, b, c, {ow, false, 0, 0.18});
    // Cairo keeps the current path until it is cleared or consumed, so this gives the caller an
    // empty one. Code that builds a path straight after a call to solid relies on that.
    cairo_new_path(cr);
}

void litWindow(cairo_t* cr, double x, double y, double w, double h) {
    Box b = {x, y, w, h};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, 3); }, b, rgb(0xffe07a), {2.5, false, 0, 0.1});
    cairo_new_path(cr);
}

// Rolling ground across the bottom of the display, from `y` down.
void ground(cairo_t* cr, Box d, double y, Color c, double phase) {
    solid(
        cr,
        [&](cairo_t* k) {
            // The shape runs 10 past the left, right and bottom of the display, so the clip set by
            // the display drawer cuts off those outlines and only the crest line is seen.
            cairo_move_to(k, d.x - 10, d.bottom() + 10);
            for (int i = 0; i <= 24; ++i) {
                double x = d.x - 10 + (d.w + 20) * i / 24;
                cairo_line_to(k, x, y - 10 * std::sin(phase + i * 0.45));
            }
            cairo_line_to(k, d.right() + 10, d.bottom() + 10);
            cairo_close_path(k);
        },
        {d.x, y - 10, d.w, d.bottom() - y + 10}, c);
}

// ------------------------------------------------------------------------------------------------ [SCENES]
void townScene(cairo_t* cr, Box d) {
    // The seed is a fixed name, apart from the one used for the sky, so changes to the stars do
    // not rebuild the town. House sizes and lit windows share this generator: one more draw
    // anywhere shifts everything after it.
    Rng rng(seedOf("fc_town"));
    double x = d.x - 8;
    int k = 0;
    // Starts 8 left of the display and runs until the right edge is passed, so both ends of the
    // row are cut by the clip. Widths of 52 to 80 less the overlap of 4 give steps of 48 to 76,
    // which makes 6 to 10 houses.
    while (x < d.right()) {
        double w = rng.uniform(52, 80), h = rng.uniform(110, 210);
        // The extra 10 of height pushes the rounded lower corners, radius 8, below the display
        // edge, so the houses seem to stand on it.
        Box b = {x, d.bottom() - h, w, h + 10};
        Color c = k % 2 ? rgb(0x5b3f9e) : rgb(0x44348a);
        solid(
            cr, [&](cairo_t* p) { roundedRect(p, b, 8); }, b, c);
        // Windows sit on a grid of 22 by 30, and each cell has a 60% chance of being lit. A house
        // 60 wide gets columns at 10 and 32; the next, at 54, would need 68 and fails the test.
        // Rows stop 24 above the display edge, which leaves room for a window 16 high.
        for (double wy = b.y + 16; wy < d.bottom() - 24; wy += 30)
            for (double wx = b.x + 10; wx + 14 < b.right() - 6; wx += 22)
                if (rng.uniform(0, 1) < 0.6) litWindow(cr, wx, wy, 12, 16);
        x += w - 4;
        ++k;
    }
}

void castleScene(cairo_t* cr, Box d) {
    ground(cr, d, d.bottom() - 70, rgb(0x3d6f6a), 0.4);
    const double cx = d.cx(), base = d.bottom() - 66;
    // `tx` is the centre line and `h` the wall height without the roof. The roof overhangs by 8 on
    // each side and is 0.9 of the width high: for width 60 and height 200 its tip is 254 above
    // `base`, and the flagpole ends at 276.
    auto tower = [&](double tx, double w, double h, Color roof) {
        Box b = {tx - w / 2, base - h, w, h};
        solid(
            cr, [&](cairo_t* p) { cairo_rectangle(p, b.x, b.y, b.w, b.h); }, b, rgb(0xb59be0));
        Box r = {tx - w / 2 - 8, b.y - w * 0.9, w + 16, w * 0.9};
        solid(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, r.x, r.bottom());
                cairo_line_to(p, tx, r.y);
                cairo_line_to(p, r.right(), r.bottom());
                cairo_close_path(p);
            },
            r, roof);
        litWindow(cr, tx - 7, b.y + 18, 14, 20);
        // A little flag on top.
        cairo_new_path(cr);
        cairo_move_to(cr, tx, r.y);
        cairo_line_to(cr, tx, r.y - 22);
        stroke(cr, 3);
        cairo_new_path(cr);
        polygon(cr, {{tx, r.y - 22}, {tx + 18, r.y - 16}, {tx, r.y - 10}});
        fillFlat(cr, pal::yellow);
        stroke(cr, 2.5);
        cairo_new_path(cr);
    };
    tower(cx - 120, 50, 150, pal::hotPink);
    tower(cx + 120, 50, 150, pal::hotPink);
    Box keep = {cx - 90, base - 120, 180, 120};
    solid(
        cr, [&](cairo_t* p) { cairo_rectangle(p, keep.x, keep.y, keep.w, keep.h); }, keep, rgb(0xc7b2ee));
    // Five battlements 28 wide at steps of 36 fill 4 to 176 of the 180 wide keep, leaving 4 free
    // at each end. They reach 2 into the wall so that no gap shows.
    for (int i = 0; i < 5; ++i) {
        Box m = {keep.x + 4 + i * 36, keep.y - 16, 28, 18};
        solid(
            cr, [&](cairo_t* p) { cairo_rectangle(p, m.x, m.y, m.w, m.h); }, m, rgb(0xc7b2ee), 3);
    }
    // Painted after the keep and its battlements so that it stands in front of them. The door
    // comes later still, since it lies on this tower's wall.
    tower(cx, 60, 200, pal::purple);
    Box door = {cx - 22, base - 52, 44, 52};
    solid(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, door.x, door.bottom());
            cairo_line_to(p, door.x, door.y + 22);
            // With y downward, the arc from pi to 2 pi passes over the top from left to right. Its
            // radius of 22 is half the door width, so it meets both door posts without a step.
            cairo_arc(p, door.cx(), door.y + 22, 22, kPi, 2 * kPi);
            cairo_line_to(p, door.right(), door.bottom());
            cairo_close_path(p);
        },
        door, pal::brown);
    litWindow(cr, cx - 70, base - 90, 16, 22);
    litWindow(cr, cx + 54, base - 90, 16, 22);
}

void seaScene(cairo_t* cr, Box d) {
    const double sea = d.bottom() - 170;
    Box water = {d.x, sea, d.w, d.bottom() - sea};
    cairo_new_path(cr);
    cairo_rectangle(cr, water.x, water.y, water.w, water.h);
    fillVertical(cr, water.y, water.bottom(), rgb(0x3a5fb8), rgb(0x223a7a));
    cairo_new_path(cr);
    // The moon's path on the water.
    for (int i = 0; i < 9; ++i) {
        // The streaks narrow from 80 to 32 and fade from 0.65 to 0.25 as they near the viewer. The
        // last ends 155 below the horizon, inside the 170 of water.
        double y = sea + 14 + i * 17, w = 80 - i * 6;
        cairo_new_path(cr);
        // 0.72 repeats the moonX of the third entry in kNights, so the reflection lies under the
        // moon. Change both together.
        roundedRect(cr, {d.x + d.w * 0.72 - w / 2, y, w, 5}, 2.5);
        fillFlat(cr, withAlpha(rgb(0xfff1a8), 0.65 - i * 0.05));
    }
    for (int i = 0; i < 6; ++i) {
        double y = sea + 30 + i * 24;
        cairo_new_path(cr);
        // Odd rows start 30 further right, half the 60 between waves, so the crests do not stack
        // in columns. Each move_to opens a new piece, and the whole row is stroked at once.
        for (double x = d.x + (i % 2) * 30; x < d.right(); x += 60) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 8, y - 6, x + 16, y - 6, x + 24, y);
        }
        stroke(cr, 2.5, withAlpha(pal::white, 0.35));
    }
    cairo_new_path(cr);
    // A little sailboat.
    const double bx = d.x + 120, by = sea + 50;
    solid(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, bx - 55, by);
            cairo_line_to(p, bx + 55, by);
            cairo_line_to(p, bx + 38, by + 26);
            cairo_line_to(p, bx - 38, by + 26);
            cairo_close_path(p);
        },
        {bx - 55, by, 110, 26}, pal::red);
    solid(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, bx - 2, by - 8);
            cairo_line_to(p, bx - 2, by - 96);
            cairo_line_to(p, bx - 50, by - 8);
            cairo_close_path(p);
        },
        {bx - 50, by - 96, 48, 88}, pal::white);
    solid(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, bx + 4, by - 8);
            cairo_line_to(p, bx + 4, by - 80);
            cairo_line_to(p, bx + 40, by - 8);
            cairo_close_path(p);
        },
        {bx + 4, by - 80, 36, 72}, pal::yellow);
}

void mountainScene(cairo_t* cr, Box d) {
    // `x` is the centre, and the foot lies 4 below the display so its outline is clipped away. The
    // slopes stop 10 short of the centre on each side, where a curve rounds the tip.
    auto peak = [&](double x, double w, double h, Color c, bool snow) {
        double base = d.bottom() + 4;
        Box b = {x - w / 2, base - h, w, h};
        solid(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, b.x, base);
                cairo_line_to(p, x - 10, b.y + 6);
                cairo_curve_to(p, x - 4, b.y, x + 4, b.y, x + 10, b.y + 6);
                cairo_line_to(p, b.right(), base);
                cairo_close_path(p);
            },
            b, c);
        if (!snow) return;
        cairo_new_path(cr);
        // The cap reaches 28% of the way down. The extra 6 at its corners allows for the blunt
        // tip: for a peak 260 by 210 the corner is 42.4 from the centre at a depth of 58.8, where
        // the slope is about 41 out, so the cap meets the edge.
        double t = 0.28;
        polygon(cr, {{x - 10, b.y + 6},
                     {x - w / 2 * t - 6, b.y + h * t},
                     {x - 12, b.y + h * t - 12},
                     {x, b.y + h * t + 2},
                     {x + 12, b.y + h * t - 12},
                     {x + w / 2 * t + 6, b.y + h * t},
                     {x + 10, b.y + 6}});
        fillFlat(cr, pal::white);
        stroke(cr, 3);
        cairo_new_path(cr);
    };
    // The two snowy peaks go first, then the lower one in front between them. The ground follows
    // and hides their feet, and the trees come last.
    peak(d.x + 90, 260, 210, rgb(0x6b5cc4), true);
    peak(d.x + 330, 300, 250, rgb(0x5a4bb0), true);
    peak(d.x + 220, 240, 150, rgb(0x7f6fd6), false);
    ground(cr, d, d.bottom() - 50, rgb(0x2f7b62), 1.2);
    for (int i = 0; i < 7; ++i) {
        double x = d.x + 30 + i * 64, y = d.bottom() - 44 + (i % 2) * 10;
        solid(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, x, y - 64);
                cairo_line_to(p, x + 22, y);
                cairo_line_to(p, x - 22, y);
                cairo_close_path(p);
            },
            {x - 22, y - 64, 44, 64}, rgb(0x3fa36b), 3.5);
    }
}

void fairScene(cairo_t* cr, Box d) {
    ground(cr, d, d.bottom() - 46, rgb(0x4b3a8f), 2.0);
    const double cx = d.x + d.w * 0.38, cy = d.bottom() - 175, r = 125;
    // Legs.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 70, d.bottom() - 30);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx + 70, d.bottom() - 30);
    // Stroking the same path twice, wide and then narrow, gives a coloured bar with a border of 3
    // on each side. This works because the stroke helper keeps the path; it must be cleared by
    // hand afterwards.
    stroke(cr, 12);
    stroke(cr, 6, pal::lilac);
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    stroke(cr, 10);
    stroke(cr, 5, pal::pink);
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    stroke(cr, 3, withAlpha(pal::white, 0.8));
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        // The cars are turned by 22.5 degrees so that they hang between the spokes, and set 10
        // lower to hang from the rim. The first is about 115.5 right of the hub and 47.8 + 10 =
        // 57.8 below it.
        double a = i * kPi / 4 + kPi / 8;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a) + 10;
        Box car = centredBox(x, y, 34, 26);
        solid(
            cr, [&](cairo_t* p) { roundedRect(p, car, 8); }, car, pal::candy(i), 3);
    }
    // Painted after the spokes to cover the point where they all meet.
    candyShape(cr, [&](cairo_t* p) { circle(p, cx, cy, 14); }, centredBox(cx, cy, 28, 28), pal::yellow,
               {3, true, 0, 0.2});
    cairo_new_path(cr);
    // A striped tent to its right.
    const double tx = d.x + d.w * 0.8, base = d.bottom() - 40;
    Box tent = {tx - 60, base - 110, 120, 110};
    auto tentPath = [&](cairo_t* p) {
        cairo_move_to(p, tent.x, base);
        cairo_line_to(p, tent.x + 8, base - 60);
        cairo_line_to(p, tx, tent.y);
        cairo_line_to(p, tent.right() - 8, base - 60);
        cairo_line_to(p, tent.right(), base);
        cairo_close_path(p);
    };
    solid(cr, tentPath, tent, pal::white);
    cairo_save(cr);
    // Adds the tent to the empty path left by solid; cairo_clip then uses it up. The save and
    // restore around it are what end the clip, as cairo can only narrow one.
    tentPath(cr);
    cairo_clip(cr);
    // Stripes run from the tip to base offsets -60 to -40, -20 to 0, 20 to 40 and 60 to 80. The
    // last still shows, because the walls bulge: 60 above the base it spans about 26 to 35, within
    // the wall at 52. The clip trims the rest.
    for (int i = -3; i <= 3; i += 2) {
        cairo_new_path(cr);
        polygon(cr, {{tx, tent.y}, {tx + i * 20.0, base + 4}, {tx + (i + 1) * 20.0, base + 4}});
        fillFlat(cr, pal::red);
    }
    cairo_restore(cr);
    // The stripes painted over the inner half of the tent's outline, so it is stroked again. The
    // path is cleared first because cairo_restore does not bring back or drop a path.
    cairo_new_path(cr);
    tentPath(cr);
    stroke(cr, 4);
    cairo_new_path(cr);
}

void snowScene(cairo_t* cr, Box d) {
    ground(cr, d, d.bottom() - 60, rgb(0xeaf2ff), 0.8);
    // `x` is the centre of the house. Its foot is 50 above the display edge, the lowest the
    // ground's crest can dip, so no sky shows under the wall. The roof overhangs by 12 and
    // overlaps the wall by 4.
    auto house = [&](double x, double w, double h, Color wall, Color roof) {
        double base = d.bottom() - 50;
        Box b = {x - w / 2, base - h, w, h};
        solid(
            cr, [&](cairo_t* p) { cairo_rectangle(p, b.x, b.y, b.w, b.h); }, b, wall);
        Box r = {b.x - 12, b.y - w * 0.55, w + 24, w * 0.55 + 4};
        solid(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, r.x, r.bottom());
                cairo_line_to(p, x, r.y);
                cairo_line_to(p, r.right(), r.bottom());
                cairo_close_path(p);
            },
            r, roof);
        // Snow on the roof.
        cairo_new_path(cr);
        cairo_move_to(cr, r.x + 10, r.bottom() - 12);
        cairo_line_to(cr, x, r.y + 2);
        cairo_line_to(cr, r.right() - 10, r.bottom() - 12);
        // An open line along both slopes, stroked wide in the outline colour and then in white, so
        // the snow has a border of 2.5.
        stroke(cr, 12, pal::outline);
        stroke(cr, 7, pal::white);
        cairo_new_path(cr);
        litWindow(cr, x - 12, b.y + 16, 24, 24);
    };
    house(d.x + 90, 90, 80, pal::pink, rgb(0x7a58c8));
    house(d.x + 230, 110, 100, pal::sky, pal::red);
    house(d.x + 370, 90, 76, pal::yellow, rgb(0x4f7be0));
    Rng rng(seedOf("fc_snow"));
    // The flakes come last so that they fall in front of the houses as well as the sky.
    for (int i = 0; i < 40; ++i) {
        cairo_new_path(cr);
        circle(cr, rng.uniform(d.x, d.right()), rng.uniform(d.y + 40, d.bottom() - 60), rng.uniform(2, 4));
        fillFlat(cr, withAlpha(pal::white, 0.85));
    }
    cairo_new_path(cr);
}

void rocketScene(cairo_t* cr, Box d) {
    ground(cr, d, d.bottom() - 56, rgb(0x6f5a9e), 0.2);
    // Craters and a little rocket on its pad.
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        ellipse(cr, d.x + 70 + i * 150, d.bottom() - 24 + (i % 2) * 8, 26, 8);
        fillFlat(cr, withAlpha(pal::outline, 0.3));
    }
    const double x = d.x + d.w * 0.62, base = d.bottom() - 60;
    Box body = {x - 32, base - 170, 64, 150};
    // `s` mirrors one fin to the other side. Both are painted before the body so that it covers
    // their inner edges, and both get the same box, which spans the pair.
    for (int s : {-1, 1})
        solid(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, x + s * 30, base - 70);
                cairo_line_to(p, x + s * 62, base - 10);
                cairo_line_to(p, x + s * 30, base - 26);
                cairo_close_path(p);
            },
            {x - 62, base - 70, 124, 60}, pal::red);
    solid(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x, body.y);
            cairo_curve_to(p, x + 44, body.y + 40, x + 34, body.bottom() - 10, x + 26, body.bottom());
            cairo_line_to(p, x - 26, body.bottom());
            cairo_curve_to(p, x - 34, body.bottom() - 10, x - 44, body.y + 40, x, body.y);
            cairo_close_path(p);
        },
        body, pal::white);
    candyShape(cr, [&](cairo_t* p) { circle(p, x, body.y + 62, 17); }, centredBox(x, body.y + 62, 34, 34),
               pal::sky, {4, true, 0, 0.2});
    cairo_new_path(cr);
    // The pad begins 2 above the tail of the rocket and is painted over it, so the rocket seems to
    // rest on it.
    Box pad = {x - 60, base - 22, 120, 22};
    solid(
        cr, [&](cairo_t* p) { roundedRect(p, pad, 6); }, pad, pal::grey);
    // A far planet with a ring, low on the left.
    const double px = d.x + 90, py = d.bottom() - 150, pr = 36;
    candyShape(cr, [&](cairo_t* p) { circle(p, px, py, pr); }, centredBox(px, py, 2 * pr, 2 * pr),
               pal::orange, {4, true, 0, 0.25});
    cairo_save(cr);
    cairo_translate(cr, px, py);
    // Squashes a circle of radius 36 into an ellipse reaching 61.2 sideways and 14.4 down. The arc
    // from 0 to pi is its lower half, the part of the ring that passes in front of the planet.
    cairo_scale(cr, 1.7, 0.4);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, pr, 0, kPi);
    // Cairo has already stored the points as scaled, so the ring keeps its shape. Restoring before
    // the strokes keeps the line evenly thick; under the scale it would be stretched as well.
    cairo_restore(cr);
    stroke(cr, 9);
    stroke(cr, 5, pal::yellow);
    cairo_new_path(cr);
}

void forestScene(cairo_t* cr, Box d) {
    ground(cr, d, d.bottom() - 40, rgb(0x25624f), 1.7);
    Rng rng(seedOf("fc_forest"));
    // The back row is painted first. The front row is shifted by 40, half the tree spacing, so it
    // fills the gaps, and it stands 12 lower, with shorter and lighter trees.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 6; ++i) {
            double x = d.x + 20 + i * 80 + row * 40 + rng.uniform(-8, 8);
            double base = d.bottom() - 30 + row * 12, h = rng.uniform(130, 190) - row * 30;
            Color c = row ? rgb(0x3fa36b) : rgb(0x2f7f5a);
            for (int tier = 0; tier < 3; ++tier) {
                // Each tier starts 0.26 of the height below the last but is 0.4 high, so it
                // overlaps the one above. For a height of 150 the tips are 150, 111 and 72 above
                // `base`, and the lowest edge is 12 above it.
                double ty = base - h + tier * h * 0.26, w = 34 + tier * 14;
                solid(
                    cr,
                    [&](cairo_t* p) {
                        cairo_move_to(p, x, ty);
                        cairo_line_to(p, x + w, ty + h * 0.4);
                        cairo_line_to(p, x - w, ty + h * 0.4);
                        cairo_close_path(p);
                    },
                    {x - w, ty, 2 * w, h * 0.4}, c, 3.5);
            }
        }
    // Fireflies.
    for (int i = 0; i < 16; ++i) {
        double x = rng.uniform(d.x + 10, d.right() - 10), y = rng.uniform(d.bottom() - 220, d.bottom() - 40);
        cairo_new_path(cr);
        circle(cr, x, y, 9);
        fillRadial(cr, x, y, 9, withAlpha(rgb(0xfffa9a), 0.9), withAlpha(rgb(0xfffa9a), 0));
    }
    cairo_new_path(cr);
}

void bridgeScene(cairo_t* cr, Box d) {
    const double water = d.bottom() - 80;
    cairo_new_path(cr);
    cairo_rectangle(cr, d.x, water, d.w, d.bottom() - water);
    fillVertical(cr, water, d.bottom(), rgb(0x4164c0), rgb(0x283f86));
    cairo_new_path(cr);
    const double deck = water - 40;
    Box road = {d.x - 10, deck, d.w + 20, 22};
    solid(
        cr, [&](cairo_t* p) { cairo_rectangle(p, road.x, road.y, road.w, road.h); }, road, pal::red);
    for (double tx : {d.x + d.w * 0.25, d.x + d.w * 0.75}) {
        // The towers start 150 above the deck and end 80 below it, which is 40 under the
        // waterline. Painted after the road, they stand in front of it.
        Box t = {tx - 14, deck - 150, 28, 230};
        solid(
            cr, [&](cairo_t* p) { roundedRect(p, t, 6); }, t, pal::red);
    }
    cairo_new_path(cr);
    // `a` and `b` repeat the tower centres from the loop above, and `top` lies 4 below the tower
    // tops, so the cable has to move with the towers.
    const double a = d.x + d.w * 0.25, b = d.x + d.w * 0.75, top = deck - 146;
    cairo_move_to(cr, d.x - 10, deck - 40);
    cairo_curve_to(cr, d.x + 40, deck - 60, a - 30, top + 20, a, top);
    // The control points are 10 above the deck, but a curve only leans toward them: in the middle
    // the cable is 44 above the deck. The outer spans end 10 beyond the display so that their ends
    // are clipped.
    cairo_curve_to(cr, a + 60, deck - 10, b - 60, deck - 10, b, top);
    cairo_curve_to(cr, b + 30, top + 20, d.right() - 40, deck - 60, d.right() + 10, deck - 40);
    stroke(cr, 8);
    stroke(cr, 4, pal::orange);
    cairo_new_path(cr);
    // Lamps along the deck and their glow on the water.
    for (int i = 0; i < 7; ++i) {
        double x = d.x + 30 + i * 64;
        cairo_new_path(cr);
        circle(cr, x, deck - 6, 6);
        fillFlat(cr, rgb(0xffe07a));
        stroke(cr, 2.5);
        cairo_new_path(cr);
        roundedRect(cr, {x - 3, water + 12, 6, 40}, 3);
        fillFlat(cr, withAlpha(rgb(0xffe07a), 0.4));
    }
    cairo_new_path(cr);
}

void campScene(cairo_t* cr, Box d) {
    ground(cr, d, d.bottom() - 70, rgb(0x3b7f55), 0.9);
    const double base = d.bottom() - 60, tx = d.x + 140;
    Box tent = {tx - 90, base - 120, 180, 120};
    solid(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, tent.x, base);
            cairo_line_to(p, tx, tent.y);
            cairo_line_to(p, tent.right(), base);
            cairo_close_path(p);
        },
        tent, pal::orange);
    solid(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, tx - 30, base);
            cairo_line_to(p, tx, base - 80);
            cairo_line_to(p, tx + 30, base);
            cairo_close_path(p);
        },
        {tx - 30, base - 80, 60, 80}, rgb(0xffe07a), 3);
    // Campfire with a warm glow.
    const double fx = d.x + 320, fy = base + 10;
    cairo_new_path(cr);
    // The glow goes down before the logs and flames, so it warms the ground and the tent without
    // tinting the fire itself.
    circle(cr, fx, fy - 20, 90);
    fillRadial(cr, fx, fy - 20, 90, withAlpha(rgb(0xffb347), 0.45), withAlpha(rgb(0xffb347), 0));
    cairo_new_path(cr);
    // Both logs go into one path and are stroked together, so no border line shows where they
    // cross.
    for (int s : {-1, 1}) {
        cairo_move_to(cr, fx - 30 * s, fy);
        cairo_line_to(cr, fx + 30 * s, fy - 14);
    }
    stroke(cr, 14);
    stroke(cr, 8, pal::brown);
    cairo_new_path(cr);
    // `s` scales the flame while its foot stays at `fy - 10`, so the small one sits inside the
    // large one. The tips are 80 and 52 above `fy`. The large flame must go first, and the inner
    // one is given an outline width of 0.
    auto flame = [&](double s, Color c) {
        solid(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, fx, fy - 70 * s - 10);
                cairo_curve_to(p, fx + 30 * s, fy - 40 * s, fx + 28 * s, fy - 10, fx, fy - 10);
                cairo_curve_to(p, fx - 28 * s, fy - 10, fx - 30 * s, fy - 40 * s, fx, fy - 70 * s - 10);
                cairo_close_path(p);
            },
            {fx - 30 * s, fy - 70 * s - 10, 60 * s, 70 * s}, c, s > 0.7 ? 4 : 0);
    };
    flame(1.0, pal::orange);
    flame(0.6, pal::yellow);
}

// The numbers must stay in step with the order of kNights, because the display drawer uses the
// same `k` for both. Scene 10, like any number outside 1 to 9, goes to the camp.
void scene(cairo_t* cr, Box d, int k) {
    switch (k) {
    case 1:
        townScene(cr, d);
        break;
    case 2:
        castleScene(cr, d);
        break;
    case 3:
        seaScene(cr, d);
        break;
    case 4:
        mountainScene(cr, d);
        break;
    case 5:
        fairScene(cr, d);
        break;
    case 6:
        snowScene(cr, d);
        break;
    case 7:
        rocketScene(cr, d);
        break;
    case 8:
        forestScene(cr, d);
        break;
    case 9:
        bridgeScene(cr, d);
        break;
    default:
        campScene(cr, d);
        break;
    }
}

// Entry k - 1 is the sky of scene k. The seventh, for the rocket, has no moon. When a moon is
// moved, keep it clear of the tall parts of its scene.
const Night kNights[10] = {
    {rgb(0x1c1a5e), rgb(0x6a3fa8), 0.78, 0.14}, {rgb(0x2a1660), rgb(0xa24f9e), 0.2, 0.13},
    {rgb(0x10245e), rgb(0x3f6fc0), 0.72, 0.16}, {rgb(0x1a1f5a), rgb(0x5a62c8), 0.8, 0.12},
    {rgb(0x2b1458), rgb(0x8a3f9a), 0.82, 0.13}, {rgb(0x1b2a6a), rgb(0x6f8fe0), 0.2, 0.14},
    {rgb(0x0f0f3a), rgb(0x452a86), -1, 0},      {rgb(0x0f2a4a), rgb(0x2f6a80), 0.8, 0.12},
    {rgb(0x221658), rgb(0x7a4aa8), 0.5, 0.12},  {rgb(0x16194f), rgb(0x5b3f9e), 0.25, 0.13},
};
} // namespace

// ----------------------------------------------------------------------------------------------- [DRAWERS]
ASSET_DRAWER(fire_bg) {
    // A party room at night: deep violet wall, bunting, fairy lights, bokeh.
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0x2c1d6b), rgb(0x7a3fa0));
    Rng rng(seedOf(req.file));
    bokeh(cr, all, rng, 26, withAlpha(pal::pink, 0.18), 10, 34);
    bokeh(cr, all, rng, 18, withAlpha(pal::yellow, 0.16), 8, 26);
    stars(cr, all, rng, 1.0);
    // Fairy lights swinging along the top and bottom.
    for (double y0 : {40.0, 990.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, -10, y0);
        for (int i = 0; i < 6; ++i) {
            double x = -10 + i * 130;
            cairo_curve_to(cr, x + 40, y0 + 36, x + 90, y0 + 36, x + 130, y0);
        }
        stroke(cr, 3, withAlpha(pal::outline, 0.8));
        cairo_new_path(cr);
        for (int i = 0; i < 24; ++i) {
            // `i / 4` is whole-number division and picks the swag; `i % 4` sets the bulb at 0.125,
            // 0.375, 0.625 or 0.875 along it.
            double t = (i % 4 + 0.5) / 4, x = -10 + (i / 4) * 130 + 130 * t;
            // This is the height of the wire's own curve, 108 * t * (1 - t), plus 8, half a bulb,
            // so that the bulb hangs from the wire. At t = 0.375 it gives 25.3 + 8 = 33.3 below
            // `y0`. Change the curve's 36 and this one together.
            double y = y0 + 36 * 4 * t * (1 - t) * 0.75 + 8;
            Color c = pal::candy(i);
            cairo_new_path(cr);
            circle(cr, x, y, 16);
            fillRadial(cr, x, y, 16, withAlpha(c, 0.55), withAlpha(c, 0));
            candyShape(cr, [&](cairo_t* p) { ellipse(p, x, y, 6, 8); }, centredBox(x, y, 12, 16), c,
                       {2.5, true, 0, 0.2});
            cairo_new_path(cr);
        }
    }
}

ASSET_DRAWER(fire_phone_deco) {
    // The toy phone; its screen is covered by the display picture, its chin holds the picture button.
    Box body = designRect(req, kBodyLeft, kBodyBottom, kBodyRight, kBodyTop);
    toyPhone(cr, body, display(req), {rgb(0x5fb8ff), pal::purple, rgb(0x1c1a5e), false, false});
    // Stickers on the chin: a rocket, stars and a heart.
    auto [sx, sy] = design(req, 250, 196);
    // Draws a star, a heart and a star 62 apart, with the larger heart on the anchor point.
    for (int i = 0; i < 3; ++i) {
        double x = sx + i * 62 - 62, s = i == 1 ? 40 : 30;
        cairo_new_path(cr);
        if (i == 1)
            heart(cr, x, sy, s, s * 0.9);
        else
            star(cr, x, sy, s * 0.6, s * 0.27);
        fillFlat(cr, i == 1 ? pal::hotPink : pal::yellow);
        stroke(cr, 3.5);
        cairo_new_path(cr);
    }
}

ASSET_DRAWER(fire_display) {
    // Opaque inside the display only; the rest of the canvas stays clear so the phone shows.
    Box d = display(req);
    // Holds the index to 1 to 10, so 0 shows the town and 12 the camp. This also keeps the lookup
    // in kNights inside the table.
    const int k = std::clamp(req.index, 1, 10);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, d, 14);
    cairo_clip(cr);
    nightSky(cr, d, kNights[k - 1], seedOf(req.file));
    scene(cr, d, k);
    // The clip must end before the frame is stroked, or the outer half of its 4 wide line would be
    // cut off. The scenes count on this clip, as several of them draw past the display edges.
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRect(cr, d, 14);
    stroke(cr, 4);
    cairo_new_path(cr);
}

ASSET_DRAWER(fire_change_button) {
    // A round yellow button showing a little framed picture: "change the picture".
    Box b = canvas(req);
    roundButton(cr, b, pal::yellow, 5);
    Box pic = centredBox(b.cx(), b.cy() + 1, b.w * 0.5, b.h * 0.4);
    cairo_new_path(cr);
    roundedRect(cr, pic, 5);
    fillVertical(cr, pic.y, pic.bottom(), rgb(0x2c2a7a), rgb(0x7a4aa8));
    cairo_save(cr);
    // Uses the frame path left by the fill as the clip and keeps it, so the next line has to clear
    // it before the hills are added.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    polygon(cr, {{pic.x, pic.bottom()},
                 {pic.x + pic.w * 0.35, pic.y + pic.h * 0.45},
                 {pic.x + pic.w * 0.6, pic.bottom() - pic.h * 0.25},
                 {pic.x + pic.w * 0.75, pic.y + pic.h * 0.6},
                 {pic.right(), pic.bottom()}});
    fillFlat(cr, pal::mint);
    cairo_restore(cr);
    cairo_new_path(cr);
    star(cr, pic.x + pic.w * 0.72, pic.y + pic.h * 0.3, 6, 2.6);
    fillFlat(cr, pal::yellow);
    cairo_new_path(cr);
    roundedRect(cr, pic, 5);
    stroke(cr, 3.5);
    cairo_new_path(cr);
    // Two curved arrows round it: the pictures go round.
    for (int s : {0, 1}) {
        // The two arcs start half a turn apart, and each sweeps 0.55 pi, or 99 degrees, leaving
        // gaps of 81 degrees for the arrowheads. With y downward, growing angles run clockwise.
        double a0 = s ? kPi * 0.15 : kPi * 1.15, a1 = a0 + kPi * 0.55;
        cairo_new_path(cr);
        cairo_arc(cr, b.cx(), b.cy(), b.w * 0.36, a0, a1);
        stroke(cr, 7);
        stroke(cr, 3.5, pal::white);
        double ex = b.cx() + b.w * 0.36 * std::cos(a1), ey = b.cy() + b.w * 0.36 * std::sin(a1);
        // (tx, ty) is the unit direction of travel at the arc's end. The head's tip lies 7 ahead
        // along it, and the two back corners lie 2 behind and 6 to either side, so the head
        // follows the arc whatever its angle.
        double tx = -std::sin(a1), ty = std::cos(a1);
        cairo_new_path(cr);
        polygon(cr, {{ex + tx * 7, ey + ty * 7},
                     {ex - ty * 6 - tx * 2, ey + tx * 6 - ty * 2},
                     {ex + ty * 6 - tx * 2, ey - tx * 6 - ty * 2}});
        fillFlat(cr, pal::white);
        stroke(cr, 2.5);
        cairo_new_path(cr);
    }
}
