// Art of level 1, the pretend phone call: the room, the phone, its status icons, the dial pad, the call
// screens, the callers and the contact list.
//
// Sections:
//   [CALLERS]   the ten animal friends (shared with the chat avatars' style)
//   [PHONE]     room background, phone body, status icons, call-screen cover
//   [KEYS]      number display, number keys, call / end / contacts keys
//   [PEOPLE]    caller portraits and contact cards
#include "../image_registry.h"
#include "kit.h"
#include "phone_layout.h"

#include <algorithm>
#include <string>

using namespace art;

namespace {
// ----------------------------------------------------------------------------------------------- [CALLERS]
// Person k of the call screens, the contacts and the caller voices: the same friend everywhere.
struct Caller {
    Animal animal;
    const char* name;
    Color backdrop;
};
const Caller kCallers[10] = {
    {Animal::Cat, "Kitty", pal::pink},     {Animal::Dog, "Puppy", pal::sky},
    {Animal::Bunny, "Bunny", pal::lilac},  {Animal::Bear, "Teddy", pal::yellow},
    {Animal::Panda, "Panda", pal::mint},   {Animal::Pig, "Piggy", pal::sky},
    {Animal::Frog, "Froggy", pal::yellow}, {Animal::Duck, "Ducky", pal::purple},
    {Animal::Monkey, "Monkey", pal::mint}, {Animal::Lion, "Leo", pal::pink},
};
const Caller& caller(int k) {
    return kCallers[(std::max(1, k) - 1) % 10];
}

// Round portrait of a caller: coloured disc, rays, the animal's head.
void portrait(cairo_t* cr, const Caller& who, double cx, double cy, double r) {
    softShadow(
        cr, [&](cairo_t* c) { circle(c, cx, cy, r); }, 0, r * 0.05, r * 0.1);
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, cy, r); }, centredBox(cx, cy, 2 * r, 2 * r), who.backdrop,
               {std::max(3.0, r * 0.05), false, 0, 0.2});
    cairo_save(cr);
    circle(cr, cx, cy, r * 0.94);
    cairo_clip(cr);
    sunburst(cr, cx, cy, r, 14, withAlpha(pal::white, 0.4));
    cairo_restore(cr);
    animalHead(cr, who.animal, cx, cy + r * 0.12, r * 1.3);
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    gloss(cr, centredBox(cx, cy, 2 * r, 2 * r), 0.35);
    cairo_new_path(cr);
}

// ------------------------------------------------------------------------------------------------- [PHONE]
void roomBackground(cairo_t* cr, const ImageRequest& req) {
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0xffd3ea), rgb(0xffeef7));
    polkaDots(cr, all, 58, 7, withAlpha(pal::white, 0.55));
    Rng rng(seedOf(req.file));
    for (int i = 0; i < 16; ++i) {
        double x = rng.uniform(0, all.w), y = rng.uniform(0, all.h), s = rng.uniform(18, 34);
        cairo_new_path(cr);
        heart(cr, x, y, s, s * 0.9);
        setColor(cr, withAlpha(pal::hotPink, 0.18));
        cairo_fill(cr);
    }
    for (int i = 0; i < 12; ++i)
        sparkle(cr, rng.uniform(0, all.w), rng.uniform(0, all.h), rng.uniform(12, 22));
}

// The dial screen wallpaper: soft lilac with little hearts and stars.
void dialWallpaper(cairo_t* cr, const ImageRequest& req) {
    Box s = phone::screen(req);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    cairo_clip_preserve(cr);
    fillVertical(cr, s.y, s.bottom(), rgb(0xf3e8ff), rgb(0xffe0f0));
    cairo_new_path(cr);
    Rng rng(seedOf(req.file, 7));
    for (int i = 0; i < 30; ++i) {
        double x = rng.uniform(s.x, s.right()), y = rng.uniform(s.y, s.bottom()), sz = rng.uniform(10, 20);
        cairo_new_path(cr);
        if (i % 2)
            heart(cr, x, y, sz, sz * 0.9);
        else
            star(cr, x, y, sz * 0.55, sz * 0.25);
        setColor(cr, withAlpha(i % 3 ? pal::white : pal::pink, 0.55));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}
} // namespace

// Light status strip across the top of the screen; the clock text is pink, so the strip stays pale.
void art::phone::statusStrip(cairo_t* cr, const ImageRequest& req) {
    Box s = phone::statusBar(req);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, phone::screen(req), phone::kScreenRadius);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, s.x, s.y, s.w, s.h);
    fillVertical(cr, s.y, s.bottom(), rgb(0xfff7fb), rgb(0xffe3f1));
    cairo_new_path(cr);
    cairo_move_to(cr, s.x, s.bottom());
    cairo_line_to(cr, s.right(), s.bottom());
    stroke(cr, 3, withAlpha(pal::hotPink, 0.5));
    cairo_restore(cr);
    cairo_new_path(cr);
}

ASSET_DRAWER(phone_room_bg) {
    roomBackground(cr, req);
}

ASSET_DRAWER(phone_body) {
    toyPhone(cr, phone::body(req), phone::screen(req), {pal::hotPink, pal::purple, pal::cream, false, true});
    dialWallpaper(cr, req);
    phone::statusStrip(cr, req);
}

ASSET_DRAWER(phone_call_screen) {
    // Opaque over the phone's screen only, so the dial pad disappears behind it and the body stays.
    Box s = phone::screen(req);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    cairo_clip_preserve(cr);
    fillVertical(cr, s.y, s.bottom(), rgb(0xc9ecff), rgb(0xffe4f3));
    cairo_new_path(cr);
    auto [cx, cy] = design(req, 384, 540);
    sunburst(cr, cx, cy, 420, 16, withAlpha(pal::white, 0.45));
    Rng rng(seedOf(req.file));
    bokeh(cr, s, rng, 18, withAlpha(pal::white, 0.45), 6, 22);
    cairo_restore(cr);
    phone::statusStrip(cr, req);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    stroke(cr, 4);
    cairo_new_path(cr);
}

ASSET_DRAWER(phone_net) {
    // Frame k lights k of the three bars.
    const int lit = std::clamp(req.index, 1, 3);
    for (int i = 0; i < 3; ++i) {
        double h = 8 + i * 7, x = 4 + i * 12;
        Box bar{x, req.height - 2 - h, 9, h};
        Color c = i < lit ? pal::hotPink : withAlpha(pal::lilac, 0.7);
        cairo_new_path(cr);
        roundedRect(cr, bar, 3);
        fillFlat(cr, c);
        stroke(cr, 2.5);
    }
    cairo_new_path(cr);
}

ASSET_DRAWER(phone_battery) {
    // Frame k shows k of four cells filled: the battery fills up in a loop.
    const int cells = std::clamp(req.index, 1, 4);
    Box body{2.5, 2.5, req.width - 10.0, req.height - 5.0};
    cairo_new_path(cr);
    roundedRect(cr, {body.right() - 1, body.cy() - 4.5, 6, 9}, 2.5);
    fillFlat(cr, pal::outline);
    cairo_new_path(cr);
    roundedRect(cr, body, 5);
    fillFlat(cr, pal::white);
    stroke(cr, 3);
    cairo_new_path(cr);
    const double cw = (body.w - 8) / 4;
    for (int i = 0; i < cells; ++i) {
        Box cell{body.x + 4 + i * cw, body.y + 4, cw - 2, body.h - 8};
        roundedRect(cr, cell, 2);
        fillVertical(cr, cell.y, cell.bottom(), lighten(pal::green, 0.3), shade(pal::green, 0.15));
        cairo_new_path(cr);
    }
}

// -------------------------------------------------------------------------------------------------- [KEYS]
ASSET_DRAWER(phone_display) {
    // The typed number is white, so the panel is a deep purple with a glassy top.
    Box b = canvas(req).inset(4);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, 28); }, b, pal::purple, {5, false, 0, 0.3});
    Box glass = b.inset(10);
    cairo_new_path(cr);
    roundedRect(cr, glass, 20);
    fillVertical(cr, glass.y, glass.bottom(), rgb(0x5b2a8c), rgb(0x3a1862));
    gloss(cr, glass, 0.18);
    cairo_new_path(cr);
    for (int i = 0; i < 3; ++i)
        sparkle(cr, glass.x + 18 + i * 16, glass.y + 16 + (i % 2) * 8, 10, withAlpha(pal::white, 0.6));
}

// The key stands 6 rows higher than the canvas is tall, so its drop shadow fades out inside the canvas
// instead of ending in a straight cut; returns the key's body, where its label goes.
static Box keyBody(cairo_t* cr, const ImageRequest& req, Color base) {
    Box b = canvas(req).inset(3);
    b.h -= 6;
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, b.inset(3), 30); }, 0, 4, 6);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b.inset(2), 30); }, b, base, {5, true, 0, 0.25});
    return b;
}

ASSET_DRAWER(phone_key) {
    const int k = std::clamp(req.index, 1, 10);
    static const Color keys[10] = {pal::pink,   pal::sky,  pal::yellow,  pal::mint,  pal::purple,
                                   pal::orange, pal::blue, pal::hotPink, pal::green, pal::lilac};
    const Box key = keyBody(cr, req, keys[k - 1]);
    const std::string digit = k == 10 ? "0" : std::to_string(k);
    text(cr, digit, key.cx(), key.cy() - 1, {req.height * 0.62, pal::white, 5});
}

ASSET_DRAWER(phone_key_contacts) {
    const Box key = keyBody(cr, req, pal::blue);
    icon(cr, Icon::Person, key.cx(), key.cy(), req.height * 0.6, pal::white, 4);
}
ASSET_DRAWER(phone_key_call) {
    const Box key = keyBody(cr, req, pal::green);
    icon(cr, Icon::Handset, key.cx(), key.cy(), req.height * 0.62, pal::white, 4);
}
ASSET_DRAWER(phone_key_end) {
    const Box key = keyBody(cr, req, pal::red);
    icon(cr, Icon::HandsetDown, key.cx(), key.cy() + 4, req.height * 0.62, pal::white, 4);
}

// ------------------------------------------------------------------------------------------------ [PEOPLE]
ASSET_DRAWER(phone_caller) {
    const Caller& who = caller(req.index);
    // Margin enough for the portrait's drop shadow to fade out inside the canvas.
    const double r = std::min(req.width, req.height) / 2.0 - 16;
    portrait(cr, who, req.width / 2.0, req.height / 2.0, r);
}

ASSET_DRAWER(phone_contact) {
    const Caller& who = caller(req.index);
    Box b = canvas(req).inset(4);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, b.h / 2); }, b, pal::white, {5, false, 0, 0.08});
    Box band = b.inset(8);
    cairo_new_path(cr);
    roundedRect(cr, band, band.h / 2);
    fillVertical(cr, band.y, band.bottom(), lighten(who.backdrop, 0.7), lighten(who.backdrop, 0.45));
    cairo_new_path(cr);
    const double r = b.h / 2 - 10;
    portrait(cr, who, b.x + 10 + r, b.cy(), r);
    textFit(cr, who.name, {b.x + 2 * r + 30, b.y + 10, b.w - 2 * r - 130, b.h - 20},
            {b.h * 0.44, pal::outline, 0});
    Box callDot = centredBox(b.right() - 52, b.cy(), 70, 70);
    roundButton(cr, callDot, pal::green, 4);
    icon(cr, Icon::Handset, callDot.cx(), callDot.cy(), 40, pal::white, 3);
}
