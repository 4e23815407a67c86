// Art of the game shell: splash, main screen, level select, navigation panel, between-level loading
// screen, play-area menu and exit pop-up, plus the level pictures on the level cards.
//
// Sections:
//   [SPLASH]     background, logo pieces, bar, car
//   [BUTTONS]    the round panel buttons shared by many screens
//   [MAIN]       title screen pieces
//   [LEVELS]     level-select background, frame, scroll parts, New tag
//   [CARDS]      the twelve level pictures and the card around them
//   [LOADING]    between-level loading screen
//   [EXIT]       exit pop-up
//   [MISC]       probes and blanks
#include "../image_registry.h"
#include "ListFrames.h"
#include "kit.h"

#include <cmath>
#include <string>

using namespace art;

namespace {
// Angles in this file are radians in cairo's y-down space, so a positive angle turns clockwise on
// screen and -kPi / 2 points straight up. The ring arcs and the tilts below depend on that
// direction.
constexpr double kPi = 3.14159265358979323846;

// Candy bar fill with diagonal stripes; shared by the splash and the loading screen.
void stripedBar(cairo_t* cr, Box b, Color base) {
    // The 4 wide rim at the end is centred on this path and reaches 2 outwards, so an inset of 2.5
    // keeps it inside the box.
    Box inner = b.inset(2.5);
    const double r = inner.h / 2;
    cairo_save(cr);
    roundedRect(cr, inner, r);
    fillVertical(cr, inner.y, inner.bottom(), lighten(base, 0.3), shade(base, 0.1));
    // The clip reuses the path that fillVertical was given, so that helper has to leave the path
    // in place. With an empty path here the stripes and the gloss would vanish.
    cairo_clip(cr);
    cairo_new_path(cr);
    // Stripes start one bar height left of the bar and run one past its right end, so the slanted
    // ends are covered too. With a height of 20 a stripe spans x to x+10 at the bottom and x+10 to
    // x+20 at the top, and the next begins at x+22. They gather in one path that a single fill
    // paints.
    for (double x = inner.x - inner.h; x < inner.right() + inner.h; x += inner.h * 1.1) {
        polygon(cr, {{x, inner.bottom()},
                     {x + inner.h * 0.5, inner.bottom()},
                     {x + inner.h * 1.0, inner.y},
                     {x + inner.h * 0.5, inner.y}});
    }
    setColor(cr, withAlpha(pal::white, 0.28));
    cairo_fill(cr);
    // cairo_fill has used up the stripe path, so the bar's shape is set again before the gloss
    // goes on.
    roundedRect(cr, inner, r);
    gloss(cr, inner, 0.5);
    cairo_restore(cr);
    // The restore drops the clip but not the path, which cairo keeps outside its saved state;
    // hence the fresh path. Stroked inside the clip, the rim would lose its outer half.
    cairo_new_path(cr);
    roundedRect(cr, inner, r);
    stroke(cr, 4, darken(base, 0.35));
    cairo_new_path(cr);
}

// Dark rounded trough the bars slide into.
void barTrough(cairo_t* cr, Box b) {
    Box outer = b.inset(3);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, outer, outer.h / 2); }, outer, pal::purple,
               {5, false, 0, 0.2});
    // The groove's margin is a share of the height, so trough and groove keep their proportions at
    // any size: an outer height of 50 gives a margin of 8 and a groove 34 high.
    Box inner = outer.inset(outer.h * 0.16);
    cairo_new_path(cr);
    roundedRect(cr, inner, inner.h / 2);
    // Dark at the top and lighter below, the reverse of the bar's own gradient, which makes the
    // groove look sunken.
    fillVertical(cr, inner.y, inner.bottom(), darken(pal::purple, 0.45), darken(pal::purple, 0.2));
    cairo_new_path(cr);
}

// The clear rows above a level card, which its NEW tag's badge also keeps below.
constexpr double kCardTopBand = 11;

void candySky(cairo_t* cr, const ImageRequest& req, Color top, Color bottom, int bubbles) {
    Box all = canvas(req);
    skyGradient(cr, all, top, bottom);
    Rng rng(seedOf(req.file));
    bokeh(cr, all, rng, bubbles, withAlpha(pal::white, 0.35), 8, 34);
}

// ----------------------------------------------------------------------------------------- [LIST FRAMES]
// The level list's frame as it stands on the screen (top-left origin): a candy panel, the light well the
// cards scroll in, the scroll track on a wide right rim, and on the play-area menu a round socket at the
// top right corner where the close button sits, cut out of the panel.
struct ListFrame {
    Box outer, well, track;
    double notchX = 0, notchY = 0, notchR = 0; // no socket when notchR is 0
};

Box onScreen(const listframe::Place& p) {
    return centredBox(p.x, 1024 - p.y, p.w, p.h);
}
// The screen point of an image's top-left corner.
Pt at(const listframe::Place& p) {
    Box b = onScreen(p);
    return {b.x, b.y};
}

// The list window of the level select starts at row 491 (its bottom is below the screen) and its cards
// span x 52..642 and rest above row 997; the frame ends 5 rows above the screen's bottom.
ListFrame levelsFrame() {
    return {{8, 441, 752, 578}, {28, 491, 638, 513}, onScreen(listframe::kLevelsTrack)};
}
// The play-area menu's list window spans rows 244..974, its cards x 60..650; the socket round the close
// button reaches past the frame's right edge, so no sliver of rim is left beside it.
ListFrame playAreaFrame() {
    return {{8, 196, 752, 823},
            {36, 244, 632, 730},
            onScreen(listframe::kPlayAreaTrack),
            listframe::kPlayAreaCloseX,
            1024 - listframe::kPlayAreaCloseY,
            56};
}

// Draws the frame into an image whose top-left corner is at `origin` on the screen.
void drawListFrame(cairo_t* cr, const ListFrame& f, Pt origin) {
    cairo_save(cr);
    cairo_translate(cr, -origin.first, -origin.second);
    const double radius = 44;
    auto outsideNotch = [&](cairo_t* c) {
        if (f.notchR <= 0) return;
        cairo_new_path(c);
        cairo_rectangle(c, -100, -100, 2000, 2000);
        circle(c, f.notchX, f.notchY, f.notchR);
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(c);
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
        cairo_new_path(c);
    };
    cairo_save(cr);
    outsideNotch(cr);
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, f.outer.inset(4), radius); }, 0, 8, 14);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, f.outer, radius); }, f.outer, pal::purple,
               {7, false, 0, 0.25});
    cairo_restore(cr);
    if (f.notchR > 0) { // a pale socket: the close button sits in it with room to spare
        cairo_new_path(cr);
        circle(cr, f.notchX, f.notchY, f.notchR);
        fillRadial(cr, f.notchX, f.notchY - 10, f.notchR, rgb(0xfff6fb), rgb(0xf1e3ff));
        stroke(cr, 7);
    }
    // The soft light on the top rim.
    cairo_save(cr);
    outsideNotch(cr);
    cairo_new_path(cr);
    roundedRect(cr, {f.outer.x + 10, f.outer.y + 6, f.outer.w - 20, f.well.y - f.outer.y - 14}, 22);
    setColor(cr, withAlpha(pal::white, 0.18));
    cairo_fill(cr);
    cairo_restore(cr);
    // The well.
    cairo_new_path(cr);
    roundedRect(cr, f.well, 30);
    fillVertical(cr, f.well.y, f.well.bottom(), rgb(0xfff0fa), rgb(0xf1e3ff));
    cairo_save(cr);
    roundedRect(cr, f.well, 30);
    cairo_clip(cr);
    // Whole dots from just under the rim: the top row is what shows most between the cards.
    cairo_new_path(cr);
    int row = 0;
    for (double y = f.well.y + 24; y < f.well.bottom() + 46; y += 46 * 0.866, ++row)
        for (double x = f.well.x + 24 + (row % 2) * 23; x < f.well.right() + 46; x += 46)
            circle(cr, x, y, 6);
    setColor(cr, withAlpha(pal::lilac, 0.5));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRect(cr, f.well, 30);
    stroke(cr, 5);
    // The track's groove on the right rim, with a star above it.
    Box groove = f.track.inset(-6);
    cairo_new_path(cr);
    roundedRect(cr, groove, groove.w / 2);
    setColor(cr, withAlpha(darken(pal::purple, 0.45), 0.55));
    cairo_fill(cr);
    const double railX = f.track.cx();
    candyShape(cr, [&](cairo_t* c) { star(c, railX, f.track.y - 34, 17, 8); },
               centredBox(railX, f.track.y - 34, 34, 34), pal::yellow, {3.5, true, 0, 0.2});
    // Studs along the top rim, clear of the socket.
    const double studY = (f.outer.y + f.well.y) / 2 - 2;
    for (int i = 0; i < 9; ++i) {
        const double x = f.outer.x + 56 + i * (f.well.right() - f.outer.x - 90) / 8;
        if (f.notchR > 0 && std::hypot(x - f.notchX, studY - f.notchY) < f.notchR + 14) continue;
        cairo_new_path(cr);
        circle(cr, x, studY, 5);
        setColor(cr, withAlpha(pal::white, 0.85));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}
} // namespace

// ------------------------------------------------------------------------------------------------ [SPLASH]
ASSET_DRAWER(splash_bg) {
    candySky(cr, req, rgb(0xffb6e1), rgb(0xb9a4ff), 40);
    // design() takes y upwards while cairo counts rows downwards, so a larger second argument puts
    // the sun higher in the picture.
    auto [sx, sy] = design(req, 384, 760);
    sunburst(cr, sx, sy, 620, 18, withAlpha(pal::white, 0.35));
    Box all = canvas(req);
    // Hills are measured up from the bottom edge and clouds down from the top, so a canvas of
    // another height changes the gap between them. The farther hill is painted first and the
    // nearer one covers its foot.
    hill(cr, all, req.height - 190, 60, 0.4, rgb(0x9fe6a0));
    hill(cr, all, req.height - 120, 50, 2.0, rgb(0x6fd37a));
    // The extra argument 1 gives a second seed. With the plain seed this generator would replay
    // the numbers that candySky has just used for its bokeh.
    Rng rng(seedOf(req.file, 1));
    for (int i = 0; i < 14; ++i)
        flower(cr, rng.uniform(20, 748), rng.uniform(req.height - 95, req.height - 20), rng.uniform(24, 38),
               pal::candy(i), pal::yellow);
    fluffyCloud(cr, {40, 80, 190, 90});
    fluffyCloud(cr, {560, 140, 170, 80});
    for (int i = 0; i < 10; ++i)
        sparkle(cr, rng.uniform(30, 740), rng.uniform(40, 600), rng.uniform(14, 28));
}

// One round letter tile, sized from the canvas: the ellipse fills the box less a margin of 4 that
// leaves room for the outline, and the letter is 0.8 of the remaining height.
static void logoBubble(cairo_t* cr, const ImageRequest& req, const char* letter, Color base) {
    Box b = canvas(req).inset(4);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, b.cx(), b.cy(), b.w / 2, b.h / 2); }, b, base,
               {6, true, 0, 0.2});
    text(cr, letter, b.cx(), b.cy() - 2, {b.h * 0.8, pal::white, 4});
}
ASSET_DRAWER(splash_letter_g) {
    logoBubble(cr, req, "g", pal::hotPink);
}
ASSET_DRAWER(splash_letter_o) {
    logoBubble(cr, req, "o", pal::purple);
}

// Sets the word letter by letter, because each letter has its own colour and height. A first pass
// adds up the widths to find the left end, and a second pass draws; both must use the same size
// and the same gap of 6, or the word drifts off centre.
ASSET_DRAWER(splash_wordmark) {
    // A neutral made-up maker name, each letter in its own candy colour.
    const std::string word = "toybox";
    Box b = canvas(req);
    const double size = b.h * 0.95;
    double total = 0;
    for (char ch : word)
        total += textWidth(cr, std::string(1, ch), size) + 6;
    // With six letters of 40 the total is 6 * 46 = 276, so the first slot starts 138 left of the
    // centre and each following one 46 further right.
    double x = b.cx() - total / 2;
    for (size_t i = 0; i < word.size(); ++i) {
        std::string ch(1, word[i]);
        double w = textWidth(cr, ch, size);
        double bob = (i % 2) ? -4 : 4;
        // Slots are measured at the full size but the glyphs are drawn at 0.9 of it, which leaves
        // extra room for the outlines. Even letters sit 4 low and odd ones 4 high.
        text(cr, ch, x + w / 2, b.cy() + bob, {size * 0.9, pal::candy(int(i) * 2), 6, pal::outline, true});
        x += w + 6;
    }
}

ASSET_DRAWER(splash_games) {
    Box b = canvas(req).insetXY(6, 6);
    // Ribbon with folded tails.
    for (int side = -1; side <= 1; side += 2) {
        // ex is the tail's outer edge and ix its inner edge, 34 towards the middle; multiplying by
        // side mirrors the numbers for the right-hand tail.
        double ex = side < 0 ? b.x : b.right();
        double ix = ex - side * 34;
        candyShape(cr,
                   [&](cairo_t* c) {
                       polygon(c, {{ex, b.y + 10},
                                   {ix, b.y + 10},
                                   {ix, b.bottom()},
                                   {ex, b.bottom()},
                                   {ex - side * -12, b.cy() + 5}});
                   },
                   b, darken(pal::orange, 0.05), {4, false, 0, 0.2});
    }
    // The band starts 22 in from each end while the tails reach 34 in, so it hides the last 12 of
    // both. It has to be painted after them. It also stops 8 above their lower edge, so the tails
    // hang below it.
    Box band{b.x + 22, b.y, b.w - 44, b.h - 8};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, band, 12); }, band, pal::yellow, {5, true, 0, 0.2});
    textFit(cr, "games", band.insetXY(12, 4), {band.h * 0.85, pal::hotPink, 4});
}

ASSET_DRAWER(splash_bar_back) {
    barTrough(cr, canvas(req));
}
ASSET_DRAWER(splash_bar_top) {
    stripedBar(cr, canvas(req), pal::hotPink);
}

// The car is drawn in fixed pixels, about 3 to 53 across and 12 to 39 down, and does not scale
// with the request. Painting runs from back to front: the body covers the cabin's foot at y 20,
// and the wheels cover the body's lower edge.
ASSET_DRAWER(splash_car) {
    const double ow = 3;
    // Body, cabin, window, wheels.
    candyShape(cr,
               [&](cairo_t* c) {
                   cairo_move_to(c, 14, 12);
                   cairo_line_to(c, 36, 12);
                   cairo_curve_to(c, 40, 12, 42, 16, 44, 20);
                   cairo_line_to(c, 14, 20);
                   cairo_close_path(c);
               },
               {14, 10, 30, 12}, pal::sky, {ow, true, 0, 0.1});
    candyShape(cr,
               [&](cairo_t* c) {
                   roundedRect(c, {3, 18, 50, 14}, 7);
               },
               {3, 18, 50, 14}, pal::red, {ow, true, 0, 0.25});
    for (double wx : {15.0, 41.0}) {
        candyShape(cr, [&](cairo_t* c) { circle(c, wx, 32, 6.5); }, centredBox(wx, 32, 13, 13), rgb(0x3b3350),
                   {ow, false, 0, 0.1});
        // There is no cairo_new_path before the hub, so this relies on candyShape leaving no path
        // behind; otherwise the grey fill would spread over the tyre.
        circle(cr, wx, 32, 2.5);
        setColor(cr, pal::grey);
        cairo_fill(cr);
    }
    circle(cr, 50, 23, 2);
    setColor(cr, pal::yellow);
    cairo_fill(cr);
}

ASSET_DRAWER(splash_small_play) {
    roundButton(cr, canvas(req), pal::green, 4);
    // The play triangle is nudged to the right because its weight lies on the left. The nudge
    // grows with the button: 2 here, 4 on the video pill and 8 on the big title button. The grid
    // icon is even and needs none.
    icon(cr, Icon::Play, req.width / 2.0 + 2, req.height / 2.0, req.width * 0.42, pal::white, 3);
}
ASSET_DRAWER(splash_small_more) {
    roundButton(cr, canvas(req), pal::yellow, 4);
    icon(cr, Icon::Grid, req.width / 2.0, req.height / 2.0, req.width * 0.42, pal::white, 3);
}

// ----------------------------------------------------------------------------------------------- [BUTTONS]
static void panelButton(cairo_t* cr, const ImageRequest& req, Color base, Icon kind, double iconScale = 0.5,
                        double dx = 0) {
    Box b = canvas(req);
    // The outline is 6 % of the width but at least 3, so small buttons keep a visible edge: a
    // width of 40 would give 2.4 and gets 3, a width of 100 gets 6. The icon's line follows at 0.7
    // of it, here 2.1 and 4.2.
    const double ow = std::max(3.0, b.w * 0.06);
    roundButton(cr, b, base, ow);
    icon(cr, kind, b.cx() + dx, b.cy(), b.w * iconScale, pal::white, ow * 0.7);
}
// The panel buttons share one recipe and differ in colour, icon and icon scale. The scale is a
// share of the canvas width, so 0.48 on a 100 wide button makes a 48 icon.
ASSET_DRAWER(button_more_games) {
    panelButton(cr, req, pal::yellow, Icon::Grid, 0.48);
}
ASSET_DRAWER(button_next) {
    panelButton(cr, req, pal::green, Icon::ArrowRight, 0.52);
}
ASSET_DRAWER(button_menu) {
    panelButton(cr, req, pal::blue, Icon::Menu, 0.5);
}
ASSET_DRAWER(button_play_area) {
    panelButton(cr, req, pal::orange, Icon::Home, 0.5);
}
ASSET_DRAWER(button_close) {
    panelButton(cr, req, pal::red, Icon::Close, 0.46);
}

ASSET_DRAWER(button_video) {
    // A compact pill with a wide clear margin: on the title it sits beside the princess's skirt.
    Box all = canvas(req);
    // The pill takes 70 % of the width and 69 % of the height, which leaves about 15 % clear on
    // each side. Enlarging it eats into that margin, not into the canvas size.
    Box b = centredBox(all.cx(), all.cy(), all.w * 0.7, all.h * 0.69);
    pillButton(cr, b, pal::red, b.h * 0.32, 6);
    icon(cr, Icon::Play, b.cx() + 4, b.cy(), b.h * 0.6, pal::white, 4);
}

// -------------------------------------------------------------------------------------------------- [MAIN]
ASSET_DRAWER(main_bg) {
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0x7fd0ff), rgb(0xd9f3ff));
    auto [sx, sy] = design(req, 384, 860);
    sunburst(cr, sx, sy, 700, 20, withAlpha(pal::white, 0.3));
    fluffyCloud(cr, {30, 250, 200, 90});
    fluffyCloud(cr, {520, 330, 210, 95});
    fluffyCloud(cr, {300, 390, 150, 70});
    // The hills go from far to near: each later one starts lower and hides the foot of the one
    // before, so these calls cannot be reordered.
    hill(cr, all, req.height - 420, 70, 0.3, rgb(0xa8e88a));
    hill(cr, all, req.height - 300, 60, 2.2, rgb(0x7fd86a));
    hill(cr, all, req.height - 170, 50, 4.0, rgb(0x5cc95a));
    Rng rng(seedOf(req.file));
    // The flowers land in the lowest 260 rows, over the two nearer hills. The x range of 15 to 753
    // is written for a canvas 768 wide and does not follow req.width.
    for (int i = 0; i < 22; ++i)
        flower(cr, rng.uniform(15, 753), rng.uniform(req.height - 260, req.height - 15), rng.uniform(22, 40),
               pal::candy(i), pal::yellow);
    for (int i = 0; i < 12; ++i)
        sparkle(cr, rng.uniform(20, 748), rng.uniform(20, 420), rng.uniform(12, 24));
}

ASSET_DRAWER(main_princess) {
    // At 85 % in a slimmer bell skirt, standing at the canvas's left edge: the skirt keeps clear of the
    // video button that the title puts at her lower right.
    const double k = req.width / 300.0, s = 0.85;
    cairo_save(cr);
    // Read from the last transform to the first: the point (52k, 433k) moves to the origin,
    // everything shrinks to 0.85, and the origin moves to (-5k, 433k). Row 433k therefore stays
    // where it was while the rest shrinks towards it. At k = 1, x 152 becomes -5 + 0.85 * 100 =
    // 80, and y 0 becomes about 65.
    cairo_translate(cr, -5 * k, 433 * k);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -52 * k, -433 * k);
    princess(cr, 0, 0, k, {pal::pink, rgb(0xffc94a), true, true, false, 0.75});
    cairo_restore(cr);
}

ASSET_DRAWER(main_title) {
    Box b = canvas(req);
    // The plaque starts 70 down to leave room for the heart. That is centred on row 50 and 96
    // high, so it ends at row 98 and overlaps the plaque by 28; it must be painted later.
    Box plaque{18, 70, b.w - 36, b.h - 92};
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, plaque, 50); }, 0, 8, 16);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, plaque, 50); }, plaque, pal::purple, {7, true, 0, 0.25});
    Box inner = plaque.inset(14);
    cairo_new_path(cr);
    roundedRect(cr, inner, 38);
    stroke(cr, 4, withAlpha(pal::white, 0.7));
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_new_path(cr);
    // "My" on a little heart above the plaque, then the big candy words.
    candyShape(cr, [&](cairo_t* c) { heart(c, b.cx(), 50, 120, 96); }, centredBox(b.cx(), 50, 120, 96),
               pal::hotPink, {6, true, 0, 0.2});
    text(cr, "My", b.cx(), 44, {44, pal::white, 4});
    const std::string word = "Toy Phone";
    const double size = 104;
    double total = textWidth(cr, word, size);
    double x = b.cx() - total / 2;
    int ci = 0;
    for (char ch : word) {
        std::string s(1, ch);
        double w = textWidth(cr, s, size);
        // A space has no glyph, so it moves the pen by 0.3 of the size and leaves ci alone.
        // Colours and the up-and-down pattern then run on across the gap: "Toy" uses 0 to 2 and
        // the P of "Phone" takes 3, which is sky and raised by 6.
        if (ch == ' ') {
            x += size * 0.3;
            continue;
        }
        static const Color letters[] = {pal::yellow, pal::pink, pal::mint,   pal::sky,
                                        pal::orange, pal::rose, pal::yellow, pal::mint};
        text(cr, s, x + w / 2, plaque.cy() + 8 + ((ci % 2) ? -6 : 6),
             {size, letters[ci % 8], 7, pal::outline});
        x += w + 2;
        ++ci;
    }
    // The sparkles come last and stay within rows 8 to 30 of the plaque, so they glint along its
    // upper edge.
    Rng rng(seedOf(req.file));
    for (int i = 0; i < 6; ++i)
        sparkle(cr, rng.uniform(plaque.x + 20, plaque.right() - 20), rng.uniform(plaque.y + 8, plaque.y + 30),
                rng.uniform(12, 20));
}

ASSET_DRAWER(main_play) {
    Box b = canvas(req);
    // The shadow's circle is 10 smaller in radius than half the canvas, which leaves room for its
    // drop and blur near the edge.
    softShadow(
        cr, [&](cairo_t* c) { circle(c, b.cx(), b.cy(), b.w / 2 - 10); }, 0, 5, 8);
    roundButton(cr, b.inset(2), pal::green, 8);
    icon(cr, Icon::Play, b.cx() + 8, b.cy(), b.w * 0.5, pal::white, 6);
}

ASSET_DRAWER(main_phone) {
    // The tilted phone keeps clear of the canvas edges by more than its soft shadow reaches, so the
    // shadow fades out instead of ending in a straight cut.
    Box b = canvas(req);
    cairo_save(cr);
    // Move to the centre, turn, move back: this turns the phone about the canvas middle instead of
    // the top-left corner. The angle of -0.12 is about 7 degrees anticlockwise. Everything up to
    // the restore can then use upright coordinates.
    cairo_translate(cr, b.cx(), b.cy());
    cairo_rotate(cr, -0.12);
    cairo_translate(cr, -b.cx(), -b.cy());
    Box body = centredBox(b.cx(), b.cy(), 188, 384);
    // The screen leaves 18 at each side, 50 above and 70 below: of the 120 taken off the height,
    // the top offset uses 50.
    Box screen{body.x + 18, body.y + 50, body.w - 36, body.h - 120};
    toyPhone(cr, body, screen, {pal::hotPink, pal::purple, rgb(0xbfe9ff)});
    face(cr, screen.cx(), screen.cy() - 20, screen.w * 0.8, {false, Mouth::Grin});
    candyShape(cr, [&](cairo_t* c) { heart(c, screen.cx(), screen.bottom() - 40, 50, 44); },
               centredBox(screen.cx(), screen.bottom() - 40, 50, 44), pal::red, {4, true, 0, 0.2});
    cairo_restore(cr);
    // Little ring waves beside the phone.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The waves are drawn after the restore, so they do not tilt with the phone, although their
    // centre is taken from its upright box.
    for (int i = 0; i < 2; ++i) {
        // cairo_arc draws a straight line from the current point to the start of the arc, so each
        // wave needs an empty path.
        cairo_new_path(cr);
        cairo_arc(cr, body.right() - 4, body.y + 42, 14 + i * 12, -kPi * 0.45, kPi * 0.05);
        stroke(cr, 5, pal::hotPink);
    }
    cairo_new_path(cr);
}

ASSET_DRAWER(ad_frame) {
    // The icon ad (90 or 100 square) shows through the clear window, centred 11 above the frame centre.
    Box b = canvas(req).inset(3);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, 22); }, b, pal::purple, {5, true, 0, 0.25});
    const double cy = req.height / 2.0 - 11;
    // The hole is 94 square: a 90 icon has 2 free on each side, and a 100 icon is overlapped by 3.
    Box window = centredBox(req.width / 2.0, cy, 94, 94);
    cairo_new_path(cr);
    // The dark edge runs 3 outside the hole. At 5 wide it reaches 2.5 inwards, so 0.5 is left and
    // the clearing below does not eat into it.
    roundedRect(cr, window.inset(-3), 16);
    stroke(cr, 5, pal::outline);
    cairo_new_path(cr);
    roundedRect(cr, window, 14);
    // CLEAR erases what is already painted, so the plate must be drawn before this. The operator
    // stays set on the context until it is changed; without the return to OVER the stars would
    // punch holes too.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The row of stars sits half-way between the hole and the plate's lower edge. In a frame 130
    // high the hole ends at 101 and the plate at 127, so the stars are at 114.
    double sy = (window.bottom() + b.bottom()) / 2;
    for (int i = -1; i <= 1; ++i) {
        cairo_new_path(cr);
        star(cr, req.width / 2.0 + i * 22, sy, 7, 3.2);
        setColor(cr, i == 0 ? pal::yellow : pal::white);
        cairo_fill(cr);
    }
}

// ------------------------------------------------------------------------------------------------ [LEVELS]
ASSET_DRAWER(levels_bg) {
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0xffd1ea), rgb(0xe4d4ff));
    // Soft vertical candy stripes.
    cairo_new_path(cr);
    for (double x = 0; x < req.width; x += 64)
        cairo_rectangle(cr, x, 0, 32, req.height);
    setColor(cr, withAlpha(pal::white, 0.22));
    cairo_fill(cr);
    Rng rng(seedOf(req.file));
    for (int i = 0; i < 26; ++i) {
        cairo_new_path(cr);
        double x = rng.uniform(10, 758), y = rng.uniform(10, 1014), r = rng.uniform(8, 18);
        star(cr, x, y, r, r * 0.45, 5, rng.uniform(-0.4, 0.4));
        setColor(cr, withAlpha(pal::white, 0.55));
        cairo_fill(cr);
    }
    // Header banner high enough to stay in view above the play-area menu's list frame (top at row
    // ~193), and inside x 130..610 so the menu's corner buttons keep clear of it.
    Box banner{176, 40, 416, 120};
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, banner, 60); }, 0, 8, 14);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, banner, 60); }, banner, pal::hotPink, {7, true, 0, 0.25});
    textFit(cr, "Let's Play!", banner.insetXY(34, 14), {80, pal::white, 6});
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        star(cr, banner.cx() + side * 212, banner.cy(), 30, 14);
        fillVertical(cr, banner.y, banner.bottom(), lighten(pal::yellow, 0.3), pal::yellow);
        stroke(cr, 5);
    }
    cairo_new_path(cr);
    // A pennant garland in two swags fills the band between the banner and the level list's frame.
    const double top = 212, sag = 70;
    auto along = [&](double x) { // the string's height at x: two hanging arcs
        double u = std::fmod(x, req.width / 2.0) / (req.width / 2.0);
        return top + sag * 4 * u * (1 - u);
    };
    cairo_new_path(cr);
    cairo_move_to(cr, 0, top);
    for (double x = 4; x <= req.width; x += 4)
        cairo_line_to(cr, x, along(x));
    stroke(cr, 4, pal::outline);
    int n = 0;
    for (double x = 24; x < req.width; x += 48, ++n) {
        if (std::fabs(std::fmod(x, req.width / 2.0)) < 12) continue; // the hooks between the swags
        const double y = along(x), slope = (along(x + 1) - along(x - 1)) / 2;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, std::atan(slope));
        candyShape(cr,
                   [&](cairo_t* c) {
                       cairo_move_to(c, -16, 0);
                       cairo_line_to(c, 16, 0);
                       cairo_line_to(c, 0, 38);
                       cairo_close_path(c);
                   },
                   Box{-16, 0, 32, 38}, pal::candy(n), {4, true, 0, 0.2});
        cairo_restore(cr);
    }
    for (double x : {0.0, req.width / 2.0, double(req.width)}) {
        cairo_new_path(cr);
        circle(cr, x, top, 7);
        fillFlat(cr, pal::yellow);
        stroke(cr, 3.5);
    }
    cairo_new_path(cr);
    // The level select's frame image ends at its right edge; the rest of the frame, round the scroll
    // track, is drawn here. The play-area menu's own frame covers it.
    const Box frame = onScreen(listframe::kLevelsFrame);
    cairo_save(cr);
    cairo_rectangle(cr, frame.right(), 0, req.width - frame.right(), req.height);
    cairo_clip(cr);
    drawListFrame(cr, levelsFrame(), {0, 0});
    cairo_restore(cr);
}

ASSET_DRAWER(levels_frame) {
    drawListFrame(cr, levelsFrame(), at(listframe::kLevelsFrame));
}

ASSET_DRAWER(playarea_frame) {
    drawListFrame(cr, playAreaFrame(), at(listframe::kPlayAreaFrame));
}

ASSET_DRAWER(levels_scroll_track) {
    Box b = canvas(req).inset(3);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, b.w / 2); }, b, pal::lilac, {5, false, 0, 0.1});
    // Both insets use the width, so the margin round the groove is even although the track is
    // long. A width of 30 gives a margin of 9 and a groove 12 wide.
    Box groove = b.insetXY(b.w * 0.3, b.w * 0.3);
    cairo_new_path(cr);
    roundedRect(cr, groove, groove.w / 2);
    setColor(cr, withAlpha(pal::purple, 0.55));
    cairo_fill(cr);
}

ASSET_DRAWER(levels_scroll_thumb) {
    Box b = canvas(req).inset(2.5);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, b.w / 2); }, b, pal::hotPink, {4, true, 0, 0.25});
    // Three grip lines, 12 long and 7 apart, are placed from the thumb's centre and so stay in the
    // middle whatever its length.
    for (int i = -1; i <= 1; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, b.cx() - 6, b.cy() + i * 7);
        cairo_line_to(cr, b.cx() + 6, b.cy() + i * 7);
        stroke(cr, 3, withAlpha(pal::white, 0.85));
    }
    cairo_new_path(cr);
}

ASSET_DRAWER(new_tag) {
    // Three phases: the badge tilts a little and its sparkles move round, so the loop twinkles.
    Box b = canvas(req);
    const int f = std::max(0, req.index - 1) % 3;
    const double tilt[] = {-0.08, 0.0, 0.08};
    cairo_save(cr);
    cairo_translate(cr, b.cx(), b.cy());
    cairo_rotate(cr, tilt[f]);
    // The badge sits on the card's top band (kCardTopBand), low enough to stay whole where the card does.
    Box badge = centredBox(0, 6, b.w - 16, b.h - 18);
    Color base = f == 1 ? pal::hotPink : pal::red;
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, badge, badge.h / 2); }, badge, base, {4, true, 0, 0.25});
    text(cr, "NEW", 0, 7, {badge.h * 0.62, pal::white, 3});
    cairo_restore(cr);
    const Pt spots[3][2] = {{{8, 14}, {b.w - 8, b.h - 7}},
                            {{b.w - 8, 14}, {8, b.h - 7}},
                            {{b.w / 2, 13}, {b.w - 6, b.h / 2 + 6}}};
    for (const Pt& p : spots[f])
        sparkle(cr, p.first, p.second, 14, pal::yellow);
}

// ------------------------------------------------------------------------------------------------- [CARDS]
namespace {
// Each picture fills the square box `p` of a level card.
void picPhone(cairo_t* cr, Box p) {
    Box body = centredBox(p.cx() - 6, p.cy() + 4, p.w * 0.5, p.h * 0.8);
    Box screen = body.insetXY(10, 22);
    // Taking 14 more off the height leaves 22 above the screen and 36 below it, the deeper chin of
    // a toy phone.
    screen.h -= 14;
    toyPhone(cr, body, screen, {pal::hotPink, pal::purple, rgb(0xbfe9ff), false, true});
    icon(cr, Icon::Handset, screen.cx(), screen.cy(), screen.w * 0.7, pal::green, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 2; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, body.right() + 2, body.y + 16, 10 + i * 10, -kPi * 0.5, 0);
        stroke(cr, 4.5, pal::hotPink);
    }
    cairo_new_path(cr);
}
// Two speech bubbles, each 62 % of the width and 40 % of the height, hang from opposite corners.
// Side by side they would overlap, so they are staggered: in a box 140 high the first covers rows
// 10 to 66 and the second 70 to 126.
void picChat(cairo_t* cr, Box p) {
    Box a{p.x + 4, p.y + 10, p.w * 0.62, p.h * 0.4};
    Box b{p.right() - p.w * 0.62 - 4, p.y + p.h * 0.5, p.w * 0.62, p.h * 0.4};
    candyShape(
        cr,
        [&](cairo_t* c) {
            roundedRect(c, a, 20);
            polygon(c, {{a.x + 20, a.bottom() - 4}, {a.x + 12, a.bottom() + 16}, {a.x + 40, a.bottom() - 4}});
        },
        a, pal::sky, {4, true, 0, 0.15});
    candyShape(cr,
               [&](cairo_t* c) {
                   roundedRect(c, b, 20);
                   polygon(c, {{b.right() - 20, b.bottom() - 4},
                               {b.right() - 12, b.bottom() + 16},
                               {b.right() - 40, b.bottom() - 4}});
               },
               b, pal::pink, {4, true, 0, 0.15});
    face(cr, a.cx(), a.cy() + 2, a.h * 1.0, {false, Mouth::Grin, true});
    candyShape(cr, [&](cairo_t* c) { heart(c, b.cx(), b.cy(), b.h * 0.6, b.h * 0.52); },
               centredBox(b.cx(), b.cy(), b.h * 0.6, b.h * 0.52), pal::red, {3.5, true, 0, 0.2});
}
void picDots(cairo_t* cr, Box p) {
    const double cx = p.cx(), cy = p.cy() + 4, s = p.w * 0.86;
    cairo_new_path(cr);
    heart(cr, cx, cy, s, s * 0.86);
    cairo_set_dash(cr, (const double[]){9, 9}, 2, 0);
    stroke(cr, 5, pal::hotPink);
    // The dash pattern is part of the context, so it is switched off at once; otherwise the
    // outlines of the dots and whatever is drawn later would be broken up as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_new_path(cr);
    // Offsets from the heart's centre as shares of s, with y downwards, going round from the dip
    // at the top through the left lobe to the tip and back up the right. Both axes use s, although
    // the heart is 0.86 s high: its tip is at 0.43 s and the dot there at 0.44 s.
    const Pt dots[] = {{0, -0.2}, {-0.3, -0.38}, {-0.48, -0.1}, {-0.3, 0.16},
                       {0, 0.44}, {0.3, 0.16},   {0.48, -0.1},  {0.3, -0.38}};
    for (const Pt& d : dots) {
        double x = cx + d.first * s, y = cy + d.second * s;
        candyShape(cr, [&](cairo_t* c) { circle(c, x, y, 7); }, centredBox(x, y, 14, 14), pal::yellow,
                   {3, true, 0, 0.1});
    }
    icon(cr, Icon::Star, cx, cy, s * 0.28, pal::yellow, 3);
}
void picFlying(cairo_t* cr, Box p) {
    cairo_new_path(cr);
    roundedRect(cr, p, 20);
    fillVertical(cr, p.y, p.bottom(), rgb(0x7fc8ff), rgb(0xd6f0ff));
    cairo_new_path(cr);
    fluffyCloud(cr, {p.x + 6, p.bottom() - 40, 70, 34});
    for (int i = 0; i < 4; ++i) {
        double x = p.x + 20 + i * 34, y = p.y + 18 + (i % 2) * 20;
        cairo_new_path(cr);
        star(cr, x, y, 10, 4.5);
        fillFlat(cr, pal::yellow);
        stroke(cr, 2.5);
        cairo_new_path(cr);
    }
    cairo_save(cr);
    // The turn of 0.25, about 14 degrees clockwise, is made round this point. The figure is 300
    // units wide in main_princess, so at 0.32 it is 96 wide, and starting it at -48 puts its
    // middle on the pivot.
    cairo_translate(cr, p.cx() + 20, p.cy() + 10);
    cairo_rotate(cr, 0.25);
    princess(cr, -48, -70, 0.32, {pal::pink, rgb(0xffc94a), true, true, false});
    cairo_restore(cr);
}
void picFireworks(cairo_t* cr, Box p) {
    cairo_new_path(cr);
    roundedRect(cr, p, 20);
    fillVertical(cr, p.y, p.bottom(), rgb(0x2b1a5e), rgb(0x6a3aa8));
    cairo_new_path(cr);
    // x and y are shares of the picture box, but r is in pixels, so the bursts move with the box
    // and keep their size.
    const struct {
        double x, y, r;
        Color c;
    } bursts[] = {{0.32, 0.35, 34, pal::yellow}, {0.7, 0.3, 28, pal::hotPink}, {0.55, 0.68, 30, pal::mint}};
    for (const auto& b : bursts) {
        double cx = p.x + p.w * b.x, cy = p.y + p.h * b.y;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Twelve rays, 30 degrees apart, leave the middle free for the sparkle. With r = 34 a ray
        // runs from 10.2 to 34 and its white dot sits at 39.1.
        for (int i = 0; i < 12; ++i) {
            double a = i * kPi / 6;
            cairo_new_path(cr);
            cairo_move_to(cr, cx + std::cos(a) * b.r * 0.3, cy + std::sin(a) * b.r * 0.3);
            cairo_line_to(cr, cx + std::cos(a) * b.r, cy + std::sin(a) * b.r);
            stroke(cr, 4, b.c);
            circle(cr, cx + std::cos(a) * b.r * 1.15, cy + std::sin(a) * b.r * 1.15, 2.5);
            setColor(cr, pal::white);
            cairo_fill(cr);
        }
        sparkle(cr, cx, cy, 16, pal::white);
    }
}
void picColouring(cairo_t* cr, Box p) {
    flower(cr, p.cx() - 18, p.cy() - 8, p.w * 0.58, pal::hotPink, pal::yellow);
    // The crayons fan out: each one stands 16 further left and leans 0.15 less to the right than
    // the one before (0.6, 0.45, 0.3), and overlaps it because it is painted later. The origin
    // lies in the tip, so they turn about their points and not about their middles.
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, p.right() - 30 - i * 16, p.bottom() - 24);
        cairo_rotate(cr, 0.6 - i * 0.15);
        Color c = (i == 0) ? pal::blue : (i == 1) ? pal::green : pal::orange;
        candyShape(cr,
                   [&](cairo_t* k) {
                       roundedRect(k, {-7, -56, 14, 48}, 3);
                   },
                   {-7, -56, 14, 48}, c, {3, true, 0, 0.2});
        polygon(cr, {{-7, -8}, {7, -8}, {0, 8}});
        fillFlat(cr, pal::skin);
        stroke(cr, 3);
        cairo_new_path(cr);
        cairo_restore(cr);
    }
}
// The strings all end at one point 30 above the box's bottom. The basket starts 36 above it and is
// painted after them, so the ends disappear 6 inside it. Each string starts just under its
// balloon, whose half height is 27.
void picBalloons(cairo_t* cr, Box p) {
    const struct {
        double x, y;
        Color c;
    } bs[] = {{0.3, 0.32, pal::red}, {0.55, 0.25, pal::yellow}, {0.75, 0.38, pal::sky}};
    for (const auto& b : bs) {
        double cx = p.x + p.w * b.x, cy = p.y + p.h * b.y;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy + 28);
        cairo_curve_to(cr, cx - 8, cy + 50, cx + 8, cy + 60, p.cx(), p.bottom() - 30);
        stroke(cr, 2.5);
        cairo_new_path(cr);
        candyShape(cr, [&](cairo_t* c) { ellipse(c, cx, cy, 22, 27); }, centredBox(cx, cy, 44, 54), b.c,
                   {4, true, 0, 0.2});
    }
    candyShape(cr,
               [&](cairo_t* c) {
                   roundedRect(c, {p.cx() - 22, p.bottom() - 36, 44, 30}, 8);
               },
               {p.cx() - 22, p.bottom() - 36, 44, 30}, pal::orange, {4, true, 0, 0.2});
    face(cr, p.cx(), p.bottom() - 22, 34, {false, Mouth::Smile, false});
}
void picDrums(cairo_t* cr, Box p) {
    animalHead(cr, Animal::Cat, p.cx(), p.y + p.h * 0.34, p.w * 0.62);
    Box drum{p.cx() - 42, p.y + p.h * 0.64, 84, 36};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, drum, 10); }, drum, pal::red, {4, true, 0, 0.2});
    // The drum skin is an ellipse centred on the drum's top edge, so half of it stands above the
    // body and makes the top look round.
    candyShape(cr, [&](cairo_t* c) { ellipse(c, drum.cx(), drum.y, 42, 9); },
               centredBox(drum.cx(), drum.y, 84, 18), pal::cream, {4, false, 0, 0.1});
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, drum.cx() + side * 20, drum.y - 4);
        cairo_line_to(cr, drum.cx() + side * 50, drum.y - 34);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 9);
        setColor(cr, pal::outline);
        // The preserve call keeps the stick's line for the second stroke. Yellow at 4.5 over dark
        // at 9 leaves a dark edge of 2.25 on both sides.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4.5);
        setColor(cr, pal::yellow);
        cairo_stroke(cr);
    }
}
// Serves two level cards: letters chooses the board colour, the order of the bubble colours and
// whether the letters are drawn.
void picBubbles(cairo_t* cr, Box p, bool letters) {
    Box board = p.inset(4);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, board, 24); }, board, letters ? pal::sky : pal::lilac,
               {4, false, 0, 0.15});
    const char* abc[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    for (int i = 0; i < 9; ++i) {
        // Columns and rows lie at 20, 50 and 80 % of the board. Bubble 5 has column 2 and row 1,
        // so it sits at 80 % across and 50 % down. The bubbles are 24 % wide on a pitch of 30 %,
        // which leaves 6 % between them.
        double x = board.x + board.w * (0.2 + 0.3 * (i % 3)), y = board.y + board.h * (0.2 + 0.3 * (i / 3));
        Color c = letters ? pal::candy(i) : pal::candy(i * 5 + 1);
        candyShape(cr, [&](cairo_t* k) { circle(k, x, y, board.w * 0.12); },
                   centredBox(x, y, board.w * 0.24, board.w * 0.24), c, {3, true, 0, 0.2});
        if (letters) text(cr, abc[i], x, y, {board.w * 0.15, pal::white, 2.5});
    }
}
void picDressUp(cairo_t* cr, Box p) {
    candyShape(cr,
               [&](cairo_t* c) {
                   // The right half is traced downwards and the left half back up with the same
                   // offsets mirrored, so a change on one side has to be repeated on the other.
                   // The hem follows the bottom of the box but the curve points are fixed at 110
                   // and 130 from the top, so the shape needs a box taller than about 138.
                   cairo_move_to(c, p.cx() - 22, p.y + 46);
                   cairo_line_to(c, p.cx() + 22, p.y + 46);
                   cairo_line_to(c, p.cx() + 26, p.y + 80);
                   cairo_curve_to(c, p.cx() + 60, p.y + 110, p.cx() + 66, p.y + 130, p.cx() + 64,
                                  p.bottom() - 8);
                   cairo_line_to(c, p.cx() - 64, p.bottom() - 8);
                   cairo_curve_to(c, p.cx() - 66, p.y + 130, p.cx() - 60, p.y + 110, p.cx() - 26, p.y + 80);
                   cairo_close_path(c);
               },
               {p.x, p.y + 46, p.w, p.h - 54}, pal::purple, {4, true, 0, 0.2});
    candyShape(cr,
               [&](cairo_t* c) {
                   polygon(c, {{p.cx() - 30, p.y + 40},
                               {p.cx() - 34, p.y + 8},
                               {p.cx() - 14, p.y + 24},
                               {p.cx(), p.y + 2},
                               {p.cx() + 14, p.y + 24},
                               {p.cx() + 34, p.y + 8},
                               {p.cx() + 30, p.y + 40}});
               },
               {p.cx() - 34, p.y + 2, 68, 38}, pal::yellow, {4, true, 0, 0.2});
    for (int i = 0; i < 4; ++i)
        sparkle(cr, p.cx() - 36 + i * 24, p.y + 108 + (i % 2) * 12, 12, pal::white);
}
// The heads overlap and the later ones lie in front, so the duck is drawn last to sit before the
// cow and the dog.
void picAnimals(cairo_t* cr, Box p) {
    animalHead(cr, Animal::Cow, p.x + p.w * 0.32, p.y + p.h * 0.34, p.w * 0.5);
    animalHead(cr, Animal::Dog, p.x + p.w * 0.68, p.y + p.h * 0.42, p.w * 0.5);
    animalHead(cr, Animal::Duck, p.cx(), p.y + p.h * 0.76, p.w * 0.42);
}

// Picks the picture for a level number. Numbers without a case of their own, 12 and anything out
// of range included, get the letter bubbles, so a card is never left empty.
void levelPicture(cairo_t* cr, int level, Box p) {
    switch (level) {
    case 1:
        picPhone(cr, p);
        break;
    case 2:
        picChat(cr, p);
        break;
    case 3:
        picDots(cr, p);
        break;
    case 4:
        picFlying(cr, p);
        break;
    case 5:
        picFireworks(cr, p);
        break;
    case 6:
        picColouring(cr, p);
        break;
    case 7:
        picBalloons(cr, p);
        break;
    case 8:
        picDrums(cr, p);
        break;
    case 9:
        picBubbles(cr, p, false);
        break;
    case 10:
        picDressUp(cr, p);
        break;
    case 11:
        picAnimals(cr, p);
        break;
    default:
        picBubbles(cr, p, true);
        break;
    }
}
} // namespace

ASSET_DRAWER(level_button) {
    // Tight card: the image box is the tap area. A clear band of 11 rows on top: at the end of the level
    // select's scroll the top row stands 6 rows above the list window's edge, and the card stays whole.
    Box b = canvas(req).inset(3.5);
    b.y += kCardTopBand - 3.5, b.h -= kCardTopBand - 3.5;
    const int n = std::max(1, req.index);
    const Color base = pal::candy(n - 1);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, 30); }, b, base, {6, false, 0, 0.25});
    const double side = b.w - 31;
    Box window{b.cx() - side / 2, b.y + 11, side, side};
    cairo_new_path(cr);
    roundedRect(cr, window, 22);
    fillVertical(cr, window.y, window.bottom(), rgb(0xffffff), rgb(0xfff1f8));
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    levelPicture(cr, n, window.inset(4));
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRect(cr, window, 22);
    stroke(cr, 4.5);
    cairo_new_path(cr);
    // Number plate under the picture.
    Box plate{b.cx() - 30, window.bottom() + 5, 60, b.bottom() - window.bottom() - 12};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, plate, plate.h / 2); }, plate, pal::white,
               {4, false, 0, 0.05});
    // The number in the outline colour, a touch heavier than the font, so it reads on the white plate
    // whatever the card's colour.
    text(cr, std::to_string(n), plate.cx(), plate.cy(), {plate.h * 0.8, pal::outline, 1, pal::outline});
    cairo_new_path(cr);
    roundedRect(cr, b, 30);
    gloss(cr, b, 0.3);
    cairo_new_path(cr);
}

// ----------------------------------------------------------------------------------------------- [LOADING]
ASSET_DRAWER(loading_bg) {
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0x8fd8ff), rgb(0xffd6ef));
    auto [sx, sy] = design(req, 384, 640);
    sunburst(cr, sx, sy, 700, 16, withAlpha(pal::white, 0.3));
    // One generator serves the balloons first and the sparkles afterwards, so changing the number
    // of balloons or their draws moves the sparkles too.
    Rng rng(seedOf(req.file));
    fluffyCloud(cr, {40, 120, 210, 95});
    fluffyCloud(cr, {500, 60, 220, 100});
    fluffyCloud(cr, {300, 300, 170, 78});
    // Balloons drifting in the upper half, clear of the bar and the level strip.
    for (int i = 0; i < 6; ++i) {
        // The centres are 100 apart and shift by up to 15, so neighbours keep at least 70 between
        // them, more than a balloon's width of 54. The strings end 95 lower, at row 475 at the
        // latest.
        double x = 190 + i * 100 + rng.uniform(-15, 15), y = rng.uniform(300, 380);
        Color c = pal::candy(i);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y + 38);
        cairo_curve_to(cr, x - 10, y + 60, x + 10, y + 75, x, y + 95);
        stroke(cr, 2.5, withAlpha(pal::outline, 0.8));
        cairo_new_path(cr);
        candyShape(cr, [&](cairo_t* k) { ellipse(k, x, y, 27, 34); }, centredBox(x, y, 54, 68), c,
                   {4, true, 0, 0.2});
    }
    // A soft ground band behind the level strip.
    Box ground{0, req.height - 260.0, all.w, 260};
    hill(cr, ground, ground.y + 40, 40, 1.0, rgb(0xb4eba0));
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, req.height - 250, all.w, 250);
    setColor(cr, withAlpha(pal::white, 0.35));
    cairo_fill(cr);
    for (int i = 0; i < 10; ++i)
        sparkle(cr, rng.uniform(20, 748), rng.uniform(30, 600), rng.uniform(12, 24));
}

ASSET_DRAWER(loading_bar_back) {
    barTrough(cr, canvas(req));
}
ASSET_DRAWER(loading_bar_fill) {
    stripedBar(cr, canvas(req), pal::green);
}

ASSET_DRAWER(loading_figure) {
    // A smiling star hopping on top of the bar: squash on the rim, stretch in the air, a small spin. The
    // screen puts the trough's outline at canvas rows 101..108 and its fill from row 111 down, so the
    // star lands on the outline and the fill always shows whole.
    Box b = canvas(req);
    const int f = std::max(0, req.index - 1) % 4;
    const double ground = 105, radius = 42;
    const double lift[] = {0, 12, 18, 9};
    const double sx[] = {1.12, 0.96, 1.0, 0.98};
    const double sy[] = {0.86, 1.06, 1.0, 1.04};
    const double rot[] = {0, -0.12, 0, 0.12};
    const double cy = ground - 0.9 * radius * sy[f] - lift[f];
    // The shadow on the rim stays put and shrinks as the star rises.
    cairo_new_path(cr);
    ellipse(cr, b.cx(), ground - 3, 30 - lift[f] * 0.7, 3.5);
    setColor(cr, withAlpha(pal::outline, 0.3));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, b.cx(), cy);
    cairo_rotate(cr, rot[f]);
    cairo_scale(cr, sx[f], sy[f]);
    candyShape(cr, [&](cairo_t* c) { star(c, 0, 0, radius, radius * 0.54); },
               centredBox(0, 0, 2 * radius, 2 * radius), pal::yellow, {4.5, true, 0, 0.2});
    face(cr, 0, radius * 0.1, radius * 0.93, {f == 2, Mouth::Grin});
    cairo_restore(cr);
}

// -------------------------------------------------------------------------------------------------- [EXIT]
ASSET_DRAWER(shade_black) {
    // Black at 60 % lets 40 % of what lies beneath show through. cairo_paint needs no path and
    // covers the whole canvas.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_paint(cr);
}

// The card's canvas sits at rows 440..780 of the screen, its three buttons on the row at 708 (canvas row
// 268, centres at canvas x 103, 200 and 297: leave, stay, more games). The bunny on the backdrop leans on
// the card from behind: her head on the backdrop above the card, her paws on the card's top edge.
constexpr double kExitCardTop = 440, kExitCardLeft = 174, kExitButtonRow = 268;
constexpr double kExitBunnyX = 384, kExitBunnyY = 404, kExitBunnySize = 170;

ASSET_DRAWER(exit_shade) {
    // A calm night-lilac backdrop, opaque so nothing of the busy level list shows behind the question,
    // lit softly where the card and the bunny are; a darker tray at the bottom under the strip of levels.
    Box all = canvas(req);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, all.w, all.h);
    fillVertical(cr, 0, all.h, rgb(0x4a2f7a), rgb(0x2f1c58));
    Rng dots(seedOf(req.file, 1));
    bokeh(cr, all, dots, 14, withAlpha(pal::lilac, 0.12), 30, 90);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, all.w, all.h);
    fillRadial(cr, all.cx(), 560, 420, withAlpha(rgb(0xd8bcff), 0.45), withAlpha(rgb(0xd8bcff), 0));
    Rng rng(seedOf(req.file));
    for (int i = 0; i < 16; ++i) {
        const double x = rng.uniform(20, all.w - 20), y = rng.uniform(30, 760);
        if (std::fabs(x - all.cx()) < 250 && y > 240) continue; // clear of the bunny and the card
        sparkle(cr, x, y, rng.uniform(12, 22), withAlpha(pal::white, rng.uniform(0.35, 0.7)));
    }
    cairo_new_path(cr);
    roundedRect(cr, {-30, 790, all.w + 60, 300}, 60);
    fillFlat(cr, withAlpha(rgb(0x1e1038), 0.35));
    cairo_new_path(cr);
    // The bunny peeking over the card; the card hides her chin.
    softShadow(
        cr, [&](cairo_t* c) { circle(c, kExitBunnyX, kExitBunnyY + 10, kExitBunnySize * 0.42); }, 0, 6, 18,
        withAlpha(rgb(0x1e1038), 0.5));
    animalHead(cr, Animal::Bunny, kExitBunnyX, kExitBunnyY, kExitBunnySize);
}

ASSET_DRAWER(exit_card) {
    Box b = canvas(req).inset(6);
    b.y += 8, b.h -= 8;
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, b.inset(4), 40); }, 0, 4, 8);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, 40); }, b, pal::purple, {7, false, 0, 0.25});
    Box inner = b.inset(14);
    cairo_new_path(cr);
    roundedRect(cr, inner, 28);
    fillVertical(cr, inner.y, inner.bottom(), rgb(0xfffaf0), rgb(0xffeaf5));
    stroke(cr, 4.5);
    cairo_new_path(cr);
    // The bunny's paws over the top rim, below her head on the backdrop.
    const double bx = kExitBunnyX - kExitCardLeft;
    for (int side = -1; side <= 1; side += 2) {
        const double px = bx + side * 40, py = b.y + 4;
        candyShape(cr, [&](cairo_t* c) { ellipse(c, px, py, 22, 15); }, centredBox(px, py, 44, 30),
                   pal::white, {4.5, false, 0, 0.12});
        for (int toe = -1; toe <= 1; ++toe) {
            cairo_new_path(cr);
            cairo_move_to(cr, px + toe * 8, py + 4);
            cairo_line_to(cr, px + toe * 8, py + 12);
            stroke(cr, 2.5, withAlpha(pal::outline, 0.6));
        }
    }
    cairo_new_path(cr);
    textFit(cr, "Keep playing?", {inner.x + 18, inner.y + 52, inner.w - 36, 74}, {60, pal::hotPink, 5});
    for (int side = -1; side <= 1; side += 2)
        sparkle(cr, inner.cx() + side * (inner.w / 2 - 22), inner.y + 34, 18, pal::yellow);
    for (int i = -2; i <= 2; ++i) {
        const double hx = inner.cx() + i * 34, hy = inner.y + 150, hs = i == 0 ? 24 : 16;
        candyShape(cr, [&](cairo_t* c) { heart(c, hx, hy, hs, hs * 0.9); }, centredBox(hx, hy, hs, hs * 0.9),
                   i == 0 ? pal::hotPink : pal::pink, {2.5, false, 0, 0.15});
    }
    // A soft seat under the buttons, with a warm glow behind the one that keeps the child playing.
    Box band{inner.x + 12, kExitButtonRow - 44, inner.w - 24, 88};
    cairo_new_path(cr);
    roundedRect(cr, band, 34);
    setColor(cr, withAlpha(pal::lilac, 0.4));
    cairo_fill(cr);
    cairo_new_path(cr);
    circle(cr, 200, kExitButtonRow, 70);
    fillRadial(cr, 200, kExitButtonRow, 70, withAlpha(pal::yellow, 0.75), withAlpha(pal::yellow, 0));
    cairo_new_path(cr);
}

// Stay and play: the big bright one, a green candy pill with a play triangle and a twinkle.
ASSET_DRAWER(exit_no) {
    Box b = canvas(req);
    pillButton(cr, b.inset(1), pal::green, 26, 5);
    icon(cr, Icon::Play, b.cx() + 3, b.cy(), b.h * 0.62, pal::white, 3.5);
    sparkle(cr, b.right() - 13, b.y + 12, 14, pal::white);
}

// Leave: the quiet one, a small flat lilac pill with a door.
ASSET_DRAWER(exit_yes) {
    Box b = canvas(req);
    Box pill = centredBox(b.cx(), b.cy(), b.w - 18, b.h - 18);
    cairo_new_path(cr);
    roundedRect(cr, pill, pill.h / 2);
    fillVertical(cr, pill.y, pill.bottom(), rgb(0xece3f7), rgb(0xd9cdea));
    stroke(cr, 3, withAlpha(pal::outline, 0.55));
    Box door = centredBox(b.cx() - 4, b.cy() + 1, 18, 26);
    cairo_new_path(cr);
    arch(cr, door);
    fillFlat(cr, rgb(0xb7a6cf));
    stroke(cr, 2.5, withAlpha(pal::outline, 0.6));
    cairo_new_path(cr);
    circle(cr, door.right() - 5, door.cy() + 3, 1.8);
    fillFlat(cr, withAlpha(pal::outline, 0.6));
    cairo_new_path(cr);
    cairo_move_to(cr, door.right() + 3, door.cy() + 3);
    cairo_line_to(cr, door.right() + 13, door.cy() + 3);
    cairo_move_to(cr, door.right() + 9, door.cy() - 1);
    cairo_line_to(cr, door.right() + 13, door.cy() + 3);
    cairo_line_to(cr, door.right() + 9, door.cy() + 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    stroke(cr, 2.5, withAlpha(pal::outline, 0.6));
    cairo_new_path(cr);
}

// More games: a friendly middle weight, smaller than the stay button.
ASSET_DRAWER(exit_more) {
    Box b = canvas(req);
    pillButton(cr, b.inset(7), pal::yellow, 22, 4);
    icon(cr, Icon::Grid, b.cx(), b.cy(), b.h * 0.45, pal::white, 3);
}

// -------------------------------------------------------------------------------------------------- [MISC]
ASSET_DRAWER(probe_box) {
    // Never seen in play (the game keeps it invisible or off-screen); a plain square keeps its box exact.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    // The paint reaches all four edges, so the image has no transparent margin that could shrink
    // its box.
    cairo_paint(cr);
}

ASSET_DRAWER(blank) {
    // Shown only for a flash; a faint dot keeps it from being an empty file.
    cairo_new_path(cr);
    // A dot 3 across at 8 % opacity comes to an alpha of about 20 out of 255: present in the file,
    // yet hardly visible.
    circle(cr, req.width / 2.0, req.height / 2.0, 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_fill(cr);
}
