// Art of level 2, the pretend chat: the phone with its chat window and keyboard panel, the avatars and
// bubbles, the five stickers, five emoji and five animated pictures with their parts, and the keyboard
// buttons that show them.
//
// Sections:
//   [PHONE]      background, phone body, keyboard panel, window frame (the overlay with a clear window)
//   [PEOPLE]     avatars and speech bubbles
//   [PARTS]      how a composition's parts sit in their main sprite (anchor + position, y up)
//   [STICKERS]   text stickers 1..5
//   [EMOJI]      emoji 1..5
//   [PICTURES]   animated pictures 1..5
//   [KEYBOARD]   keyboard buttons showing the items
#include "../image_registry.h"
#include "kit.h"
#include "phone_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace art;

namespace {
constexpr double kPi = 3.14159265358979323846;

// ------------------------------------------------------------------------------------------------- [PHONE]
void chatBackground(cairo_t* cr, const ImageRequest& req) {
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0xbff5e4), rgb(0xe6fff6));
    polkaDots(cr, all, 64, 8, withAlpha(pal::white, 0.6));
    Rng rng(seedOf("phone_bg_Zorp.png")); // the window frame repeats this exactly
    for (int i = 0; i < 18; ++i) {
        double x = rng.uniform(0, all.w), y = rng.uniform(0, all.h), s = rng.uniform(18, 36);
        cairo_new_path(cr);
        heart(cr, x, y, s, s * 0.9);
        setColor(cr, withAlpha(i % 2 ? pal::hotPink : pal::sky, 0.25));
        cairo_fill(cr);
    }
    for (int i = 0; i < 12; ++i)
        sparkle(cr, rng.uniform(0, all.w), rng.uniform(0, all.h), rng.uniform(12, 22));
}

void chatWallpaper(cairo_t* cr, const ImageRequest& req) {
    Box s = phone::screen(req);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    cairo_clip_preserve(cr);
    fillVertical(cr, s.y, s.bottom(), rgb(0xe3f4ff), rgb(0xf6ecff));
    cairo_new_path(cr);
    Rng rng(seedOf("chat wallpaper"));
    for (int i = 0; i < 26; ++i) {
        double x = rng.uniform(s.x, s.right()), y = rng.uniform(s.y, s.bottom()), sz = rng.uniform(10, 22);
        cairo_new_path(cr);
        if (i % 3 == 0)
            heart(cr, x, y, sz, sz * 0.9);
        else if (i % 3 == 1)
            star(cr, x, y, sz * 0.55, sz * 0.25);
        else
            circle(cr, x, y, sz * 0.3);
        setColor(cr, withAlpha(pal::white, 0.7));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

// The phone's status strip with a small title between the clock (left) and the status icons (right).
void chatStatus(cairo_t* cr, const ImageRequest& req) {
    phone::statusStrip(cr, req);
    auto [hx, hy] = design(req, 362, 816);
    heart(cr, hx - 58, hy, 22, 20);
    fillFlat(cr, pal::hotPink);
    stroke(cr, 2.5);
    cairo_new_path(cr);
    text(cr, "Chat", hx + 6, hy, {30, pal::purple, 0});
}

// The body as the chat shows it, with the screen left clear for the caller to fill.
void chatBody(cairo_t* cr, const ImageRequest& req, bool clearScreen) {
    toyPhone(cr, phone::body(req), phone::screen(req),
             {pal::hotPink, pal::purple, pal::cream, clearScreen, true});
}

// Keyboard panel: design y from the screen bottom up to this edge (keys at y 197 and 267).
constexpr double kKeyboardTop = 312;
} // namespace

ASSET_DRAWER(chat_bg) {
    chatBackground(cr, req);
}

ASSET_DRAWER(chat_phone) {
    chatBody(cr, req, false);
    chatWallpaper(cr, req);
    chatStatus(cr, req);
}

ASSET_DRAWER(chat_keyboard_panel) {
    // Opaque behind the keyboard only; above it the chat shows through.
    Box s = phone::screen(req);
    Box panel = designRect(req, phone::kScreenLeft, phone::kScreenBottom, phone::kScreenRight, kKeyboardTop);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, panel.x, panel.y, panel.w, panel.h);
    fillVertical(cr, panel.y, panel.bottom(), rgb(0xf4e6ff), rgb(0xe2ccff));
    cairo_new_path(cr);
    polkaDots(cr, panel, 34, 3.5, withAlpha(pal::white, 0.6));
    cairo_move_to(cr, panel.x, panel.y + 1.5);
    cairo_line_to(cr, panel.right(), panel.y + 1.5);
    stroke(cr, 4, pal::purple);
    cairo_new_path(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    stroke(cr, 4);
    cairo_new_path(cr);
}

ASSET_DRAWER(chat_window_frame) {
    // Everything the background, body and status bar show, except the screen below the status bar: the
    // chat items sliding up vanish under the status bar, and the keyboard (drawn before this) shows through.
    chatBackground(cr, req);
    chatBody(cr, req, false);
    chatStatus(cr, req);
    Box s = phone::screen(req);
    Box window = designRect(req, phone::kScreenLeft - 1, phone::kScreenBottom - 1, phone::kScreenRight + 1,
                            phone::kStatusBottom);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, window.x, window.y + 1.5, window.w, window.h);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
    // Soft shade under the status bar so the chat seems to scroll beneath it.
    cairo_save(cr);
    cairo_rectangle(cr, window.x, window.y + 1.5, window.w, 14);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, window.y, 0, window.y + 14);
    cairo_pattern_add_color_stop_rgba(p, 0, pal::outline.r, pal::outline.g, pal::outline.b, 0.25);
    cairo_pattern_add_color_stop_rgba(p, 1, pal::outline.r, pal::outline.g, pal::outline.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    stroke(cr, 4);
    cairo_new_path(cr);
}

// ------------------------------------------------------------------------------------------------ [PEOPLE]
static void avatar(cairo_t* cr, const ImageRequest& req, Color ring, bool girl) {
    Box b = canvas(req);
    const double r = std::min(b.w, b.h) / 2 - 3;
    candyShape(cr, [&](cairo_t* c) { circle(c, b.cx(), b.cy(), r); },
               centredBox(b.cx(), b.cy(), 2 * r, 2 * r), ring, {4, false, 0, 0.2});
    cairo_save(cr);
    circle(cr, b.cx(), b.cy(), r - 2);
    cairo_clip(cr);
    cairo_new_path(cr);
    if (girl)
        girlHead(cr, b.cx(), b.cy() + r * 0.12, r * 1.9);
    else
        boyHead(cr, b.cx(), b.cy() + r * 0.18, r * 1.75);
    cairo_restore(cr);
    cairo_new_path(cr);
    circle(cr, b.cx(), b.cy(), r);
    stroke(cr, 4);
    cairo_new_path(cr);
}
ASSET_DRAWER(chat_avatar_child) {
    avatar(cr, req, pal::pink, true);
}
ASSET_DRAWER(chat_avatar_friend) {
    avatar(cr, req, pal::sky, false);
}

// Body in the upper part, tail in the lower corner towards the avatar (right for the child).
static void speechBubble(cairo_t* cr, const ImageRequest& req, Color base, bool tailRight) {
    Box b = canvas(req);
    Box body{4, 4, b.w - 8, b.h * 0.8};
    const double tx = tailRight ? body.right() - 24 : body.x + 24;
    const double tip = tailRight ? b.w - 3 : 3.0;
    candyShape(
        cr,
        [&](cairo_t* c) {
            roundedRect(c, body, 30);
            polygon(c, {{tx - 14, body.bottom() - 8}, {tip, b.h - 4}, {tx + 14, body.bottom() - 8}});
        },
        body, base,
        [] {
            CandyStyle st{4, true, 0, 0.1};
            st.under = true;
            return st;
        }());
}
ASSET_DRAWER(chat_bubble_child) {
    speechBubble(cr, req, rgb(0xffd6ea), true);
}
ASSET_DRAWER(chat_bubble_friend) {
    speechBubble(cr, req, rgb(0xd6efff), false);
}

// ------------------------------------------------------------------------------------------------- [PARTS]
namespace {
using PartFn = void (*)(cairo_t*, double w, double h);
struct Part {
    double w, h;   // image size
    double ax, ay; // anchor
    double px, py; // position inside the main sprite, from its bottom-left corner, y up
    PartFn draw;
};

// Draws a part where the game puts it, on a canvas the size of its main sprite (for the thumbnails).
void placePart(cairo_t* cr, double mainH, const Part& p) {
    double left = p.px - p.ax * p.w, top = mainH - (p.py - p.ay * p.h + p.h);
    cairo_save(cr);
    cairo_translate(cr, left, top);
    p.draw(cr, p.w, p.h);
    cairo_restore(cr);
}

CandyStyle merged(double ow) {
    CandyStyle st{ow, true, 0, 0.2};
    st.under = true;
    return st;
}

// ---------------------------------------------------------------------------------------------- [STICKERS]
void miniHeart(cairo_t* cr, double w, double h) {
    candyShape(cr, [&](cairo_t* c) { heart(c, w / 2, h / 2, w - 5, h - 5); }, {2, 2, w - 4, h - 4}, pal::red,
               {2.5, true, 0, 0.2});
}
void miniStar(cairo_t* cr, double w, double h) {
    candyShape(cr, [&](cairo_t* c) { star(c, w / 2, h / 2 + 1, w / 2 - 3, w / 4 - 1); }, {2, 2, w - 4, h - 4},
               pal::yellow, {2.5, true, 0, 0.2});
    face(cr, w / 2, h / 2 + 3, w * 0.42, {false, Mouth::Smile, false});
}
void miniFlower(cairo_t* cr, double w, double h) {
    // Stem from the bottom centre (the anchor), bloom on top.
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.5, h);
    cairo_curve_to(cr, w * 0.5, h * 0.75, w * 0.4, h * 0.6, w * 0.5, h * 0.45);
    cairo_set_line_width(cr, 6);
    setColor(cr, pal::outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, pal::green);
    cairo_stroke(cr);
    flower(cr, w / 2, h * 0.33, w * 0.82, pal::hotPink, pal::yellow);
}
void miniFlowerBlue(cairo_t* cr, double w, double h) {
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.5, h);
    cairo_curve_to(cr, w * 0.55, h * 0.75, w * 0.62, h * 0.6, w * 0.5, h * 0.45);
    cairo_set_line_width(cr, 6);
    setColor(cr, pal::outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, pal::green);
    cairo_stroke(cr);
    flower(cr, w / 2, h * 0.33, w * 0.82, pal::sky, pal::yellow);
}
void miniBalloon(cairo_t* cr, double w, double h) {
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, h);
    cairo_curve_to(cr, w * 0.35, h * 0.85, w * 0.65, h * 0.75, w / 2, h * 0.62);
    stroke(cr, 2);
    cairo_new_path(cr);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, w / 2, h * 0.34, w * 0.4, h * 0.3); },
               centredBox(w / 2, h * 0.34, w * 0.8, h * 0.6), pal::purple, {2.5, true, 0, 0.2});
}
void miniBow(cairo_t* cr, double w, double h) {
    candyShape(
        cr,
        [&](cairo_t* c) {
            polygon(c, {{w / 2, h / 2}, {3, 3}, {3, h - 3}});
            polygon(c, {{w / 2, h / 2}, {w - 3, 3}, {w - 3, h - 3}});
        },
        {0, 0, w, h}, pal::yellow, merged(2.5));
    candyShape(cr, [&](cairo_t* c) { circle(c, w / 2, h / 2, h * 0.22); },
               centredBox(w / 2, h / 2, h * 0.44, h * 0.44), pal::orange, {2.5, true, 0, 0.2});
}

// A sticker badge: a candy shape with a word written big across its upper part.
void wordBadge(cairo_t* cr, Box shape, Box words, const std::string& word, Color base, Color ink,
               bool cloudy) {
    softShadow(
        cr, [&](cairo_t* c) { cloudy ? cloud(c, shape) : roundedRect(c, shape, shape.h * 0.4); }, 0, 3, 5);
    candyShape(
        cr, [&](cairo_t* c) { cloudy ? cloud(c, shape) : roundedRect(c, shape, shape.h * 0.4); }, shape, base,
        merged(3.5));
    textFit(cr, word, words, {words.h, ink, 3.5});
}

void sticker1Main(cairo_t* cr, double w, double h) {
    wordBadge(cr, {4, 4, w - 8, h - 12}, {14, 10, w - 28, 50}, "Hello!", pal::sky, pal::white, false);
    for (int i = 0; i < 3; ++i)
        sparkle(cr, w - 26 + i * 6, h - 30 + (i % 2) * 8, 9);
}
void sticker2Main(cairo_t* cr, double w, double h) {
    // The word in the upper left: the three wobbling hearts rise across the middle to the upper right.
    wordBadge(cr, {3, 3, w - 6, h - 8}, {14, 16, 70, 30}, "WOW!", pal::yellow, pal::hotPink, true);
}
void sticker3Main(cairo_t* cr, double w, double h) {
    wordBadge(cr, {4, 6, w - 8, h - 12}, {56, 18, w - 66, h - 36}, "Haha!", pal::mint, pal::white, false);
    // Laughing face on the left, squeezed eyes and a big open mouth.
    const double fx = 32, fy = h / 2, r = 24;
    candyShape(cr, [&](cairo_t* c) { circle(c, fx, fy, r); }, centredBox(fx, fy, 2 * r, 2 * r), pal::yellow,
               {3, true, 0, 0.2});
    FaceStyle laugh{false, Mouth::Grin, true, pal::outline, pal::yellow};
    laugh.happyEyes = true;
    face(cr, fx, fy - 4, r * 1.6, laugh);
}
void sticker4Holder(cairo_t* cr, double, double h) {
    // Gift box in the lower left (the flowers grow out of its lid), the word on the right.
    Box box{4, h - 48, 74, 44};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, box, 8); }, box, pal::hotPink, {3.5, true, 0, 0.2});
    Box lid{0, h - 54, 82, 14};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, lid, 6); }, lid, pal::pink, {3.5, true, 0, 0.2});
    cairo_new_path(cr);
    cairo_rectangle(cr, box.cx() - 6, lid.y + 2, 12, box.bottom() - lid.y - 4);
    fillFlat(cr, pal::yellow);
    cairo_new_path(cr);
    text(cr, "Yay!", 102, h - 44, {26, pal::orange, 3});
    for (int i = 0; i < 3; ++i)
        sparkle(cr, 96 + i * 12, h - 78 + (i % 2) * 10, 10, pal::yellow);
}
void sticker5Main(cairo_t* cr, double w, double h) {
    candyShape(cr, [&](cairo_t* c) { heart(c, w / 2, h / 2 + 2, w - 12, h - 8); }, {6, 4, w - 12, h - 8},
               pal::red, {3.5, true, 0, 0.2});
    textFit(cr, "Love you!", {24, 30, w - 48, 30}, {30, pal::white, 3});
}

// The word badges of stickers 1 to 3. Narrow enough that, where the chat puts them beside an avatar
// (the friend's at x 194, the child's at x 580), they end at the avatar's edge instead of covering it.
constexpr double kBadgeW = 136, kBadgeH = 96;

const Part kSticker1[3] = {
    {30, 28, 1, 0.5, 21.116882, 15.774353, miniHeart}, // text_01_1
    {34, 34, 0, 0.5, 56.956848, 18.077209, miniStar},  // text_01_2
    {kBadgeW, kBadgeH, 0, 0, 0, 0, sticker1Main},      // text_01_3 (main)
};
const Part kSticker2[4] = {
    {kBadgeW, kBadgeH, 0, 0, 0, 0, sticker2Main},
    {26, 24, 0.5, 0, 64.02887, 20.042023, miniHeart},
    {26, 24, 0.5, 0, 79.388855, 30.021027, miniHeart},
    {26, 24, 0.5, 0, 98.844818, 46.908569, miniHeart},
};
const Part kSticker4[4] = {
    {130, 100, 0, 0, 0, 0, sticker4Holder},
    {28, 38, 0.7, 0, 17.544861, 49.584717, miniFlower},
    {28, 38, 0.5, 0, 63.624847, 51.119934, miniFlowerBlue},
    {28, 38, 0.5, 0, 43.144867, 80.289368, miniBalloon},
};
const Part kSticker5[2] = {
    {150, 100, 0, 0, 0, 0, sticker5Main},
    {40, 26, 0.5, 0.5, 38.000854, 68.739868, miniBow},
};

// ------------------------------------------------------------------------------------------------- [EMOJI]
void heartEye(cairo_t* cr, double x, double y, double s) {
    cairo_new_path(cr);
    heart(cr, x, y, s, s * 0.9);
    fillFlat(cr, pal::red);
    stroke(cr, std::max(1.5, s * 0.12));
    cairo_new_path(cr);
}
void emojiFace(cairo_t* cr, int k, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
    if (k == 3) {
        candyShape(cr, [&](cairo_t* c) { heart(c, cx, cy + 1, 2 * r, 2 * r * 0.92); },
                   centredBox(cx, cy, 2 * r, 2 * r), pal::red, {3.5, true, 0, 0.2});
        face(cr, cx, cy - 2, r * 1.1, {false, Mouth::Smile, true, pal::outline, pal::red});
        return;
    }
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, cy, r); }, centredBox(cx, cy, 2 * r, 2 * r), pal::yellow,
               {3.5, true, 0, 0.25});
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (k) {
    case 1: // heart eyes
        face(cr, cx, cy, r * 2, {false, Mouth::Grin, true});
        heartEye(cr, cx - r * 0.4, cy - r * 0.1, r * 0.55);
        heartEye(cr, cx + r * 0.4, cy - r * 0.1, r * 0.55);
        break;
    case 2: { // laughing with tears
        FaceStyle laugh{false, Mouth::Grin, true, pal::outline, pal::yellow};
        laugh.happyEyes = true;
        face(cr, cx, cy + 2, r * 2, laugh);
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            ellipse(cr, cx + side * r * 0.78, cy + r * 0.05, r * 0.12, r * 0.2);
            fillFlat(cr, pal::sky);
            stroke(cr, 2);
        }
        cairo_new_path(cr);
        break;
    }
    case 4: { // wink with the tongue out
        face(cr, cx, cy, r * 2, {false, Mouth::Open, true});
        // Cover the right eye and draw a wink arc instead.
        cairo_new_path(cr);
        ellipse(cr, cx + r * 0.4, cy - r * 0.08, r * 0.26, r * 0.3);
        setColor(cr, pal::yellow);
        cairo_fill(cr);
        cairo_arc(cr, cx + r * 0.4, cy - r * 0.02, r * 0.16, kPi * 1.1, kPi * 1.9);
        cairo_set_line_width(cr, 3);
        setColor(cr, pal::outline);
        cairo_stroke(cr);
        break;
    }
    default: // kiss with a little heart
        face(cr, cx, cy, r * 2, {true, Mouth::Kiss, true, pal::outline, pal::yellow});
        cairo_new_path(cr);
        heart(cr, cx + r * 0.72, cy + r * 0.35, r * 0.45, r * 0.4);
        fillFlat(cr, pal::hotPink);
        stroke(cr, 2);
        cairo_new_path(cr);
        break;
    }
}

// ---------------------------------------------------------------------------------------------- [PICTURES]
// Picture 1: a bunny waving (main without paws; two paw poses are its parts).
void bunnyMain(cairo_t* cr, double w, double h) {
    const double cx = w / 2;
    candyShape(cr, [&](cairo_t* c) { ellipse(c, cx, h - 18, 24, 15); }, centredBox(cx, h - 18, 48, 30),
               rgb(0xf4eefc), {3, true, 0, 0.15});
    animalHead(cr, Animal::Bunny, cx, 44, 52);
}
void bunnyPawsDown(cairo_t* cr, double w, double h) {
    for (int side = -1; side <= 1; side += 2)
        candyShape(cr, [&](cairo_t* c) { ellipse(c, w / 2 + side * 14, h / 2, 9, 8); },
                   centredBox(w / 2 + side * 14, h / 2, 18, 16), rgb(0xf4eefc), {3, false, 0, 0.1});
}
void bunnyPawsUp(cairo_t* cr, double w, double h) {
    for (int side = -1; side <= 1; side += 2) {
        double x = w / 2 + side * (w / 2 - 11);
        candyShape(cr, [&](cairo_t* c) { ellipse(c, x, h / 2, 9, 10); }, centredBox(x, h / 2, 18, 20),
                   rgb(0xf4eefc), {3, false, 0, 0.1});
        cairo_new_path(cr);
        cairo_arc(cr, x, h / 2, 14, side < 0 ? kPi * 0.9 : -kPi * 0.1,
                  side < 0 ? kPi * 1.3 : kPi * 0.1 + 0.2);
        stroke(cr, 2, pal::hotPink);
        cairo_new_path(cr);
    }
}
// Picture 2: an ice cream cone with a cherry; its face is the part.
void iceCreamMain(cairo_t* cr, double w, double h) {
    const double cx = w / 2;
    candyShape(cr,
               [&](cairo_t* c) {
                   polygon(c, {{cx - 20, 52}, {cx + 20, 52}, {cx, h - 3}});
               },
               {cx - 20, 52, 40, h - 55}, pal::orange, {3, false, 0, 0.2});
    cairo_new_path(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, cx - 16 + i * 8, 56);
        cairo_line_to(cr, cx + 4 + i * 6, 74);
    }
    stroke(cr, 2, withAlpha(pal::outline, 0.6));
    cairo_new_path(cr);
    candyShape(
        cr,
        [&](cairo_t* c) {
            circle(c, cx, 40, 26);
            for (int i = -2; i <= 2; ++i)
                circle(c, cx + i * 10, 60, 7);
        },
        centredBox(cx, 40, 52, 52), pal::pink, merged(3));
    candyShape(cr, [&](cairo_t* c) { circle(c, cx + 4, 12, 8); }, centredBox(cx + 4, 12, 16, 16), pal::red,
               {3, true, 0, 0.2});
}
void iceCreamFace(cairo_t* cr, double w, double h) {
    face(cr, w / 2, h / 2 - 2, w * 0.8, {false, Mouth::Smile, true});
}
// Picture 3: a kitten; its open and happy-closed eyes alternate as the parts.
void kittenMain(cairo_t* cr, double w, double h) {
    animalHead(cr, Animal::Cat, w / 2, h / 2 + 8, 92);
    // The head's own eyes are covered by the parts at all times, so paint them over with fur.
    cairo_new_path(cr);
    ellipse(cr, w / 2, 50, 24, 11);
    setColor(cr, animalColor(Animal::Cat));
    cairo_fill(cr);
}
void kittenEyes(cairo_t* cr, double w, double h, bool closed) {
    eyes(cr, w / 2, h / 2 + 2, w * 0.9, closed, animalColor(Animal::Cat));
}
void kittenEyesOpen(cairo_t* cr, double w, double h) {
    kittenEyes(cr, w, h, false);
}
void kittenEyesHappy(cairo_t* cr, double w, double h) {
    cairo_new_path(cr);
    ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1);
    setColor(cr, animalColor(Animal::Cat));
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3);
    setColor(cr, pal::outline);
    for (int side = -1; side <= 1; side += 2) {
        cairo_arc(cr, w / 2 + side * w * 0.18, h / 2 + 4, 6, kPi * 1.15, kPi * 1.85);
        cairo_stroke(cr);
    }
}
// Picture 4: a rocking duck with a heart on its chest (the pulsing part).
void duckMain(cairo_t* cr, double w, double h) {
    candyShape(cr,
               [&](cairo_t* c) {
                   cairo_move_to(c, 6, 44);
                   cairo_curve_to(c, 6, h - 4, w - 6, h - 4, w - 4, 40);
                   cairo_curve_to(c, w - 20, 50, w - 30, 40, w - 36, 34);
                   cairo_curve_to(c, 40, 50, 20, 38, 6, 44);
                   cairo_close_path(c);
               },
               {4, 34, w - 8, h - 38}, pal::yellow, {3, true, 0, 0.2});
    candyShape(cr, [&](cairo_t* c) { circle(c, w - 34, 26, 17); }, centredBox(w - 34, 26, 34, 34),
               pal::yellow, {3, true, 0, 0.2});
    candyShape(cr, [&](cairo_t* c) { ellipse(c, w - 14, 31, 10, 5); }, centredBox(w - 14, 31, 20, 10),
               pal::orange, {2.5, false, 0, 0.2});
    eyes(cr, w - 34, 26, 30, false, pal::yellow);
    cairo_new_path(cr);
    ellipse(cr, w - 42, 33, 4, 2.5);
    setColor(cr, withAlpha(pal::hotPink, 0.5));
    cairo_fill(cr);
}
void duckHeart(cairo_t* cr, double w, double h) {
    miniHeart(cr, w, h);
}
// Picture 5: a chick peeping out of its egg; beak and blinking lids are parts.
void chickMain(cairo_t* cr, double w, double h) {
    const double cx = w / 2;
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, 46, 26); }, centredBox(cx, 46, 52, 52), pal::yellow,
               {3, true, 0, 0.2});
    eyes(cr, cx - 1, 50, 60, false, pal::yellow);
    candyShape(cr,
               [&](cairo_t* c) {
                   cairo_move_to(c, 8, 58);
                   std::vector<Pt> zig;
                   for (int i = 0; i <= 8; ++i)
                       zig.push_back({8 + i * (w - 16) / 8, (i % 2) ? 66.0 : 56.0});
                   for (const Pt& p : zig)
                       cairo_line_to(c, p.first, p.second);
                   cairo_curve_to(c, w, 80, w - 14, h - 3, cx, h - 3);
                   cairo_curve_to(c, 14, h - 3, 0, 80, 8, 58);
                   cairo_close_path(c);
               },
               {0, 56, w, h - 56}, pal::cream, {3, true, 0, 0.15});
    candyShape(cr,
               [&](cairo_t* c) {
                   polygon(c, {{cx - 14, 20}, {cx - 4, 8}, {cx + 4, 20}});
               },
               {cx - 14, 8, 18, 12}, pal::yellow, {2.5, false, 0, 0.1});
}
void chickBeak(cairo_t* cr, double w, double h) {
    candyShape(cr,
               [&](cairo_t* c) {
                   polygon(c, {{3, 4}, {w - 3, 4}, {w / 2, h - 2}});
               },
               {0, 0, w, h}, pal::orange, {2.5, true, 0, 0.2});
}
void chickLids(cairo_t* cr, double w, double h) {
    eyes(cr, w / 2, h / 2 + 3, w * 1.25, true, pal::yellow);
}

const Part kGif1[3] = {
    {90, 90, 0, 0, 0, 0, bunnyMain},
    {56, 22, 0.5, 0.5, 43.500854, 33.903992, bunnyPawsDown},
    {84, 26, 0.5, 0.5, 43.500854, 56.932434, bunnyPawsUp},
};
const Part kGif2[2] = {
    {90, 90, 0, 0, 0, 0, iceCreamMain},
    {46, 26, 0.5, 0.5, 45.000854, 44.382996, iceCreamFace},
};
// Index order of the files: 1 eyes open, 2 happy eyes, 3 the main.
const Part kGif3[3] = {
    {52, 24, 0.5, 0.5, 55.264862, 44.650574, kittenEyesOpen},
    {52, 24, 0.5, 0.5, 56.288818, 46.95343, kittenEyesHappy},
    {110, 95, 0, 0, 0, 0, kittenMain},
};
const Part kGif4[2] = {
    {90, 80, 0, 0, 0, 0, duckMain},
    {30, 28, 0.5, 0.5, 42.976868, 35.439209, duckHeart},
};
const Part kGif5[3] = {
    {85, 95, 0, 0, 0, 0, chickMain},
    {22, 16, 0.5, 0.5, 42.45285, 39.277283, chickBeak},
    {46, 18, 0.5, 0.5, 41.428894, 46.185852, chickLids},
};

// Draws member `index` (1-based) of a family at the request's size.
void drawMember(cairo_t* cr, const ImageRequest& req, const Part* parts, int count) {
    int i = std::clamp(req.index, 1, count) - 1;
    parts[i].draw(cr, req.width, req.height);
}

// The whole composition (main plus its visible parts) fitted into a box, for keyboard buttons.
void composition(cairo_t* cr, Box into, const Part* parts, int count, int mainIndex,
                 const std::vector<int>& shown) {
    const Part& m = parts[mainIndex];
    double k = std::min(into.w / m.w, into.h / m.h);
    cairo_save(cr);
    cairo_translate(cr, into.cx() - m.w * k / 2, into.cy() - m.h * k / 2);
    cairo_scale(cr, k, k);
    m.draw(cr, m.w, m.h);
    for (int i : shown)
        if (i >= 0 && i < count && i != mainIndex) placePart(cr, m.h, parts[i]);
    cairo_restore(cr);
}
} // namespace

ASSET_DRAWER(chat_sticker1) {
    drawMember(cr, req, kSticker1, 3);
}
ASSET_DRAWER(chat_sticker2) {
    drawMember(cr, req, kSticker2, 4);
}
ASSET_DRAWER(chat_sticker3) {
    sticker3Main(cr, req.width, req.height);
}
ASSET_DRAWER(chat_sticker4) {
    drawMember(cr, req, kSticker4, 4);
}
ASSET_DRAWER(chat_sticker5) {
    drawMember(cr, req, kSticker5, 2);
}
ASSET_DRAWER(chat_emoji) {
    emojiFace(cr, std::clamp(req.index, 1, 5), req.width, req.height);
}
ASSET_DRAWER(chat_gif1) {
    drawMember(cr, req, kGif1, 3);
}
ASSET_DRAWER(chat_gif2) {
    drawMember(cr, req, kGif2, 2);
}
ASSET_DRAWER(chat_gif3) {
    drawMember(cr, req, kGif3, 3);
}
ASSET_DRAWER(chat_gif4) {
    drawMember(cr, req, kGif4, 2);
}
ASSET_DRAWER(chat_gif5) {
    drawMember(cr, req, kGif5, 3);
}

// ---------------------------------------------------------------------------------------------- [KEYBOARD]
static Box keyFace(cairo_t* cr, const ImageRequest& req, Color base) {
    Box b = canvas(req).inset(3);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, 22); }, b, base, {4.5, false, 0, 0.2});
    Box inner = b.inset(7);
    cairo_new_path(cr);
    roundedRect(cr, inner, 16);
    fillVertical(cr, inner.y, inner.bottom(), pal::white, lighten(base, 0.75));
    cairo_new_path(cr);
    return inner.inset(2);
}

ASSET_DRAWER(chat_key_text) {
    Box in = keyFace(cr, req, pal::pink);
    switch (std::clamp(req.index, 1, 5)) {
    case 1:
        composition(cr, in, kSticker1, 3, 2, {0, 1});
        break;
    case 2:
        composition(cr, in, kSticker2, 4, 0, {1, 2, 3});
        break;
    case 3: {
        cairo_save(cr);
        double k = std::min(in.w / kBadgeW, in.h / kBadgeH);
        cairo_translate(cr, in.cx() - kBadgeW / 2 * k, in.cy() - kBadgeH / 2 * k);
        cairo_scale(cr, k, k);
        sticker3Main(cr, kBadgeW, kBadgeH);
        cairo_restore(cr);
        break;
    }
    case 4:
        composition(cr, in, kSticker4, 4, 0, {1, 2});
        break;
    default:
        composition(cr, in, kSticker5, 2, 0, {1});
        break;
    }
}

ASSET_DRAWER(chat_key_emoji) {
    Box in = keyFace(cr, req, pal::yellow);
    double s = std::min(in.w, in.h) + 4;
    cairo_save(cr);
    cairo_translate(cr, in.cx() - s / 2, in.cy() - s / 2);
    emojiFace(cr, std::clamp(req.index, 1, 5), s, s);
    cairo_restore(cr);
}

ASSET_DRAWER(chat_key_gif) {
    Box in = keyFace(cr, req, pal::sky);
    switch (std::clamp(req.index, 1, 5)) {
    case 1:
        composition(cr, in, kGif1, 3, 0, {1});
        break;
    case 2:
        composition(cr, in, kGif2, 2, 0, {1});
        break;
    case 3:
        composition(cr, in, kGif3, 3, 2, {0});
        break;
    case 4:
        composition(cr, in, kGif4, 2, 0, {1});
        break;
    default:
        composition(cr, in, kGif5, 3, 0, {1});
        break;
    }
    sparkle(cr, in.right() - 8, in.y + 8, 12, pal::yellow);
}
