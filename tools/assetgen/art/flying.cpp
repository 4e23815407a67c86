// Art of the flying game: a tall sky world of six stacked tiles (meadow, blue sky, rainbow sunset,
// dusk, starry space), the rope and jump pad, the stars to catch, the flying princess and the meter.
//
// Sections:
//   [WORLD]      the sky colour by height and the decorations, both in world coordinates
//   [TILES]      one tile: the slice of the world it shows
//   [PIECES]     rope, jump pad, star, princess frames, power meter
#include "../image_registry.h"
#include "kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace art;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTile = 1024;          // world units per tile
constexpr double kWorldTop = 6 * kTile; // top edge of tile 6
constexpr double kStandingScale = 0.4;  // the kit princess (300 x 440) at the foot of a 140 x 232 frame

// ----------------------------------------------------------------------------------------------- [WORLD]
// World coordinates: x as on screen, y up from the bottom of tile 1. Everything is drawn from the
// world, never from the tile, so tile edges meet without a seam.
struct SkyStop {
    double y;
    Color c;
};
const std::vector<SkyStop>& skyStops() {
    static const std::vector<SkyStop> stops = {
        {0, rgb(0xd6f3ff)},    {1300, rgb(0x8fd9ff)}, {2600, rgb(0x6cbcff)},     {3400, rgb(0xffc1e0)},
        {4200, rgb(0xc59bff)}, {5100, rgb(0x6a4fc4)}, {kWorldTop, rgb(0x2b2266)}};
    return stops;
}

enum class Deco { Cloud, Bird, Balloon, Rainbow, Twinkle, Moon, Planet, GlowPlanet, Comet };
struct Item {
    Deco kind;
    double x, y, size;
    int colour;
};

// Fixed scatter: the same world on every build.
const std::vector<Item>& decorations() {
    static const std::vector<Item> items = [] {
        std::vector<Item> v;
        Rng rng(seedOf("FlyV_world"));
        for (double y = 760; y < 4300; y += rng.uniform(230, 330)) {
            if (y > 2880 && y < 3420) continue; // the rainbow has its own clouds
            v.push_back({Deco::Cloud, rng.uniform(150, 620), y, rng.uniform(150, 240), 0});
        }
        for (int i = 0; i < 7; ++i)
            v.push_back({Deco::Bird, rng.uniform(180, 600), rng.uniform(1250, 2700), rng.uniform(30, 44), 0});
        v.push_back({Deco::Balloon, 560, 1900, 90, 0});
        v.push_back({Deco::Balloon, 230, 2750, 80, 3});
        v.push_back({Deco::Balloon, 520, 3900, 70, 5});
        v.push_back({Deco::Rainbow, 384, 3150, 330, 0});
        for (int i = 0; i < 150; ++i) {
            double y = rng.uniform(4200, kWorldTop + 200);
            if (rng.uniform(0, 1) < (y - 4200) / 2000) // denser as the sky darkens
                v.push_back({Deco::Twinkle, rng.uniform(10, 758), y, rng.uniform(6, 15), 0});
        }
        v.push_back({Deco::Planet, 600, 4420, 56, 1});
        v.push_back({Deco::Comet, 200, 4700, 60, 0});
        v.push_back({Deco::Moon, 560, 4960, 110, 0});
        // Tile 6 is also seen upside down above itself, so it only holds things that look the same
        // both ways up: glowing round planets and twinkles.
        v.push_back({Deco::GlowPlanet, 230, 5700, 70, 4});
        v.push_back({Deco::GlowPlanet, 610, 5930, 40, 6});
        v.push_back({Deco::GlowPlanet, 470, 5420, 26, 2});
        return v;
    }();
    return items;
}

Color skyAt(double y) {
    const auto& s = skyStops();
    for (size_t i = 1; i < s.size(); ++i)
        if (y <= s[i].y) return mix(s[i - 1].c, s[i].c, (y - s[i - 1].y) / (s[i].y - s[i - 1].y));
    return s.back().c;
}

// The decorations are drawn in surface orientation (y down) around their centre on the tile.
void drawBird(cairo_t* cr, double x, double y, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - s, y - s * 0.15);
    cairo_curve_to(cr, x - s * 0.6, y - s * 0.6, x - s * 0.2, y - s * 0.5, x, y);
    cairo_curve_to(cr, x + s * 0.2, y - s * 0.5, x + s * 0.6, y - s * 0.6, x + s, y - s * 0.15);
    stroke(cr, s * 0.16, withAlpha(pal::outline, 0.7));
    cairo_new_path(cr);
}

void drawBalloon(cairo_t* cr, double x, double y, double s, Color c) {
    // Basket under the envelope, ropes between.
    cairo_new_path(cr);
    for (double dx : {-0.22, 0.22}) {
        cairo_move_to(cr, x + dx * s * 1.4, y + s * 0.55);
        cairo_line_to(cr, x + dx * s * 0.7, y + s * 1.05);
    }
    stroke(cr, 3, pal::outline);
    cairo_new_path(cr);
    Box basket = {x - s * 0.22, y + s * 0.99, s * 0.44, s * 0.26};
    candyShape(cr, [&](cairo_t* k) { roundedRect(k, basket, 5); }, basket, pal::brown, {4, false, 0, 0.2});
    Box env = centredBox(x, y, s * 1.3, s * 1.4);
    auto envelope = [&](cairo_t* k) {
        cairo_move_to(k, x, y + s * 0.7);
        cairo_curve_to(k, x - s * 0.9, y + s * 0.1, x - s * 0.75, y - s * 0.72, x, y - s * 0.7);
        cairo_curve_to(k, x + s * 0.75, y - s * 0.72, x + s * 0.9, y + s * 0.1, x, y + s * 0.7);
        cairo_close_path(k);
    };
    candyShape(cr, envelope, env, c, {4.5, true, 0, 0.25});
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + s * 0.66);
    cairo_curve_to(cr, x - s * 0.3, y, x - s * 0.3, y - s * 0.4, x, y - s * 0.68);
    cairo_move_to(cr, x, y + s * 0.66);
    cairo_curve_to(cr, x + s * 0.3, y, x + s * 0.3, y - s * 0.4, x, y - s * 0.68);
    stroke(cr, 3, withAlpha(pal::white, 0.6));
    cairo_new_path(cr);
}

void drawRainbow(cairo_t* cr, double x, double y, double r) {
    const Color bands[] = {pal::red, pal::orange, pal::yellow, pal::green, pal::sky, pal::purple};
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r - i * 22, kPi, 2 * kPi);
        setColor(cr, withAlpha(bands[i], 0.75));
        cairo_set_line_width(cr, 22);
        cairo_stroke(cr);
    }
    fluffyCloud(cr, centredBox(x - r + 50, y - 20, 200, 100));
    fluffyCloud(cr, centredBox(x + r - 50, y - 20, 200, 100));
}

void drawMoon(cairo_t* cr, double x, double y, double r) {
    cairo_new_path(cr);
    circle(cr, x, y, r * 1.6);
    fillRadial(cr, x, y, r * 1.6, withAlpha(rgb(0xfff3b0), 0.35), withAlpha(rgb(0xfff3b0), 0));
    candyShape(cr, [&](cairo_t* k) { circle(k, x, y, r); }, centredBox(x, y, 2 * r, 2 * r), rgb(0xfff1a8),
               {5, true, 0, 0.18});
    face(cr, x, y + r * 0.1, r * 1.1, {true, Mouth::Smile});
}

void drawPlanet(cairo_t* cr, double x, double y, double r, Color c) {
    // The ring passes behind the planet at the top and in front of it at the bottom.
    auto ring = [&](double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.7, 0.42);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, from, to);
        cairo_restore(cr);
        stroke(cr, r * 0.28, pal::outline);
        stroke(cr, r * 0.16, lighten(pal::yellow, 0.2));
        cairo_new_path(cr);
    };
    ring(kPi, 2 * kPi);
    Box b = centredBox(x, y, 2 * r, 2 * r);
    candyShape(cr, [&](cairo_t* k) { circle(k, x, y, r); }, b, c, {5, true, 0, 0.3});
    ring(0, kPi);
}

// Lit from its centre, so it looks the same upside down.
void drawGlowPlanet(cairo_t* cr, double x, double y, double r, Color c) {
    cairo_new_path(cr);
    circle(cr, x, y, r * 1.7);
    fillRadial(cr, x, y, r * 1.7, withAlpha(lighten(c, 0.4), 0.35), withAlpha(c, 0));
    cairo_new_path(cr);
    circle(cr, x, y, r);
    fillRadial(cr, x, y, r, lighten(c, 0.45), shade(c, 0.15));
    stroke(cr, 5, pal::outline);
    cairo_new_path(cr);
    const Pt craters[] = {{-0.4, 0}, {0.35, -0.35}, {0.35, 0.35}}; // mirror-symmetric about the middle
    for (auto [cx, cy] : craters) {
        cairo_new_path(cr);
        circle(cr, x + cx * r, y + cy * r, r * 0.14);
        fillFlat(cr, withAlpha(shade(c, 0.3), 0.5));
    }
    cairo_new_path(cr);
}

void drawComet(cairo_t* cr, double x, double y, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + s * 2.6, y - s * 1.2);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + s * 2.6, y - s * 1.2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, s * 0.35);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    sparkle(cr, x, y, s * 0.7, rgb(0xfff6c0));
}

// `top` is the world y of the tile's top edge: an item at world y sits on surface row top - y.
void drawItem(cairo_t* cr, const Item& it, double top) {
    const double x = it.x, y = top - it.y, s = it.size;
    switch (it.kind) {
    case Deco::Cloud:
        fluffyCloud(cr, centredBox(x, y, s, s * 0.5));
        break;
    case Deco::Bird:
        drawBird(cr, x, y, s);
        break;
    case Deco::Balloon:
        drawBalloon(cr, x, y, s, pal::candy(it.colour));
        break;
    case Deco::Rainbow:
        drawRainbow(cr, x, y, s);
        break;
    case Deco::Twinkle:
        sparkle(cr, x, y, s, withAlpha(rgb(0xfff6c0), 0.85));
        break;
    case Deco::Moon:
        drawMoon(cr, x, y, s);
        break;
    case Deco::Planet:
        drawPlanet(cr, x, y, s, pal::candy(it.colour));
        break;
    case Deco::GlowPlanet:
        drawGlowPlanet(cr, x, y, s, pal::candy(it.colour));
        break;
    case Deco::Comet:
        drawComet(cr, x, y, s);
        break;
    }
}

// The meadow at the foot of the world, drawn in tile 1's surface pixels (ground line near y 150).
void drawMeadow(cairo_t* cr, const ImageRequest& req) {
    Box all = canvas(req);
    // A far-off castle on a hill.
    hill(cr, all, all.h - 330, 70, 1.3, rgb(0xb7e8b0));
    const double cx = 590, base = all.h - 300;
    for (double tx : {-70.0, 70.0}) {
        Box tower = {cx + tx - 26, base - 150, 52, 150};
        candyShape(cr, [&](cairo_t* k) { roundedRect(k, tower, 6); }, tower, rgb(0xffe3f1),
                   {4, false, 0, 0.15});
        candyShape(
            cr,
            [&](cairo_t* k) {
                polygon(k,
                        {{tower.x - 8, tower.y}, {tower.cx(), tower.y - 60}, {tower.right() + 8, tower.y}});
            },
            {tower.x - 8, tower.y - 60, tower.w + 16, 60}, pal::purple, {4, true, 0, 0.2});
    }
    Box keep = {cx - 50, base - 110, 100, 110};
    candyShape(cr, [&](cairo_t* k) { roundedRect(k, keep, 6); }, keep, rgb(0xffd0e8), {4, false, 0, 0.15});
    Box door = {cx - 16, base - 48, 32, 48};
    candyShape(cr, [&](cairo_t* k) { roundedRect(k, door, 14); }, door, pal::hotPink, {3.5, false, 0, 0.2});
    hill(cr, all, all.h - 230, 60, 0.2, rgb(0x9ee39a));
    hill(cr, all, all.h - 160, 40, 2.2, rgb(0x6fd37a));
    // Trees and flowers on the near hill.
    for (double tx : {70.0, 700.0}) {
        Box trunk = {tx - 9, all.h - 250, 18, 70};
        candyShape(cr, [&](cairo_t* k) { roundedRect(k, trunk, 6); }, trunk, pal::brown, {4, false, 0, 0.2});
        Box crown = centredBox(tx, all.h - 270, 110, 100);
        candyShape(cr, [&](cairo_t* k) { ellipse(k, tx, all.h - 270, 55, 50); }, crown, pal::green,
                   {4.5, true, 0, 0.25});
    }
    Rng rng(seedOf("FlyV_meadow"));
    for (int i = 0; i < 16; ++i) {
        double x = rng.uniform(15, 753);
        if (x > 250 && x < 520) continue; // the jump pad and the princess stand there
        flower(cr, x, rng.uniform(all.h - 120, all.h - 20), rng.uniform(22, 34), pal::candy(i), pal::yellow);
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------ [TILES]
// Tile k shows world y from 1024 (k - 1) to 1024 k.
ASSET_DRAWER(fly_sky) {
    const int k = std::clamp(req.index, 1, 6);
    const double y0 = kTile * (k - 1), y1 = kTile * k;
    Box all = canvas(req);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, all.h);
    for (double y = y1; y >= y0 - 0.5; y -= kTile / 8) {
        Color c = skyAt(y);
        cairo_pattern_add_color_stop_rgba(p, (y1 - y) / kTile, c.r, c.g, c.b, 1);
    }
    cairo_rectangle(cr, 0, 0, all.w, all.h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    for (const Item& it : decorations())
        if (it.y + 2 * it.size + 400 > y0 && it.y - 2 * it.size - 400 < y1) drawItem(cr, it, y1);
    if (k == 1) drawMeadow(cr, req);
}

// ----------------------------------------------------------------------------------------------- [PIECES]
// A striped candy rope from a ring at the top to a big pull knob at the bottom.
ASSET_DRAWER(fly_rope) {
    Box b = canvas(req);
    const double cx = b.cx();
    cairo_new_path(cr);
    circle(cr, cx, 12, 8);
    stroke(cr, 5, pal::outline);
    cairo_new_path(cr);
    Box cord = {cx - 7, 18, 14, b.h - 70};
    candyShape(cr, [&](cairo_t* k) { roundedRect(k, cord, 7); }, cord, pal::white, {4, false, 0, 0.1});
    cairo_save(cr);
    roundedRect(cr, cord.inset(2), 5);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (double y = cord.y - 14; y < cord.bottom(); y += 16)
        polygon(cr, {{cord.x, y}, {cord.right(), y + 8}, {cord.right(), y + 15}, {cord.x, y + 7}});
    setColor(cr, pal::red);
    cairo_fill(cr);
    cairo_restore(cr);
    Box knob = centredBox(cx, b.h - 30, 36, 48);
    candyShape(cr, [&](cairo_t* k) { ellipse(k, knob.cx(), knob.cy(), 17, 23); }, knob, pal::red,
               {4.5, true, 0, 0.25});
}

namespace {
// A round trampoline seen from the front; `press` 0..1 sinks the mat and squashes the legs.
void trampoline(cairo_t* cr, const ImageRequest& req, double press) {
    Box b = canvas(req);
    const double matY = 12 + press * 14;
    for (double lx : {30.0, 100.0, 170.0}) {
        Box leg = {lx - 6, matY + 4, 12, b.h - matY - 8};
        candyShape(cr, [&](cairo_t* k) { roundedRect(k, leg, 5); }, leg, pal::purple, {3.5, false, 0, 0.2});
    }
    Box rim = {6, matY - 10, b.w - 12, 22 - press * 4};
    candyShape(cr, [&](cairo_t* k) { roundedRect(k, rim, rim.h / 2); }, rim, pal::hotPink,
               {4.5, true, 0, 0.25});
    // The mat sags in the middle when pressed.
    Box mat = {22, matY - 10 + 3, b.w - 44, 8 + press * 10};
    cairo_new_path(cr);
    cairo_move_to(cr, mat.x, mat.y);
    cairo_curve_to(cr, mat.x + mat.w * 0.3, mat.y + mat.h, mat.right() - mat.w * 0.3, mat.y + mat.h,
                   mat.right(), mat.y);
    cairo_close_path(cr);
    fillFlat(cr, rgb(0x4a3a9a));
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i)
        sparkle(cr, 26 + i * 30.0, rim.cy() + 1, 7, withAlpha(pal::white, 0.8));
}
} // namespace

ASSET_DRAWER(fly_pad) {
    trampoline(cr, req, 0);
}

ASSET_DRAWER(fly_pad_flexed) {
    trampoline(cr, req, 1);
}

// A glossy golden star with a smile; the box is the catch area.
ASSET_DRAWER(fly_star) {
    Box b = canvas(req);
    const double r = b.w / 2 - 3;
    candyShape(cr, [&](cairo_t* k) { star(k, b.cx(), b.cy() + 2, r, r * 0.5); }, b.inset(3), pal::yellow,
               {4, true, 0, 0.25});
    face(cr, b.cx(), b.cy() + 4, b.w * 0.36, {false, Mouth::Smile});
}

// The princess with fairy wings. Frame 1 (also the standing picture) has the wings half open; the
// others flap them and leave a trail of sparkles. The frame is taller than she is and she stands at
// its foot: centred where the game puts her, her shoes then rest on the jump pad's rim.
ASSET_DRAWER(fly_princess) {
    Box b = canvas(req);
    const int frame = std::clamp(req.index, 1, 4);
    const double flap[] = {0.35, 0.7, 1.0, 0.7};
    const double open = flap[frame - 1];
    const double k = kStandingScale;
    const double px = (b.w - 300 * k) / 2, py = b.h - 440 * k - 2;
    // Wings behind her shoulders.
    const double sx = b.cx(), sy = py + 200 * k;
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, sx, sy);
        cairo_scale(cr, side, 1);
        cairo_rotate(cr, -0.5 * open);
        Box wing = {4, -46, 62, 54};
        candyShape(cr, [&](cairo_t* c) { ellipse(c, 34, -22, 32, 24); }, wing, withAlpha(pal::lilac, 0.9),
                   {3.5, true, 0, 0.1});
        Box low = {4, -4, 44, 36};
        candyShape(cr, [&](cairo_t* c) { ellipse(c, 24, 12, 22, 16); }, low, withAlpha(pal::rose, 0.9),
                   {3.5, true, 0, 0.1});
        cairo_restore(cr);
    }
    princess(cr, px, py, k, {pal::pink, rgb(0xffc94a), true, true, false});
    if (frame > 1)
        for (int i = 0; i < 3; ++i)
            sparkle(cr, b.cx() - 30 + i * 30 + frame * 3, b.h - 8 - ((i + frame) % 3) * 5, 10 + (i % 2) * 4,
                    pal::yellow);
}

// The meter's trough: a dark rounded slot with a lightning badge at its left end.
ASSET_DRAWER(fly_meter_back) {
    Box b = canvas(req).inset(3);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, b.h / 2); }, b, pal::purple, {5, false, 0, 0.2});
    Box inner = centredBox(b.cx(), b.cy(), 482, 32);
    cairo_new_path(cr);
    roundedRect(cr, inner, inner.h / 2);
    fillVertical(cr, inner.y, inner.bottom(), darken(pal::purple, 0.5), darken(pal::purple, 0.25));
    cairo_new_path(cr);
}

// The fill: green through yellow to red, so a fuller bar looks stronger; gloss and round ends.
ASSET_DRAWER(fly_meter_fill) {
    Box b = canvas(req).inset(2);
    cairo_new_path(cr);
    roundedRect(cr, b, b.h / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(b.x, 0, b.right(), 0);
    const Color stops[] = {pal::green, pal::yellow, pal::orange, pal::red};
    for (int i = 0; i < 4; ++i)
        cairo_pattern_add_color_stop_rgba(p, i / 3.0, stops[i].r, stops[i].g, stops[i].b, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    gloss(cr, b, 0.6);
    stroke(cr, 3, withAlpha(pal::outline, 0.6));
    cairo_new_path(cr);
}
