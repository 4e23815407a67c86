// Art of animal sounds: the meadow, its clouds, and for each of the eight animals its big picture, its
// name plate and its button. Animal k is the same animal everywhere, and the same as its spoken name and
// cry: 1 cow, 2 dog, 3 cat, 4 duck, 5 horse, 6 sheep, 7 lion, 8 pig.
//
// Sections:
//   [ANIMALS]    who animal k is, its colours, the horse's head (the kit has no horse)
//   [BODIES]     the sitting bodies and tails under the big heads
//   [SCREEN]     meadow background and clouds
//   [PIECES]     big picture, name plate, button
#include "../image_registry.h"
#include "kit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace art;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------- [ANIMALS]
struct AnimalInfo {
    const char* name;
    Color plate;  // the plate and the button behind the animal
    Color body;   // the body under the head
    bool kitHead; // drawn by the kit's animal heads (all but the horse)
    Animal head;
};

const AnimalInfo& animalInfo(int k) {
    static const AnimalInfo animals[8] = {
        {"Cow", pal::sky, rgb(0xffffff), true, Animal::Cow},
        {"Dog", pal::orange, rgb(0xd9a066), true, Animal::Dog},
        {"Cat", pal::hotPink, rgb(0xffb45c), true, Animal::Cat},
        {"Duck", pal::blue, rgb(0xffe04a), true, Animal::Duck},
        {"Horse", pal::green, rgb(0xc98a4b), false, Animal::Dog},
        {"Sheep", pal::purple, rgb(0xfff7ea), true, Animal::Sheep},
        {"Lion", pal::red, rgb(0xffc94a), true, Animal::Lion},
        {"Pig", pal::mint, rgb(0xffb3c8), true, Animal::Pig},
    };
    return animals[std::clamp(k, 1, 8) - 1];
}

const Color kHorseMane = rgb(0x7a4a2a);

// A friendly horse face about `s` across: long head, pale muzzle, pointed ears and a tufted mane.
void horseHead(cairo_t* cr, double cx, double cy, double s) {
    const Color base = animalInfo(5).body;
    const double r = s * 0.42, ow = std::max(2.0, s * 0.035);
    const CandyStyle st{ow, false, 0, 0.15};
    for (int side = -1; side <= 1; side += 2) {
        std::vector<Pt> ear = {{cx + side * r * 0.2, cy - r * 0.85},
                               {cx + side * r * 0.55, cy - r * 1.45},
                               {cx + side * r * 0.72, cy - r * 0.7}};
        candyShape(
            cr, [&](cairo_t* c) { polygon(c, ear); }, centredBox(cx, cy - r, r, r), base, st);
        std::vector<Pt> inner = {{cx + side * r * 0.33, cy - r * 0.86},
                                 {cx + side * r * 0.54, cy - r * 1.25},
                                 {cx + side * r * 0.62, cy - r * 0.78}};
        cairo_new_path(cr);
        polygon(cr, inner);
        fillFlat(cr, pal::rose);
        cairo_new_path(cr);
    }
    Box head = centredBox(cx, cy + r * 0.1, r * 1.7, r * 2.2);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, head.cx(), head.cy(), head.w / 2, head.h / 2); }, head, base,
               {ow, true, 0, 0.15});
    // The mane falls over the forehead in three tufts.
    for (int i = -1; i <= 1; ++i) {
        double tx = cx + i * r * 0.28, ty = cy - r * 0.78 + std::abs(i) * r * 0.08;
        candyShape(cr, [&](cairo_t* c) { ellipse(c, tx, ty, r * 0.22, r * 0.3); },
                   centredBox(tx, ty, r * 0.44, r * 0.6), kHorseMane, {ow, true, 0, 0.2});
    }
    Box muzzle = centredBox(cx, cy + r * 0.72, r * 1.35, r * 0.85);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, muzzle.cx(), muzzle.cy(), muzzle.w / 2, muzzle.h / 2); },
               muzzle, rgb(0xf3d2b0), {ow, false, 0, 0.1});
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        ellipse(cr, cx + side * r * 0.28, cy + r * 0.62, r * 0.08, r * 0.12);
        fillFlat(cr, pal::outline);
    }
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, ow);
    setColor(cr, pal::outline);
    cairo_arc(cr, cx, cy + r * 0.78, r * 0.28, kPi * 0.2, kPi * 0.8);
    cairo_stroke(cr);
    eyes(cr, cx, cy - r * 0.05, s * 0.85, false, base);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        ellipse(cr, cx + side * r * 0.55, cy + r * 0.3, r * 0.13, r * 0.08);
        fillFlat(cr, withAlpha(pal::hotPink, 0.45));
    }
    cairo_new_path(cr);
}

void headOf(cairo_t* cr, int k, double cx, double cy, double s) {
    const AnimalInfo& a = animalInfo(k);
    if (a.kitHead)
        animalHead(cr, a.head, cx, cy, s);
    else
        horseHead(cr, cx, cy, s);
}

// ----------------------------------------------------------------------------------------------- [BODIES]
void tail(cairo_t* cr, int k, double x, double y, double s, Color body) {
    const double ow = std::max(2.0, s * 0.02);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto rope = [&](double w, Color c) {
        cairo_set_line_width(cr, w + 2 * ow);
        setColor(cr, pal::outline);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, w);
        setColor(cr, c);
        cairo_stroke(cr);
    };
    cairo_new_path(cr);
    switch (k) {
    case 1: // cow: a thin tail with a dark tuft
    case 7: // lion: the same with a mane-coloured tuft
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + s * 0.12, y - s * 0.02, x + s * 0.1, y - s * 0.2, x + s * 0.16, y - s * 0.26);
        rope(s * 0.025, body);
        candyShape(cr, [&](cairo_t* c) { ellipse(c, x + s * 0.17, y - s * 0.28, s * 0.04, s * 0.05); },
                   centredBox(x + s * 0.17, y - s * 0.28, s * 0.08, s * 0.1),
                   k == 1 ? rgb(0x4a3a4f) : rgb(0xff8a3a), {ow, false, 0, 0.1});
        break;
    case 2: // dog: a short wagging tail
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + s * 0.08, y - s * 0.02, x + s * 0.12, y - s * 0.1, x + s * 0.13, y - s * 0.17);
        rope(s * 0.05, darken(body, 0.15));
        break;
    case 3: // cat: a long curling tail
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + s * 0.18, y, x + s * 0.2, y - s * 0.22, x + s * 0.1, y - s * 0.3);
        rope(s * 0.05, body);
        break;
    case 5: // horse: a flowing tail in the mane's colour
        cairo_move_to(cr, x, y - s * 0.04);
        cairo_curve_to(cr, x + s * 0.14, y - s * 0.06, x + s * 0.18, y + s * 0.06, x + s * 0.16,
                       y + s * 0.14);
        rope(s * 0.07, kHorseMane);
        break;
    case 8: // pig: a curly tail
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + s * 0.08, y - s * 0.06, x + s * 0.14, y + s * 0.02, x + s * 0.09,
                       y + s * 0.04);
        cairo_curve_to(cr, x + s * 0.05, y + s * 0.05, x + s * 0.06, y - s * 0.04, x + s * 0.13,
                       y - s * 0.06);
        rope(s * 0.025, darken(body, 0.05));
        break;
    default:
        break;
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

// A round sitting body in the box, belly patch and front feet, seen from the front.
void body(cairo_t* cr, int k, Box b) {
    const AnimalInfo& a = animalInfo(k);
    const double ow = std::max(3.0, b.w * 0.018);
    const double cx = b.cx(), cy = b.cy(), rx = b.w / 2, ry = b.h / 2;
    tail(cr, k, cx + rx * 0.8, cy + ry * 0.2, b.w * 1.6, a.body);
    CandyStyle st{ow, true, 0, 0.18};
    if (k == 6) {
        // The sheep's body is a woolly cloud.
        std::vector<Pt> wool;
        for (int i = 0; i < 22; ++i) {
            double t = i * kPi / 11, rr = (i % 2) ? 1.0 : 0.9;
            wool.push_back({cx + rx * rr * std::cos(t), cy + ry * rr * std::sin(t)});
        }
        candyShape(
            cr, [&](cairo_t* c) { smoothClosed(c, wool); }, b, a.body, st);
    } else {
        candyShape(
            cr, [&](cairo_t* c) { ellipse(c, cx, cy, rx, ry); }, b, a.body, st);
    }
    // Markings and belly.
    cairo_save(cr);
    cairo_new_path(cr);
    ellipse(cr, cx, cy, rx - ow / 2, ry - ow / 2);
    cairo_clip(cr);
    cairo_new_path(cr);
    if (k == 1) {
        ellipse(cr, cx - rx * 0.6, cy - ry * 0.2, rx * 0.32, ry * 0.38);
        ellipse(cr, cx + rx * 0.7, cy + ry * 0.35, rx * 0.3, ry * 0.3);
        fillFlat(cr, rgb(0x4a3a4f));
    } else if (k == 4) {
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            ellipse(cr, cx + side * rx * 0.72, cy, rx * 0.3, ry * 0.55);
            fillFlat(cr, darken(a.body, 0.12));
            stroke(cr, ow * 0.8);
        }
    } else if (k != 6) {
        ellipse(cr, cx, cy + ry * 0.2, rx * 0.52, ry * 0.62);
        fillFlat(cr, withAlpha(pal::white, 0.45));
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    // Front feet (webbed orange ones for the duck, dark hooves for the horse and cow).
    for (int side = -1; side <= 1; side += 2) {
        double fx = cx + side * rx * 0.42, fy = cy + ry * 0.88;
        Color foot = k == 4                         ? pal::orange
                     : (k == 1 || k == 5 || k == 6) ? rgb(0x6b4a5a)
                                                    : lighten(a.body, 0.1);
        candyShape(cr, [&](cairo_t* c) { ellipse(c, fx, fy, rx * 0.26, ry * 0.17); },
                   centredBox(fx, fy, rx * 0.52, ry * 0.34), foot, {ow, true, 0, 0.15});
    }
}

} // namespace

// ----------------------------------------------------------------------------------------------- [SCREEN]
// Sky over rolling hills, a meadow with flowers, and a wooden shelf for the buttons along the bottom.
ASSET_DRAWER(animal_bg) {
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0x7fd0ff), rgb(0xd8f3ff));
    auto [sunX, sunY] = design(req, 620, 770);
    sunburst(cr, sunX, sunY, 520, 18, withAlpha(pal::white, 0.3));
    hill(cr, all, design(req, 0, 560).second, 60, 0.3, rgb(0x9be38a));
    hill(cr, all, design(req, 0, 470).second, 50, 2.0, rgb(0x74d36a));
    Rng rng(seedOf(req.file));
    Box meadow = designRect(req, 0, 300, 768, 440);
    for (int i = 0; i < 26; ++i) {
        double x = rng.uniform(meadow.x + 10, meadow.right() - 10),
               y = rng.uniform(meadow.y, meadow.bottom());
        flower(cr, x, y, rng.uniform(18, 30), pal::candy(i), pal::yellow);
    }
    // A picket fence on the far hill.
    for (double x = 12; x < all.w; x += 46) {
        double top = design(req, 0, 612).second;
        Box post{x, top, 26, 70};
        candyShape(cr,
                   [&](cairo_t* c) {
                       polygon(c, {{post.x, post.bottom()},
                                   {post.x, post.y + 10},
                                   {post.cx(), post.y},
                                   {post.right(), post.y + 10},
                                   {post.right(), post.bottom()}});
                   },
                   post, pal::cream, {3, false, 0, 0.1});
    }
    Box rail = designRect(req, 0, 560, 768, 578);
    candyShape(cr, [&](cairo_t* c) { cairo_rectangle(c, rail.x - 5, rail.y, rail.w + 10, rail.h); }, rail,
               pal::cream, {3, false, 0, 0.1});
    // The shelf the eight buttons stand on.
    Box shelf = designRect(req, 14, 4, 754, 300);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, shelf, 34); }, shelf, rgb(0xe0a566), {6, false, 12, 0.2});
    for (double y : {108.0, 200.0}) {
        auto [x0, py] = design(req, 30, y);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, py);
        cairo_line_to(cr, design(req, 738, y).first, py);
        stroke(cr, 3, withAlpha(shade(rgb(0xe0a566), 0.4), 0.5));
    }
    cairo_new_path(cr);
}

ASSET_DRAWER(animal_cloud) {
    // The two clouds start 40 apart one above the other and may drift at the same speed: cloud 1 is a
    // flatter puff high in its canvas, so together they read as a cloud bank, not one cloud drawn twice.
    Box b = canvas(req).insetXY(6, 8);
    if (req.index != 2) b = {b.x + 12, b.y, b.w - 24, b.h * 0.7};
    fluffyCloud(cr, b, pal::white);
    if (req.index == 2) face(cr, b.cx(), b.cy() + b.h * 0.12, b.h * 0.42, {false, Mouth::Smile, true});
}

// ----------------------------------------------------------------------------------------------- [PIECES]
// The animal sitting in the middle of the picture, its head big and its body small, on a soft shadow.
ASSET_DRAWER(animal_big) {
    Box b = canvas(req);
    const int k = std::clamp(req.index, 1, 8);
    const double s = b.w;
    cairo_new_path(cr);
    ellipse(cr, b.cx(), b.h * 0.95, s * 0.3, s * 0.04);
    fillFlat(cr, withAlpha(pal::outline, 0.18));
    cairo_new_path(cr);
    body(cr, k, centredBox(b.cx(), b.h * 0.74, s * 0.5, s * 0.38));
    const double headSize = k == 7 ? s * 0.46 : k == 5 ? s * 0.5 : s * 0.56;
    headOf(cr, k, b.cx(), b.h * 0.4, headSize);
}

ASSET_DRAWER(animal_plate) {
    Box b = canvas(req).insetXY(22, 6);
    const AnimalInfo& a = animalInfo(req.index);
    pillButton(cr, b, a.plate, b.h / 2, 6);
    textFit(cr, a.name, b.insetXY(b.h * 0.5, b.h * 0.16), {74, pal::white, 8, pal::outline, true});
    sparkle(cr, b.x + b.h * 0.45, b.y + b.h * 0.32, 20, pal::white);
    sparkle(cr, b.right() - b.h * 0.42, b.bottom() - b.h * 0.3, 16, withAlpha(pal::white, 0.85));
}

ASSET_DRAWER(animal_button) {
    Box b = canvas(req).inset(2);
    const int k = std::clamp(req.index, 1, 8);
    pillButton(cr, b, lighten(animalInfo(k).plate, 0.15), 30, 5);
    headOf(cr, k, b.cx(), b.cy() + b.h * 0.08, std::min(b.w, b.h) * (k == 7 ? 0.6 : 0.7));
}
