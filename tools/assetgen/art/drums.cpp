// Art of level 8, drum play: the little stage on the toy phone's screen (the phone body and the room are
// the phone call's and the chat's), the kitty with her paws, the three sets (hand toys, drum kit,
// tapping boards), the set buttons and the tap effect.
//
// Sections:
//   [LAYOUT]     where the stage, the kitty and her paws sit
//   [STAGE]      stage background, set buttons, tap effect
//   [KITTY]      the kitty on her stool, her blink, her bending arms
//   [SETS]       stands, the stool, drumsticks, drum kit, drums, rattles, tapping boards
#include "../image_registry.h"
#include "kit.h"
#include "phone_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
// She sits on the stage's stool: a pear of a body whose bottom rests on its cushion (the canvas's
// lower edge is the cushion's middle), her feet on its front, her tail hanging down behind.
constexpr double kBodyX = 163, kBodyY = 206, kBodyRx = 72, kBodyRy = 48;

void kittyBody(cairo_t* cr) {
    const CandyStyle line{5, false, 0, 0.18};
    // The tail first, behind her: out from her right hip and curling up at the tip.
    cairo_new_path(cr);
    cairo_move_to(cr, 210, 236);
    cairo_curve_to(cr, 262, 246, 292, 222, 284, 178);
    cairo_curve_to(cr, 280, 156, 262, 154, 262, 170);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, 28);
    stroke(cr, 18, kFur);
    cairo_new_path(cr);
    cairo_move_to(cr, 282, 190);
    cairo_curve_to(cr, 283, 172, 276, 160, 266, 162);
    stroke(cr, 10, shade(kFur, 0.3));
    cairo_new_path(cr);
    // The body, a little narrower at the shoulders than at the hips.
    Box body = centredBox(kBodyX, kBodyY, 2 * kBodyRx, 2 * kBodyRy);
    auto bodyPath = [&](cairo_t* c) {
        smoothClosed(c, {{kBodyX, kBodyY - kBodyRy},
                         {kBodyX + kBodyRx * 0.78, kBodyY - kBodyRy * 0.62},
                         {kBodyX + kBodyRx, kBodyY + kBodyRy * 0.25},
                         {kBodyX + kBodyRx * 0.7, kBodyY + kBodyRy},
                         {kBodyX - kBodyRx * 0.7, kBodyY + kBodyRy},
                         {kBodyX - kBodyRx, kBodyY + kBodyRy * 0.25},
                         {kBodyX - kBodyRx * 0.78, kBodyY - kBodyRy * 0.62}});
    };
    candyShape(cr, bodyPath, body, kFur, line);
    Box belly = centredBox(kBodyX, kBodyY + 12, 88, 66);
    cairo_save(cr);
    cairo_new_path(cr);
    bodyPath(cr);
    cairo_clip(cr);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, belly.cx(), belly.cy(), belly.w / 2, belly.h / 2); }, belly,
               pal::cream, {0, false, 0, 0.05});
    // Tabby stripes down her sides.
    cairo_new_path(cr);
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i) {
            const double y = kBodyY - 22 + i * 18, x = kBodyX + side * (kBodyRx - 4);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - side * 16, y + 4);
        }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, 5, withAlpha(shade(kFur, 0.35), 0.7));
    cairo_restore(cr);
    cairo_new_path(cr);
    // Her feet on the cushion's front edge, toe beans up.
    for (int side = -1; side <= 1; side += 2) {
        const double fx = kBodyX + side * 38, fy = 246;
        Box foot = centredBox(fx, fy, 44, 24);
        candyShape(cr, [&](cairo_t* c) { ellipse(c, fx, fy, 22, 12); }, foot, kFur, {4.5, true, 0, 0.2});
        cairo_new_path(cr);
        for (int t = -1; t <= 1; ++t) {
            cairo_move_to(cr, fx + t * 8, fy + 3);
            cairo_line_to(cr, fx + t * 8, fy + 10);
        }
        stroke(cr, 2.5, shade(kFur, 0.45));
        cairo_new_path(cr);
    }
}

// A bow tie under the chin, clear of the blink overlay's round face: she is a show kitty.
void bowTie(cairo_t* cr) {
    const double x = kHeadX + 2, y = 184;
    cairo_new_path(cr);
    polygon(cr, {{x, y}, {x - 24, y - 12}, {x - 24, y + 12}});
    polygon(cr, {{x, y}, {x + 24, y - 12}, {x + 24, y + 12}});
    fillFlat(cr, pal::hotPink);
    stroke(cr, 3.5);
    cairo_new_path(cr);
    circle(cr, x, y, 7);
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

// An arm on the paw's 140 x 60 canvas, whose bottom-right corner is the pivot the game turns it about
// (near her shoulder): upper arm from the shoulder to the bent elbow, forearm bending
// on to the wrist, and a round paw at the left end. The paw closes over two grips: the drumstick's
// centre, which the game hangs at the canvas's left edge 13 points up (pixel (0, 47)), and the
// rattle's handle end, which it hangs 10 points further left and 13 higher on the right paw than on
// the left one, so the right paw is held a little higher.
struct ArmPose {
    Pt shoulder, elbow;
    double handX, handY; // the paw's centre, pixels (y down)
};
// The left arm comes out from behind her body, its elbow raised; the right one drops to its elbow
// and reaches across her front. The joints stay 15 pixels inside the canvas so nothing is cut off.
constexpr ArmPose kLeftArm{{126, 38}, {80, 17}, 15, 42}, kRightArm{{120, 17}, {82, 44}, 14, 37};
constexpr double kPawRadius = 18, kStickGripY = 47;
constexpr double kUpperArmR = 10, kForearmR = 8.5;

void arm(cairo_t* cr, const ArmPose& pose) {
    const Pt wrist = {pose.handX + 12, pose.handY};
    const std::vector<Pt> joints = {pose.shoulder, pose.elbow, wrist};
    const std::vector<double> radii = {kUpperArmR, kForearmR};
    limb(cr, joints, radii, kFur, 4.5);
    // Tabby stripes across the top of the forearm and the upper arm.
    for (double t : {0.35, 0.65}) {
        for (int i = 0; i < 2; ++i) {
            const auto [x0, y0] = joints[i];
            const auto [x1, y1] = joints[i + 1];
            const double len = std::hypot(x1 - x0, y1 - y0), nx = (y1 - y0) / len, ny = -(x1 - x0) / len;
            const double up = ny < 0 ? 1 : -1, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            cairo_new_path(cr);
            cairo_move_to(cr, x + nx * up * radii[i] * 0.9, y + ny * up * radii[i] * 0.9);
            cairo_line_to(cr, x + nx * up * radii[i] * 0.1 + 2, y + ny * up * radii[i] * 0.1);
            stroke(cr, 3.5, withAlpha(shade(kFur, 0.35), 0.8));
        }
    }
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
// The side of a cylinder seen a little from above whose top ellipse (rx by ry) is centred at (cx, top):
// down its left edge, round the bottom ellipse's near half, up its right edge.
void cylinderSide(cairo_t* c, double cx, double top, double rx, double ry, double depth) {
    cairo_move_to(c, cx - rx, top);
    cairo_line_to(c, cx - rx, top + depth);
    cairo_save(c);
    cairo_translate(c, cx, top + depth);
    cairo_scale(c, rx, ry);
    cairo_arc_negative(c, 0, 0, 1, kPi, 0);
    cairo_restore(c);
    cairo_line_to(c, cx + rx, top);
    cairo_close_path(c);
}

// A chrome stand: a pole from `top` down to `foot` on the floor, spreading into a three-legged foot.
void stand(cairo_t* cr, double x, double top, double foot, double spread) {
    const double knee = foot - std::min(22.0, (foot - top) * 0.45);
    cairo_new_path(cr);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x, knee);
    for (double dx : {-spread, spread, 0.0}) {
        cairo_move_to(cr, x, knee);
        cairo_line_to(cr, x + dx, dx == 0 ? foot - 4 : foot);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    stroke(cr, 8.5);
    stroke(cr, 3.5, rgb(0xdcd8ea));
    cairo_new_path(cr);
    circle(cr, x, knee, 4);
    fillFlat(cr, pal::grey);
    stroke(cr, 2.5);
    cairo_new_path(cr);
}

// The kitty's stool, drawn on the stage: a round cushion on three wooden legs with a ring between
// them, its top centred at design (cx, top) (stage pixels).
void stool(cairo_t* cr, double cx, double top, double floorY) {
    const double rx = 78, ry = 14, depth = 16;
    // Its shadow on the floor, then the legs (the back one first), the ring, the cushion.
    cairo_new_path(cr);
    ellipse(cr, cx, floorY, rx + 14, 13);
    fillFlat(cr, withAlpha(pal::outline, 0.22));
    const Color wood = rgb(0xd98a4a);
    auto leg = [&](double x0, double x1, double w) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, top + depth);
        cairo_line_to(cr, x1, floorY);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        stroke(cr, w + 9);
        stroke(cr, w, wood);
        cairo_new_path(cr);
    };
    leg(cx, cx, 10);
    const double ringY = top + depth + (floorY - top - depth) * 0.55;
    cairo_new_path(cr);
    ellipse(cr, cx, ringY, rx * 0.78, 9);
    stroke(cr, 9);
    stroke(cr, 4, lighten(wood, 0.2));
    leg(cx - rx * 0.72, cx - rx * 0.95, 12);
    leg(cx + rx * 0.72, cx + rx * 0.95, 12);
    Box side = {cx - rx, top, 2 * rx, depth + ry};
    candyShape(cr, [&](cairo_t* c) { cylinderSide(c, cx, top, rx, ry, depth); }, side, pal::hotPink,
               {5, false, 0, 0.3});
    Box seat = centredBox(cx, top, 2 * rx, 2 * ry);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, cx, top, rx, ry); }, seat, pal::pink, {5, true, 0, 0.15});
    cairo_new_path(cr);
}

// A drum seen a little from above: body, then its head on top.
void drum(cairo_t* cr, double cx, double top, double rx, double ry, double depth, Color shell) {
    Box body = {cx - rx, top, 2 * rx, depth + ry};
    auto bodyPath = [&](cairo_t* c) { cylinderSide(c, cx, top, rx, ry, depth); };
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
    // The kitty's stool under her canvas, its cushion where she sits.
    {
        auto [cx, top] = onStage(392, 413);
        stool(cr, cx, top, y(296));
    }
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
    bowTie(cr);
}

ASSET_DRAWER(drum_kitty_blink) {
    // Her face with the eyes open over the shut ones of the kitty itself: hidden, she blinks. The game
    // places it at (378, 537), the kitty at (378.968, 537.546): on whole pixels that is one to the left
    // and one lower, so the face is drawn one pixel right and up to sit exactly on hers.
    cairo_translate(cr, 1, -1);
    kittyHead(cr, false, true);
}

ASSET_DRAWER(drum_paw) {
    arm(cr, kLeftArm);
}

ASSET_DRAWER(drum_paw_raised) {
    arm(cr, kRightArm);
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
    // A little kit in front of the kitty's stool, each drum on a stand of its own: the hi-hat on the
    // left, the tom the left stick hits (head at (95, 40)), the bass drum standing on the floor
    // behind, and the snare the right stick hits (head at (213, 85)). The floor's back edge is at
    // pixel 117; the feet stand at 152.
    const double floorY = 152;
    // Bass drum, seen from the front: a purple shell ring round a cream head with a heart.
    const double bx = 154, by = 116, br = 34;
    for (int sgn : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, bx + sgn * br * 0.7, by + br * 0.6);
        cairo_line_to(cr, bx + sgn * (br + 8), floorY);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        stroke(cr, 7.5);
        stroke(cr, 3, rgb(0xdcd8ea));
    }
    candyShape(cr, [&](cairo_t* c) { circle(c, bx, by, br); }, centredBox(bx, by, 2 * br, 2 * br),
               pal::purple, {5, true, 0, 0.3});
    candyShape(cr, [&](cairo_t* c) { circle(c, bx, by, br - 8); },
               centredBox(bx, by, 2 * br - 16, 2 * br - 16), pal::cream, {3.5, false, 0, 0.08});
    cairo_new_path(cr);
    heart(cr, bx, by + 1, 24, 21);
    fillFlat(cr, pal::hotPink);
    stroke(cr, 3);
    cairo_new_path(cr);
    // Hi-hat: two gold cymbals on a tall stand.
    stand(cr, 30, 20, floorY, 16);
    for (double cy : {18.0, 24.0}) {
        Box cym = centredBox(30, cy, 52, 10);
        candyShape(cr, [&](cairo_t* c) { ellipse(c, 30, cy, 26, 5); }, cym, pal::yellow,
                   {3.5, true, 0, 0.25});
    }
    cairo_new_path(cr);
    // Tom and snare, each on its stand.
    stand(cr, 95, 80, floorY, 20);
    drum(cr, 95, 40, 36, 10, 32, pal::sky);
    stand(cr, 213, 116, floorY, 22);
    drum(cr, 213, 85, 36, 10, 24, pal::red);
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
