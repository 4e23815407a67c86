// Art of level 8, drum play: the little stage on the toy phone's screen (the phone body and the room are
// the phone call's and the chat's), the kitty with her paws, the three sets (hand toys, drum kit,
// tapping boards), the set buttons and the tap effect.
//
// Sections:
//   [LAYOUT]     where the stage, the kitty and her paws sit
//   [STAGE]      stage background, set buttons, tap effect
//   [KITTY]      the kitty, her blink, her paws
//   [SETS]       drumsticks, drum kit, drums, rattles, tapping boards
#include "../image_registry.h"
#include "kit.h"
#include "phone_layout.h"

#include <algorithm>
#include <cmath>

using namespace art;

namespace {
constexpr double kPi = 3.14159265358979323846;

// ------------------------------------------------------------------------------------------------ [LAYOUT]
// The stage canvas is centred at design (384, 487.849) and covers the phone's screen, which the game
// draws at (382.589, 510.589) instead of the call's (384, 512).
constexpr double kStageCx = 384, kStageCy = 487.849, kStageW = 500, kStageH = 792;
constexpr double kPhoneDx = 382.589 - 384, kPhoneDy = 510.589 - 512;
// A design point as a stage-canvas pixel.
Pt onStage(double x, double y) {
    return {x - (kStageCx - kStageW / 2), (kStageCy + kStageH / 2) - y};
}
Box stageScreen() {
    auto [l, t] = onStage(phone::kScreenLeft + kPhoneDx, phone::kScreenTop + kPhoneDy);
    auto [r, b] = onStage(phone::kScreenRight + kPhoneDx, phone::kScreenBottom + kPhoneDy);
    return {l, t, r - l, b - t};
}

// The kitty's 300 x 260 canvas; the head and body, and where the paws pivot (kitty pixels, y down).
constexpr double kHeadX = 160, kHeadY = 94, kHeadSize = 190;
const Color kFur = rgb(0xffb866);

// -------------------------------------------------------------------------------------------------- [STAGE]
void curtain(cairo_t* cr, Box b, bool left) {
    const Color red = rgb(0xff5a8a);
    auto path = [&](cairo_t* c) {
        const double inner = left ? b.right() : b.x, outer = left ? b.x : b.right();
        cairo_move_to(c, outer, b.y);
        cairo_line_to(c, inner, b.y);
        cairo_curve_to(c, inner - (left ? 10 : -10), b.y + b.h * 0.45, (inner + outer) / 2, b.y + b.h * 0.7,
                       outer + (left ? 6 : -6), b.bottom());
        cairo_line_to(c, outer, b.bottom());
        cairo_close_path(c);
    };
    candyShape(cr, path, b, red, {5, false, 0, 0.3});
    cairo_save(cr);
    path(cr);
    cairo_clip(cr);
    for (int i = 1; i < 4; ++i) {
        cairo_new_path(cr);
        double x = b.x + b.w * i / 4;
        cairo_move_to(cr, x, b.y);
        cairo_curve_to(cr, x, b.y + b.h * 0.4, x + (left ? -10 : 10), b.y + b.h * 0.7, x, b.bottom());
        stroke(cr, 4, withAlpha(shade(red, 0.4), 0.5));
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    // Gold tie-back.
    Box tie = centredBox(left ? b.x + b.w * 0.45 : b.x + b.w * 0.55, b.y + b.h * 0.58, 30, 14);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, tie, 7); }, tie, pal::yellow, {3.5, true, 0, 0.2});
}

void noteGlyph(cairo_t* cr, double x, double y, double s, Color c) {
    cairo_new_path(cr);
    ellipse(cr, x, y, s * 0.32, s * 0.24);
    fillFlat(cr, c);
    cairo_new_path(cr);
    cairo_move_to(cr, x + s * 0.28, y);
    cairo_line_to(cr, x + s * 0.28, y - s);
    cairo_line_to(cr, x + s * 0.62, y - s * 0.8);
    stroke(cr, s * 0.12, c);
    cairo_new_path(cr);
}

// ------------------------------------------------------------------------------------------------- [KITTY]
void kittyBody(cairo_t* cr) {
    const CandyStyle line{5, false, 0, 0.18};
    // Tail curling up on the right, then the body, the belly and the head.
    cairo_new_path(cr);
    cairo_move_to(cr, 226, 228);
    cairo_curve_to(cr, 290, 226, 300, 170, 270, 140);
    cairo_curve_to(cr, 258, 128, 248, 138, 256, 148);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, 28);
    stroke(cr, 18, kFur);
    cairo_new_path(cr);
    Box body = centredBox(164, 200, 172, 112);
    candyShape(
        cr, [&](cairo_t* c) { ellipse(c, body.cx(), body.cy(), body.w / 2, body.h / 2); }, body, kFur, line);
    Box belly = centredBox(164, 212, 96, 70);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, belly.cx(), belly.cy(), belly.w / 2, belly.h / 2); }, belly,
               pal::cream, {0, false, 0, 0.05});
    cairo_new_path(cr);
    // A bow tie under the chin: she is a show kitty.
    cairo_new_path(cr);
    polygon(cr, {{164, 160}, {140, 148}, {140, 172}});
    polygon(cr, {{164, 160}, {188, 148}, {188, 172}});
    fillFlat(cr, pal::hotPink);
    stroke(cr, 3.5);
    cairo_new_path(cr);
    circle(cr, 164, 160, 7);
    fillFlat(cr, pal::hotPink);
    stroke(cr, 3.5);
    cairo_new_path(cr);
}

// The head, clipped to its round face when `faceOnly` (the blink overlay), with eyes open or shut.
void kittyHead(cairo_t* cr, bool eyesClosed, bool faceOnly) {
    cairo_save(cr);
    if (faceOnly) {
        cairo_new_path(cr);
        circle(cr, kHeadX, kHeadY, kHeadSize * 0.4);
        cairo_clip(cr);
    }
    animalHead(cr, Animal::Cat, kHeadX, kHeadY, kHeadSize, eyesClosed);
    cairo_restore(cr);
    cairo_new_path(cr);
}

// A furry forearm from the elbow at the bottom-right corner (the pivot) to a round paw at the left end.
// The paw closes over two grips: the drumstick's centre, which the game hangs at the canvas's left edge
// 13 points up (pixel (0, 47)), and the rattle's handle end, which it hangs 10 points further left and
// 13 higher on the right paw than on the left one, so the right paw is held a little higher.
struct PawPose {
    double handX, handY; // the paw's centre, pixels (y down)
};
constexpr PawPose kLeftPaw{15, 42}, kRightPaw{14, 37};
constexpr double kPawRadius = 18, kStickGripY = 47;

void paw(cairo_t* cr, PawPose pose) {
    const double ex = 126, ey = 44, elbowR = 16, wristR = 11;
    const double wx = pose.handX + 10, wy = pose.handY;
    // The arm's centre line bows a little upward; its width tapers from the elbow to the wrist.
    auto centre = [&](double t, double& x, double& y) {
        x = ex + (wx - ex) * t;
        y = ey + (wy - ey) * t - 6 * std::sin(kPi * t);
    };
    const int steps = 24;
    cairo_new_path(cr);
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k <= steps; ++k) {
            const double t = side < 0 ? double(k) / steps : 1.0 - double(k) / steps;
            double x, y, x2, y2;
            centre(t, x, y);
            centre(std::min(1.0, t + 0.01), x2, y2);
            double dx = x2 - x, dy = y2 - y, len = std::hypot(dx, dy);
            if (len <= 0) dx = -1, dy = 0, len = 1;
            const double r = elbowR + (wristR - elbowR) * t;
            const double px = x - side * r * dy / len, py = y + side * r * dx / len;
            if (k == 0 && side < 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
    cairo_close_path(cr);
    cairo_path_t* arm = cairo_copy_path(cr);
    cairo_new_path(cr);
    candyShape(cr, [&](cairo_t* c) { cairo_append_path(c, arm); },
               {wx, ey - elbowR - 8, ex - wx + elbowR, 2 * elbowR + 16}, kFur, {4.5, true, 0, 0.2});
    cairo_path_destroy(arm);
    // Two tabby stripes across the arm.
    cairo_new_path(cr);
    for (double t : {0.3, 0.55}) {
        double x, y;
        centre(t, x, y);
        const double r = elbowR + (wristR - elbowR) * t;
        cairo_move_to(cr, x - 2, y - r + 2);
        cairo_line_to(cr, x + 3, y - r * 0.2);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, 3.5, withAlpha(shade(kFur, 0.35), 0.8));
    // The paw, then the curled toes over the grip and the toe beans facing us.
    cairo_new_path(cr);
    Box hand = centredBox(pose.handX, pose.handY, 2 * kPawRadius, 2 * kPawRadius);
    candyShape(cr, [&](cairo_t* c) { circle(c, pose.handX, pose.handY, kPawRadius); }, hand, kFur,
               {4.5, true, 0, 0.2});
    cairo_new_path(cr);
    for (int i = 0; i < 2; ++i) {
        const double y = kStickGripY - 9 + i * 9;
        cairo_new_path(cr);
        cairo_arc(cr, 2, y, 6, -kPi / 2, kPi / 2);
        stroke(cr, 3, shade(kFur, 0.45));
    }
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        circle(cr, pose.handX + 2 + i * 7, pose.handY - 9 + (i == 1 ? -2 : 0), 2.8);
        fillFlat(cr, pal::pink);
    }
    cairo_new_path(cr);
    circle(cr, pose.handX + 9, pose.handY + 3, 5);
    fillFlat(cr, pal::pink);
    cairo_new_path(cr);
}

// ------------------------------------------------------------------------------------------------- [SETS]
// A drum seen a little from above: body, then its head on top.
void drum(cairo_t* cr, double cx, double top, double rx, double ry, double depth, Color shell) {
    Box body = {cx - rx, top, 2 * rx, depth + ry};
    auto bodyPath = [&](cairo_t* c) {
        cairo_move_to(c, cx - rx, top);
        cairo_line_to(c, cx - rx, top + depth);
        cairo_save(c);
        cairo_translate(c, cx, top + depth);
        cairo_scale(c, rx, ry);
        cairo_arc_negative(c, 0, 0, 1, kPi, 0);
        cairo_restore(c);
        cairo_line_to(c, cx + rx, top);
        cairo_close_path(c);
    };
    candyShape(cr, bodyPath, body, shell, {5, true, 0, 0.3});
    // Zig-zag cord round the shell.
    cairo_save(cr);
    bodyPath(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    const int n = 8;
    for (int i = 0; i <= n; ++i) {
        double x = cx - rx + 2 * rx * i / n;
        double y = i % 2 ? top + depth * 0.8 + ry * 0.4 : top + ry * 0.3;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    stroke(cr, 3, withAlpha(pal::white, 0.8));
    cairo_restore(cr);
    cairo_new_path(cr);
    Box head = centredBox(cx, top, 2 * rx, 2 * ry);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, cx, top, rx, ry); }, head, pal::cream, {5, false, 0, 0.1});
    cairo_new_path(cr);
    ellipse(cr, cx, top, rx * 0.8, ry * 0.75);
    stroke(cr, 2, withAlpha(pal::outline, 0.2));
    cairo_new_path(cr);
}

void rattle(cairo_t* cr, Box b, Color head) {
    // Handle in the lower part, a round head with a heart on top.
    const double cx = b.cx(), r = b.w * 0.4;
    Box handle = {cx - b.w * 0.12, b.y + r * 1.7, b.w * 0.24, b.bottom() - (b.y + r * 1.7) - 2};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, handle, handle.w / 2); }, handle, pal::yellow,
               {std::max(3.0, b.w * 0.05), true, 0, 0.2});
    Box ring = centredBox(cx, b.y + r * 2.1, b.w * 0.44, b.w * 0.16);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, ring, ring.h / 2); }, ring, pal::purple,
               {std::max(3.0, b.w * 0.045), false, 0, 0.2});
    const double hy = b.y + r + 2;
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, hy, r); }, centredBox(cx, hy, 2 * r, 2 * r), head,
               {std::max(3.0, b.w * 0.05), true, 0, 0.25});
    cairo_new_path(cr);
    heart(cr, cx, hy + r * 0.05, r * 0.8, r * 0.7);
    fillFlat(cr, pal::white);
    stroke(cr, std::max(2.0, b.w * 0.03));
    cairo_new_path(cr);
}
} // namespace

// ----------------------------------------------------------------------------------------------- drawers
ASSET_DRAWER(drum_stage) {
    // Drawn only over the phone's screen, so the phone's frame shows around it.
    const Box s = stageScreen();
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    cairo_clip(cr);
    auto y = [](double design) { return onStage(0, design).second; };
    skyGradient(cr, s, rgb(0x8a5cd6), rgb(0xe3b8ff));
    auto [sx, sy] = onStage(384, 560);
    sunburst(cr, sx, sy, 420, 18, withAlpha(pal::white, 0.25));
    Rng rng(seedOf(req.file));
    for (int i = 0; i < 14; ++i)
        noteGlyph(cr, rng.uniform(s.x + 20, s.right() - 20), rng.uniform(y(700), y(380)), rng.uniform(16, 26),
                  withAlpha(pal::white, 0.35));
    for (int i = 0; i < 10; ++i)
        sparkle(cr, rng.uniform(s.x + 20, s.right() - 20), rng.uniform(y(700), y(330)), rng.uniform(10, 18),
                withAlpha(pal::white, 0.7));
    // Wooden floor from the kitty's seat down, with a front edge.
    const double floorTop = y(330);
    Box floor = {s.x, floorTop, s.w, s.bottom() - floorTop};
    cairo_new_path(cr);
    cairo_rectangle(cr, floor.x, floor.y, floor.w, floor.h);
    fillVertical(cr, floor.y, floor.bottom(), rgb(0xf0b46a), rgb(0xc9823f));
    cairo_new_path(cr);
    for (double py = floorTop + 30; py < floor.bottom(); py += 34) {
        cairo_move_to(cr, floor.x, py);
        cairo_line_to(cr, floor.right(), py);
    }
    stroke(cr, 2.5, withAlpha(shade(pal::brown, 0.3), 0.35));
    cairo_new_path(cr);
    cairo_move_to(cr, floor.x, floorTop);
    cairo_line_to(cr, floor.right(), floorTop);
    stroke(cr, 5);
    cairo_new_path(cr);
    // Spotlight pools on the floor under the two instruments.
    for (double x : {270.0, 470.0}) {
        auto [px, py] = onStage(x, 150);
        cairo_new_path(cr);
        ellipse(cr, px, py, 110, 26);
        fillRadial(cr, px, py, 110, withAlpha(rgb(0xfff3c0), 0.55), withAlpha(rgb(0xfff3c0), 0));
    }
    cairo_new_path(cr);
    // Curtains at the sides and a valance across the top behind the set buttons.
    curtain(cr, {s.x - 6, y(830), 70, y(300) - y(830)}, true);
    curtain(cr, {s.right() - 64, y(830), 70, y(300) - y(830)}, false);
    Box valance = {s.x - 6, s.y - 6, s.w + 12, y(700) - s.y + 6};
    auto scallops = [&](cairo_t* c) {
        cairo_move_to(c, valance.x, valance.y);
        cairo_line_to(c, valance.right(), valance.y);
        cairo_line_to(c, valance.right(), valance.bottom() - 16);
        const int n = 8;
        for (int i = n; i > 0; --i) {
            double x1 = valance.x + valance.w * i / n, x0 = valance.x + valance.w * (i - 1) / n;
            cairo_curve_to(c, x1 - 8, valance.bottom() + 8, x0 + 8, valance.bottom() + 8, x0,
                           valance.bottom() - 16);
        }
        cairo_close_path(c);
    };
    candyShape(cr, scallops, valance, rgb(0xff5a8a), {5, false, 0, 0.25});
    cairo_new_path(cr);
    for (int i = 0; i < 9; ++i) {
        double x = valance.x + 26 + i * (valance.w - 52) / 8;
        cairo_new_path(cr);
        circle(cr, x, valance.y + 22, 6);
        fillRadial(cr, x, valance.y + 22, 6, rgb(0xfffbd0), pal::yellow);
        stroke(cr, 2.5);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRect(cr, s, phone::kScreenRadius);
    stroke(cr, 4);
    cairo_new_path(cr);
}

ASSET_DRAWER(drum_set_button) {
    // 1 hand toys, 2 drum kit, 3 tapping board, each on a candy pill.
    const int k = std::clamp(req.index, 1, 3);
    const Color base[3] = {pal::yellow, pal::sky, pal::mint};
    Box b = canvas(req);
    pillButton(cr, b, base[k - 1], 30, 5);
    switch (k) {
    case 1:
        rattle(cr, centredBox(b.cx(), b.cy(), 44, 74), pal::hotPink);
        break;
    case 2:
        drum(cr, b.cx(), b.cy() - 10, 32, 10, 30, pal::red);
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, b.cx() + s * 12, b.cy() - 14);
            cairo_line_to(cr, b.cx() + s * 38, b.cy() - 36);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            stroke(cr, 9);
            stroke(cr, 4.5, rgb(0xffe0a8));
        }
        cairo_new_path(cr);
        break;
    default: {
        Box board = centredBox(b.cx(), b.cy() + 6, 70, 40);
        candyShape(cr, [&](cairo_t* c) { roundedRect(c, board, 10); }, board, pal::brown,
                   {4.5, true, 0, 0.25});
        cairo_new_path(cr);
        star(cr, b.cx(), b.cy() + 4, 12, 5.5);
        fillFlat(cr, pal::yellow);
        stroke(cr, 3);
        cairo_new_path(cr);
        sparkle(cr, b.cx() + 30, b.cy() - 26, 16, pal::white);
        break;
    }
    }
}

ASSET_DRAWER(drum_touch) {
    // A ring of little stars that grows frame by frame.
    const int k = std::clamp(req.index, 1, 3);
    Box b = canvas(req);
    const double r = b.w * (0.12 + 0.1 * k);
    cairo_new_path(cr);
    circle(cr, b.cx(), b.cy(), r);
    stroke(cr, 3.2 - 0.6 * k, withAlpha(pal::outline, 0.6));
    stroke(cr, 2.0 - 0.4 * k, withAlpha(pal::hotPink, 0.9));
    for (int i = 0; i < 6; ++i) {
        double a = i * kPi / 3 + k * 0.3, x = b.cx() + r * std::cos(a), y = b.cy() + r * std::sin(a);
        cairo_new_path(cr);
        star(cr, x, y, 5.6 - 0.8 * k, 2.5 - 0.35 * k);
        fillFlat(cr, i % 2 ? pal::yellow : pal::white);
        stroke(cr, 1.2);
    }
    cairo_new_path(cr);
    if (k == 1) sparkle(cr, b.cx(), b.cy(), 16, pal::yellow);
}

ASSET_DRAWER(drum_kitty) {
    kittyBody(cr);
    kittyHead(cr, true, false);
}

ASSET_DRAWER(drum_kitty_blink) {
    // Her face with the eyes open over the shut ones of the kitty itself: hidden, she blinks. The game
    // places it at (378, 537), the kitty at (378.968, 537.546): on whole pixels that is one to the left
    // and one lower, so the face is drawn one pixel right and up to sit exactly on hers.
    cairo_translate(cr, 1, -1);
    kittyHead(cr, false, true);
}

ASSET_DRAWER(drum_paw) {
    paw(cr, kLeftPaw);
}

ASSET_DRAWER(drum_paw_raised) {
    paw(cr, kRightPaw);
}

ASSET_DRAWER(drum_stick) {
    // Held a third of the way down (the image's centre is the paw's grip); the tip hangs below.
    const double cx = req.width / 2.0;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, 40);
    cairo_line_to(cr, cx, req.height - 12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, 12);
    stroke(cr, 6, rgb(0xffe0a8));
    cairo_new_path(cr);
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, req.height - 10, 7); },
               centredBox(cx, req.height - 10, 14, 14), pal::hotPink, {3.5, true, 0, 0.2});
}

ASSET_DRAWER(drum_table) {
    // A little kit on stands: the tom the left stick hits (head at (95, 40)), the bass drum, the
    // snare the right stick hits (head at (213, 85)).
    cairo_new_path(cr);
    for (double x : {95.0, 213.0}) {
        cairo_move_to(cr, x, 60);
        cairo_line_to(cr, x - 24, 156);
        cairo_move_to(cr, x, 60);
        cairo_line_to(cr, x + 24, 156);
    }
    stroke(cr, 8);
    stroke(cr, 3.5, pal::grey);
    cairo_new_path(cr);
    // The bass drum stands low between them, clear of the kitty's body above the kit's right half.
    drum(cr, 150, 96, 44, 12, 52, pal::purple);
    cairo_new_path(cr);
    circle(cr, 150, 132, 15);
    fillFlat(cr, withAlpha(pal::white, 0.85));
    cairo_new_path(cr);
    heart(cr, 150, 132, 15, 13);
    fillFlat(cr, pal::hotPink);
    cairo_new_path(cr);
    drum(cr, 95, 40, 38, 11, 34, pal::sky);
    drum(cr, 213, 85, 40, 12, 32, pal::red);
}

ASSET_DRAWER(drum_drum) {
    Box b = canvas(req);
    drum(cr, b.cx(), 30, b.w / 2 - 6, 24, b.h - 30 - 30, pal::red);
    face(cr, b.cx(), b.h * 0.66, 60, {false, Mouth::Grin});
}

ASSET_DRAWER(drum_hand_toy_small) {
    // Leaning left, held at the handle's end 24 px right of and 40 px below the image's centre, where
    // both paws' hands are once the game has hung it on them.
    const Box b = canvas(req);
    const double w = 34, h = 76;
    cairo_save(cr);
    cairo_translate(cr, b.cx() + 24, b.cy() + 40);
    cairo_rotate(cr, -24 * kPi / 180);
    rattle(cr, {-w / 2, -h, w, h}, pal::hotPink);
    cairo_restore(cr);
}

ASSET_DRAWER(drum_hand_toy) {
    rattle(cr, canvas(req).inset(3), pal::hotPink);
    Box b = canvas(req);
    face(cr, b.cx(), b.w * 0.4 + 10, b.w * 0.38, {false, Mouth::Smile});
}

ASSET_DRAWER(drum_tap_board) {
    // A wooden block seen from the front and a little above, with a star to tap on.
    Box b = canvas(req);
    Box front = {4, b.h * 0.38, b.w - 8, b.h * 0.58};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, front, 14); }, front, pal::brown, {5, false, 0, 0.3});
    Box top = {10, 6, b.w - 20, b.h * 0.5};
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, top, 18); }, top, rgb(0xf2b66b), {5, true, 0, 0.2});
    cairo_new_path(cr);
    for (double x = top.x + 24; x < top.right() - 10; x += 26) {
        cairo_move_to(cr, x, top.y + 10);
        cairo_curve_to(cr, x + 6, top.cy(), x - 6, top.cy(), x, top.bottom() - 10);
    }
    stroke(cr, 2, withAlpha(pal::brown, 0.35));
    cairo_new_path(cr);
    star(cr, top.cx(), top.cy(), 20, 9);
    fillFlat(cr, pal::yellow);
    stroke(cr, 3.5);
    cairo_new_path(cr);
    face(cr, b.cx(), front.y + front.h * 0.55, 50, {false, Mouth::Smile});
}
