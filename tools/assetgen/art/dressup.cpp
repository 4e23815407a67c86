// Art of the dress-up game: the princess in layers (body, blinking eyes, hair), ten wands, dresses,
// pairs of earrings and crowns, each worn on her and as a thumb in the item panel, the category
// buttons, the panel and its arrow, the video badge and the unlock card.
//
// Every princess layer and worn item is drawn in one "princess space": u = design x - 384 (her
// middle line), v = 1000 - design y (down the screen). Each canvas is shifted so that its own design
// rectangle (centred on the anchor the game puts it at) shows the right part of that space, so the
// layers line up on screen whatever their sizes.
//
// Sections:
//   [SPACE]      princess space and the canvases
//   [PRINCESS]   body, open eyes (the blink overlay), hair
//   [WANDS]      ten wand toppers
//   [DRESSES]    ten gowns: colour, pattern, sash
//   [EARRINGS]   ten pairs
//   [CROWNS]     ten crowns and tiaras
//   [DRAWERS]    worn images, thumbs, category buttons
//   [SCREEN]     background, panel, arrow, badge, unlock card, watch button
#include "../image_registry.h"
#include "kit.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace art;

namespace {
// Pi is spelled out here because M_PI is not part of standard C++. The angles in this code are
// radians, and since v grows down the screen, a rising angle turns clockwise.
constexpr double kPi = 3.14159265358979323846;

// ------------------------------------------------------------------------------------------------- [SPACE]
constexpr double V(double designY) {
    // Design y grows upward while cairo's y grows downward, so V flips the axis. V(612) is 388,
    // and a larger design y gives a smaller v.
    return 1000 - designY;
}

// A canvas centre in design points, with y still growing upward. enterPrincessSpace() turns it
// into a shift; it is not a point in princess space.
struct Anchor {
    double x, y;
};
// Where the game puts each canvas (its centre, in design points).
constexpr Anchor kBodyAt{384, 565.87};
// kWandU repeats this x, less 384, so the wand stands on the middle line of its canvas. Change the
// two together, or the stick moves sideways in its image.
constexpr Anchor kWandAt{187.861, 456.604};
// The x is 11.663 to the right of her middle line at 384. The shift in enterPrincessSpace() makes
// up for it, so the gown is still drawn symmetrically about u = 0.
constexpr Anchor kDressAt{395.663, 256.031};
constexpr Anchor kEarringsAt{383.076, 533.057};
constexpr Anchor kCrownAt{380.083, 775.132};

// Makes the canvas of `req`, centred at `at` on screen, show princess space.
void enterPrincessSpace(cairo_t* cr, const ImageRequest& req, Anchor at) {
    // The left and top edges of the canvas in design points. A point at design (x, y) lands on
    // pixel (x - left, top - y). Her head centre, u = 0 and v = 388, goes to (384 - left, top -
    // 612), which is that same rule. There is no scaling, so one unit is one pixel, and the shift
    // stays on cr for all that is drawn afterwards.
    const double left = at.x - req.width / 2.0, top = at.y + req.height / 2.0;
    cairo_translate(cr, 384 - left, top - 1000);
}

// The princess, in princess space.
constexpr double kHeadY = V(612), kHeadRx = 100, kHeadRy = 96;
// The face is centred at v = 405, 17 below the middle of the head at 388. The closed eyes of
// drawBody() and the open eyes of drawOpenEyes() both take their place and size from these two
// constants, which is what keeps the overlay on top of them.
constexpr double kFaceY = V(595), kFaceSize = 170;
// Ears and worn earrings share kEarX, so widening the ears moves the earrings too. The height of
// the lobe is a separate number in drawEarrings() and has to be changed by hand.
constexpr double kEarX = 97, kEarY = V(590);
// Used by both the back hair in the body image and the fringe in the hair image, so that the two
// separate layers read as one head of hair.
const Color kHair = rgb(0xffc94a);
const Color kSkin = pal::skin;

// Shorthand for the usual style: outline width, shine and strength of shading. The fields after
// shadeBy keep their defaults; shapes that need them spell out the whole CandyStyle instead.
CandyStyle line(double ow, bool shiny = false, double shadeBy = 0.18) {
    return {ow, shiny, 0, shadeBy};
}

// Draws an arm as a thick open line with round ends and joints, not as a filled outline. The
// colour is fixed to skin.
void limb(cairo_t* cr, const std::vector<Pt>& pts, double width, double ow) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The wide dark stroke has to come first and the skin stroke on top of it. With width 24 and
    // ow 5 the strokes are 34 and 24 wide, which leaves a rim of 5 on each side. The path is
    // rebuilt in each pass because cairo_stroke() uses it up.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        polygon(cr, pts, false);
        cairo_set_line_width(cr, pass == 0 ? width + 2 * ow : width);
        setColor(cr, pass == 0 ? pal::outline : kSkin);
        cairo_stroke(cr);
    }
    // Gives back the caller's line width, caps, joins and colour.
    cairo_restore(cr);
}

// Call this after limb(), so that the disc covers the round end of the arm and its outline.
void hand(cairo_t* cr, double u, double v, double r, double ow) {
    candyShape(
        cr, [&](cairo_t* c) { circle(c, u, v, r); }, centredBox(u, v, 2 * r, 2 * r), kSkin, line(ow));
}

// ---------------------------------------------------------------------------------------------- [PRINCESS]
void backHair(cairo_t* cr, double ow) {
    candyShape(
        cr,
        [&](cairo_t* c) {
            // The outline starts at the top of the head, runs down her left side of the picture,
            // across, and back up as a mirror image. A Bezier curve stays inside the hull of its
            // control points, so the box given to candyShape can be read off them: u from -135 to
            // 135, design y from 730 down to 405.
            cairo_move_to(c, 0, V(728));
            cairo_curve_to(c, -95, V(730), -128, V(660), -122, V(580));
            cairo_curve_to(c, -118, V(520), -135, V(470), -118, V(430));
            cairo_curve_to(c, -100, V(405), -70, V(420), -62, V(440));
            cairo_line_to(c, 62, V(440));
            cairo_curve_to(c, 70, V(420), 100, V(405), 118, V(430));
            cairo_curve_to(c, 135, V(470), 118, V(520), 122, V(580));
            cairo_curve_to(c, 128, V(660), 95, V(730), 0, V(728));
            cairo_close_path(c);
        },
        {-135, V(730), 270, 325}, kHair, line(ow, true, 0.25));
    // A few strands so the long hair does not read as one blob.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, ow * 0.6);
    // A half-shaded hair colour, slightly see-through, keeps the strands softer than the real
    // outline.
    setColor(cr, withAlpha(shade(kHair, 0.5), 0.8));
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        // Multiplying each u by side draws the same strand mirrored on the left and the right.
        cairo_move_to(cr, side * 112, V(560));
        cairo_curve_to(cr, side * 108, V(510), side * 122, V(475), side * 106, V(440));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Paints from back to front, and the order matters: the hair lies behind everything, the torso
// covers the tops of the arms, and the head covers the top of the neck and the inner part of the
// ears. ow is the outline width shared by all the parts.
void drawBody(cairo_t* cr, double ow) {
    backHair(cr, ow);
    // Legs and shoes, under the hem of every gown.
    for (int side = -1; side <= 1; side += 2) {
        // The leg runs from design y 250 to 135. Its top is 100 above the hem line at 150, so a
        // gown hides it, and its bottom ends inside the shoe, which spans 116 to 140 and is drawn
        // next.
        Box leg{side * 22.0 - 11, V(250), 22, V(135) - V(250)};
        candyShape(
            cr, [&](cairo_t* c) { roundedRect(c, leg, 9); }, leg, kSkin, line(ow));
        Box shoe = centredBox(side * 26.0, V(128), 46, 24);
        candyShape(
            cr, [&](cairo_t* c) { ellipse(c, shoe.cx(), shoe.cy(), 23, 12); }, shoe, pal::hotPink,
            line(ow, true, 0.25));
    }
    // The wand arm reaches out to the hand at (198, 388); the other rests near the skirt. Both start
    // at rounded shoulders, a doll's, just under the head.
    limb(cr, {{-56, V(472)}, {-118, V(415)}, {-178, V(392)}}, 24, ow);
    // u = -186 is design x 198. The disc of radius 17 reaches from -203 to -169, so the wand at
    // about u = -196 passes through the hand. Moving one means moving the other.
    hand(cr, -186, V(388), 17, ow);
    limb(cr, {{56, V(472)}, {100, V(405)}, {118, V(350)}}, 24, ow);
    hand(cr, 120, V(342), 16, ow);
    // Torso (always under a bodice) with a short neck that widens into the shoulders in one outline.
    candyShape(
        cr,
        [&](cairo_t* c) {
            // The neck starts at design y 524 while the chin is at 516 (612 - 96). Those 8 units
            // are hidden by the head drawn later, so no gap shows between them.
            cairo_move_to(c, -17, V(524));
            cairo_line_to(c, -18, V(503));
            cairo_curve_to(c, -24, V(494), -52, V(496), -62, V(482));
            cairo_curve_to(c, -68, V(472), -62, V(462), -52, V(450));
            cairo_line_to(c, -36, V(350));
            cairo_line_to(c, 36, V(350));
            cairo_line_to(c, 52, V(450));
            cairo_curve_to(c, 62, V(462), 68, V(472), 62, V(482));
            cairo_curve_to(c, 52, V(496), 24, V(494), 18, V(503));
            cairo_line_to(c, 17, V(524));
            cairo_close_path(c);
        },
        {-68, V(524), 136, 174}, kSkin, line(ow));
    // An ear spans 82 to 112 from the middle line and the head reaches 100, so only the outer part
    // stays visible once the head is painted over it.
    for (int side = -1; side <= 1; side += 2)
        candyShape(
            cr, [&](cairo_t* c) { ellipse(c, side * kEarX, kEarY, 15, 20); },
            centredBox(side * kEarX, kEarY, 30, 40), kSkin, line(ow));
    Box head = centredBox(0, kHeadY, 2 * kHeadRx, 2 * kHeadRy);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, 0, kHeadY, kHeadRx, kHeadRy); }, head, kSkin,
               {ow, true, 0, 0.1});
    // Closed eyes (happy arcs) that the open eyes of the overlay cover completely.
    face(cr, 0, kFaceY, kFaceSize, {false, Mouth::Grin, true, pal::outline, kSkin, true});
}

// Draws the eyes and lashes only, with no head behind them, since this image lies over the
// finished body.
void drawOpenEyes(cairo_t* cr) {
    eyes(cr, 0, kFaceY, kFaceSize, false, kSkin);
    // Three lashes on the outer corner of each eye, princess-style.
    const double dx = kFaceSize * 0.2, ey = kFaceY - kFaceSize * 0.04;
    const double rx = kFaceSize * 0.085, ry = kFaceSize * 0.11;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.5);
    setColor(cr, pal::outline);
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; ++i) {
            // -kPi / 2 points straight up. The lashes leave the eye's edge 0.55, 0.9 and 1.25
            // radians away from that, and side turns them towards the outer corner of each eye.
            double a = -kPi / 2 + side * (0.55 + 0.35 * i);
            double x0 = side * dx + rx * std::cos(a), y0 = ey + ry * std::sin(a);
            cairo_new_path(cr);
            cairo_move_to(cr, x0, y0);
            // side carries the direction, so the cosine is taken without its sign; otherwise the
            // left lashes would lean inwards. For the first lash on the right, the line goes from
            // about (41.6, 382.3) to (48.2, 375.3).
            cairo_line_to(cr, x0 + side * 7 * std::fabs(std::cos(a)) + side * 3, y0 - 7);
            cairo_stroke(cr);
        }
    cairo_restore(cr);
}

void drawHairFront(cairo_t* cr, double ow) {
    // The top of the head and a fringe swept to one side, leaving the forehead and the ears free.
    candyShape(
        cr,
        [&](cairo_t* c) {
            // The hair begins at 104 from the middle line, a little outside the head's radius of
            // 100, so no rim of skin shows beside it.
            cairo_move_to(c, -104, V(610));
            cairo_curve_to(c, -112, V(700), -60, V(734), 0, V(732));
            cairo_curve_to(c, 62, V(734), 112, V(700), 104, V(610));
            // From here the path goes back from right to left along the lower edge. The fringe
            // hangs in locks that meet at (64, 662), (6, 668) and (-74, 660) in design heights;
            // the uneven spacing gives the sideways sweep.
            cairo_curve_to(c, 92, V(640), 80, V(655), 64, V(662));
            cairo_curve_to(c, 40, V(640), 20, V(648), 6, V(668));
            cairo_curve_to(c, -20, V(640), -60, V(640), -74, V(660));
            cairo_curve_to(c, -86, V(650), -98, V(632), -104, V(610));
            cairo_close_path(c);
        },
        {-112, V(734), 224, 124}, kHair, line(ow, true, 0.22));
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, ow * 0.6);
    setColor(cr, withAlpha(shade(kHair, 0.5), 0.8));
    cairo_new_path(cr);
    cairo_move_to(cr, -20, V(722));
    cairo_curve_to(cr, -40, V(700), -58, V(680), -66, V(664));
    // A second move_to starts another strand in the same path, so one stroke paints both with the
    // same see-through colour.
    cairo_move_to(cr, 24, V(720));
    cairo_curve_to(cr, 34, V(700), 46, V(680), 56, V(668));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ------------------------------------------------------------------------------------------------- [WANDS]
// A wand stands at u = -196 (design x 188), its topper centred at design y 560.
constexpr double kWandU = 187.861 - 384, kWandTop = V(560), kWandBottom = V(322);

// Item numbers start at 1, and numbers just outside 1 to 10 wrap round: 11 gives the first colour
// and 0 the tenth. Wand toppers, stick stripes, many earrings and the rims of the thumbs all take
// their colour from here, so an entry changed here changes all of them.
Color itemColor(int k) {
    static const Color c[10] = {pal::yellow, pal::hotPink, pal::lilac,    pal::orange, pal::sky,
                                pal::mint,   pal::purple,  rgb(0x7ec8ff), pal::red,    rgb(0xffe27a)};
    return c[(k - 1 + 10) % 10];
}

// A round shiny bead with an outline of 0.7 times ow, since a full outline would swamp such small
// discs. It also serves as the knot that hides the centre of the bows.
void gem(cairo_t* cr, double u, double v, double r, Color c, double ow) {
    candyShape(
        cr, [&](cairo_t* k) { circle(k, u, v, r); }, centredBox(u, v, 2 * r, 2 * r), c,
        line(ow * 0.7, true, 0.3));
}

// Draws the head of wand k centred at (u, v), reaching about s in each direction. Each case is a
// complete drawing of its own. The default case is wand 10 and also catches numbers outside the
// range.
void topper(cairo_t* cr, int k, double u, double v, double s, double ow) {
    const Color c = itemColor(k);
    const CandyStyle shiny = line(ow, true, 0.25);
    Box b = centredBox(u, v, 2 * s, 2 * s);
    switch (k) {
    case 1:
        candyShape(
            cr, [&](cairo_t* x) { star(x, u, v, s, s * 0.48); }, b, c, shiny);
        break;
    case 2:
        candyShape(
            cr, [&](cairo_t* x) { heart(x, u, v + s * 0.05, 2 * s, 1.8 * s); }, b, c, shiny);
        break;
    case 3: // crescent moon
        candyShape(
            cr,
            [&](cairo_t* x) {
                // Without a new sub path cairo would join the current point to the start of the
                // arc with a straight line.
                cairo_new_sub_path(x);
                // The outer arc runs from 63 to 297 degrees by way of the left side; the second
                // arc comes back the other way on a smaller circle shifted right by 0.42 s. At the
                // left the edges lie at u - 0.9 s and about u - 0.28 s, so the moon is roughly
                // 0.62 s thick there and tapers to its tips.
                cairo_arc(x, u, v, s * 0.9, kPi * 0.35, kPi * 1.65);
                cairo_arc_negative(x, u + s * 0.42, v - s * 0.1, s * 0.7, kPi * 1.45, kPi * 0.55);
                cairo_close_path(x);
            },
            b, c, shiny);
        // The sparkle fills the open side of the crescent, up and to the right.
        sparkle(cr, u + s * 0.45, v - s * 0.55, s * 0.45, pal::yellow);
        break;
    case 4:
        flower(cr, u, v, 2 * s, c, pal::yellow);
        break;
    case 5: // crystal
        candyShape(
            cr,
            [&](cairo_t* x) {
                polygon(x,
                        {{u, v - s}, {u + s * 0.7, v - s * 0.25}, {u, v + s}, {u - s * 0.7, v - s * 0.25}});
            },
            b, c, shiny);
        // Facet lines: one across the widest level, one from tip to tip. The polygon is left open
        // so that no closing line is added.
        cairo_new_path(cr);
        polygon(cr, {{u - s * 0.7, v - s * 0.25}, {u + s * 0.7, v - s * 0.25}}, false);
        cairo_move_to(cr, u, v - s);
        cairo_line_to(cr, u, v + s);
        stroke(cr, ow * 0.5, withAlpha(pal::white, 0.7));
        // The current path belongs to the cairo context, not to this function, so it is emptied
        // before the next shape is built.
        cairo_new_path(cr);
        break;
    case 6: // butterfly
        // The upper wings come before the lower ones, and the body is drawn after the loop to
        // cover the line where the left and right wings meet.
        for (int side = -1; side <= 1; side += 2) {
            candyShape(
                cr, [&](cairo_t* x) { ellipse(x, u + side * s * 0.5, v - s * 0.3, s * 0.5, s * 0.45); }, b, c,
                shiny);
            candyShape(
                cr, [&](cairo_t* x) { ellipse(x, u + side * s * 0.4, v + s * 0.4, s * 0.36, s * 0.32); }, b,
                lighten(c, 0.3), shiny);
        }
        candyShape(
            cr, [&](cairo_t* x) { ellipse(x, u, v, s * 0.14, s * 0.7); }, b, pal::purple, line(ow));
        break;
    case 7: // six-point star with a heart in it
        candyShape(
            cr, [&](cairo_t* x) { star(x, u, v, s, s * 0.6, 6); }, b, c, shiny);
        candyShape(
            cr, [&](cairo_t* x) { heart(x, u, v + s * 0.05, s * 0.7, s * 0.6); }, b, pal::pink,
            line(ow * 0.7));
        break;
    case 8: // snowflake
        cairo_save(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The loop over the passes has to stay outside the loop over the arms. If each arm were
        // outlined and filled in turn, the dark outline of a later arm would cut across the colour
        // of an earlier one.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            for (int i = 0; i < 6; ++i) {
                // Six arms, 60 degrees apart. Each carries two twigs that start at 60 percent of
                // its length and lean 0.8 radians to either side.
                double a = i * kPi / 3;
                double ex = u + s * std::cos(a), ey = v + s * std::sin(a);
                cairo_move_to(cr, u, v);
                cairo_line_to(cr, ex, ey);
                for (int t = -1; t <= 1; t += 2) {
                    double mx = u + s * 0.6 * std::cos(a), my = v + s * 0.6 * std::sin(a);
                    cairo_move_to(cr, mx, my);
                    cairo_line_to(cr, mx + s * 0.3 * std::cos(a + t * 0.8),
                                  my + s * 0.3 * std::sin(a + t * 0.8));
                }
            }
            // With s = 36 and ow = 4.5 the dark pass is 16.2 wide and the coloured pass 7.2, which
            // leaves an outline of 4.5 along both edges.
            cairo_set_line_width(cr, pass == 0 ? s * 0.2 + 2 * ow : s * 0.2);
            setColor(cr, pass == 0 ? pal::outline : c);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        // The bead covers the crowded middle where all six arms meet.
        gem(cr, u, v, s * 0.22, pal::white, ow);
        break;
    case 9: // rainbow star: a star with stripes
        candyShape(
            cr, [&](cairo_t* x) { star(x, u, v, s, s * 0.5); }, b, c, shiny);
        candyShape(
            cr, [&](cairo_t* x) { star(x, u, v + s * 0.06, s * 0.55, s * 0.28); }, b, pal::yellow,
            line(ow * 0.6));
        break;
    default: // little crown topper
        candyShape(
            cr,
            [&](cairo_t* x) {
                // The outline runs from the lower left corner over three points to the lower
                // right. The middle point reaches v - s and the outer ones v - 0.6 s, so the
                // centre stands tallest.
                polygon(x, {{u - s * 0.9, v + s * 0.6},
                            {u - s, v - s * 0.6},
                            {u - s * 0.45, v - s * 0.05},
                            {u, v - s},
                            {u + s * 0.45, v - s * 0.05},
                            {u + s, v - s * 0.6},
                            {u + s * 0.9, v + s * 0.6}});
            },
            b, c, shiny);
        gem(cr, u, v + s * 0.2, s * 0.2, pal::hotPink, ow);
        break;
    }
}

// Builds the wand from the bottom layer up: stick, stripes, bow, topper, sparkles. The position is
// fixed by kWandU and kWandTop, so callers that want it elsewhere move the canvas, as drawItemIn()
// does.
void drawWand(cairo_t* cr, int k, double ow) {
    const double u = kWandU;
    // The stick starts 20 below the topper's centre, inside the topper's reach of 36, and the
    // topper is painted over it later. It runs from v = 460 to 678.
    Box stick{u - 7, kWandTop + 20, 14, kWandBottom - kWandTop - 20};
    const Color stickColor = k % 2 ? pal::white : rgb(0xffe6f3);
    candyShape(
        cr, [&](cairo_t* c) { roundedRect(c, stick, 7); }, stick, stickColor, line(ow, true, 0.15));
    // Candy stripes round the stick.
    cairo_save(cr);
    cairo_new_path(cr);
    // The clip is half an outline narrower than the stick, so the stripes keep off its edge.
    roundedRect(cr, stick.inset(ow / 2), 6);
    cairo_clip(cr);
    setColor(cr, withAlpha(itemColor(k), 0.85));
    // Slanted bands 10 high, one every 26 units, each rising 9 across the width of 14. From 460 to
    // 678 that makes nine; the clip trims the parts that stick out at the ends.
    for (double v = stick.y; v < stick.bottom(); v += 26) {
        cairo_new_path(cr);
        polygon(cr, {{stick.x, v}, {stick.right(), v - 9}, {stick.right(), v + 1}, {stick.x, v + 10}});
        cairo_fill(cr);
    }
    // This also lifts the clip. Without it the bow and the topper would be cut down to the width
    // of the stick.
    cairo_restore(cr);
    // A ribbon bow under the topper.
    for (int side = -1; side <= 1; side += 2)
        candyShape(
            cr,
            [&](cairo_t* c) {
                // Each half of the bow is a triangle with its tip at the knot, 38 below the
                // topper's centre, and its wide side 24 units out.
                polygon(c,
                        {{u, kWandTop + 38}, {u + side * 24, kWandTop + 26}, {u + side * 24, kWandTop + 50}});
            },
            centredBox(u + side * 12, kWandTop + 38, 24, 24), pal::hotPink, line(ow * 0.8));
    gem(cr, u, kWandTop + 38, 7, pal::hotPink, ow);
    topper(cr, k, u, kWandTop, 36, ow);
    sparkle(cr, u + 38, kWandTop - 30, 16, pal::white);
    sparkle(cr, u - 40, kWandTop + 10, 11, pal::white);
}

// ----------------------------------------------------------------------------------------------- [DRESSES]
enum class Pattern { Hearts, Stars, Sparkles, Flowers, Dots, Ribbons, Tiers, Rainbow };

// base fills the skirt and the bodice and, lightened, the sleeves. trim colours the sash and bow
// and the hearts, stars, flowers, ribbons and tiers. Sparkles and dots use a lighter base instead,
// and the rainbow has its own colours.
struct Gown {
    Color base;
    Pattern pattern;
    Color trim;
};

// Looks a gown up by its number, starting at 1, with the same wrap round as itemColor().
Gown gownOf(int k) {
    static const Gown g[10] = {
        {pal::pink, Pattern::Hearts, pal::hotPink},   {pal::sky, Pattern::Stars, pal::yellow},
        {pal::lilac, Pattern::Sparkles, pal::purple}, {pal::mint, Pattern::Flowers, pal::pink},
        {pal::yellow, Pattern::Dots, pal::orange},    {rgb(0xff7d9c), Pattern::Ribbons, pal::white},
        {pal::purple, Pattern::Stars, pal::lilac},    {pal::orange, Pattern::Tiers, pal::yellow},
        {pal::blue, Pattern::Dots, pal::sky},         {pal::hotPink, Pattern::Rainbow, pal::yellow},
    };
    return g[(k - 1 + 10) % 10];
}

// In v these are 640, 850 and 530, so the neck is the smallest and the hem the largest. Heights
// such as kHem - kWaist are positive only in this order.
constexpr double kWaist = V(360), kHem = V(150), kNeck = V(470);

// One closed outline, used for the fill, the clip, the gloss and the final line, so that they all
// agree. It only adds to the current path; clearing the old path first is up to the caller.
void skirtPath(cairo_t* c) {
    cairo_move_to(c, -40, kWaist - 6);
    cairo_line_to(c, 40, kWaist - 6);
    cairo_curve_to(c, 90, kWaist + 60, 150, kHem - 80, 166, kHem - 8);
    const int frills = 9;
    // The nine frills share the hem from u = 166 to -166, about 36.9 each. The curve up the left
    // side relies on the last one ending exactly at -166, so a new count needs this division, not
    // a fixed step.
    const double step = 332.0 / frills;
    for (int i = 0; i < frills; ++i) {
        double x0 = 166 - i * step;
        // The ends of a frill lie at kHem - 8 and both control points at kHem + 18, so the cloth
        // hangs lowest at three quarters of the way, about v = 861.5.
        cairo_curve_to(c, x0 - step * 0.15, kHem + 18, x0 - step * 0.85, kHem + 18, x0 - step, kHem - 8);
    }
    cairo_curve_to(c, -150, kHem - 80, -90, kWaist + 60, -40, kWaist - 6);
    cairo_close_path(c);
}

void bodicePath(cairo_t* c) {
    cairo_move_to(c, -46, kNeck);
    // Both control points lie 14 below the shoulders, which makes the neckline dip about 10 in the
    // middle.
    cairo_curve_to(c, -20, kNeck + 14, 20, kNeck + 14, 46, kNeck);
    cairo_line_to(c, 40, kWaist);
    cairo_line_to(c, -40, kWaist);
    cairo_close_path(c);
}

// Fills the area round the skirt with the gown's pattern, without regard to the skirt's shape. The
// caller must have clipped to skirtPath() first, or the motifs and bands spill over the sides. It
// also leaves its colour and line width set, so the caller has to save and restore.
void skirtPattern(cairo_t* cr, const Gown& g, double ow) {
    const Color light = lighten(g.base, 0.55);
    // The first five patterns share one grid of motifs, and the inner switch picks the motif. Its
    // default case is Dots, the only one of the five not named there.
    switch (g.pattern) {
    case Pattern::Hearts:
    case Pattern::Stars:
    case Pattern::Sparkles:
    case Pattern::Flowers:
    case Pattern::Dots: {
        int row = 0;
        // Rows start 40 below the waist and lie 46 apart: 680, 726, 772 and 818. Odd rows move
        // right by 23, half a step, so the motifs sit like bricks.
        for (double v = kWaist + 40; v < kHem + 10; v += 46, ++row)
            for (double u = -180 + (row % 2) * 23; u < 190; u += 46) {
                switch (g.pattern) {
                case Pattern::Hearts:
                    cairo_new_path(cr);
                    heart(cr, u, v, 20, 17);
                    setColor(cr, withAlpha(g.trim, 0.85));
                    cairo_fill(cr);
                    break;
                case Pattern::Stars:
                    cairo_new_path(cr);
                    star(cr, u, v, 11, 5);
                    setColor(cr, withAlpha(g.trim, 0.9));
                    cairo_fill(cr);
                    break;
                case Pattern::Sparkles:
                    sparkle(cr, u, v, 22, light);
                    break;
                case Pattern::Flowers:
                    flower(cr, u, v, 22, g.trim, pal::yellow);
                    break;
                default:
                    cairo_new_path(cr);
                    circle(cr, u, v, 8);
                    setColor(cr, withAlpha(light, 0.9));
                    cairo_fill(cr);
                    break;
                }
            }
        break;
    }
    case Pattern::Ribbons:
        // Nine ribbons fan out from waist to hem. Each starts at 0.3 of its width at the hem: the
        // one that ends at u = 184 leaves the waist line at about 55, and the clip removes what
        // lies outside the skirt.
        for (double u = -200; u < 200; u += 48) {
            cairo_new_path(cr);
            cairo_move_to(cr, u * 0.3, kWaist);
            cairo_line_to(cr, u, kHem + 20);
            cairo_set_line_width(cr, 12);
            setColor(cr, withAlpha(g.trim, 0.8));
            cairo_stroke(cr);
        }
        break;
    case Pattern::Tiers:
    case Pattern::Rainbow: {
        static const Color rainbow[] = {pal::red,   pal::orange, pal::yellow,
                                        pal::green, pal::sky,    pal::purple};
        int i = 0;
        // The bands start at v = 710, 765 and 820. Each is 60 deep but only 55 from the next, so
        // its lower end slips under the following band and no gap opens between them.
        for (double v = kWaist + 70; v < kHem + 20; v += 55, ++i) {
            Color c =
                g.pattern == Pattern::Rainbow ? rainbow[i % 6] : (i % 2 ? g.trim : lighten(g.base, 0.35));
            cairo_new_path(cr);
            // The top edge is a row of scallops 30 wide. It is drawn well beyond both sides of the
            // skirt, so the ends of the bands never show.
            cairo_move_to(cr, -220, v);
            for (double u = -220; u < 220; u += 30)
                cairo_curve_to(cr, u + 5, v + 16, u + 25, v + 16, u + 30, v);
            cairo_line_to(cr, 220, v + 60);
            cairo_line_to(cr, -220, v + 60);
            cairo_close_path(cr);
            setColor(cr, withAlpha(c, 0.85));
            cairo_fill_preserve(cr);
            // Only the scalloped edge is built again for the line. Stroking the whole band would
            // also draw its sides and its lower edge.
            cairo_new_path(cr);
            cairo_move_to(cr, -220, v);
            for (double u = -220; u < 220; u += 30)
                cairo_curve_to(cr, u + 5, v + 16, u + 25, v + 16, u + 30, v);
            stroke(cr, ow * 0.5, withAlpha(pal::outline, 0.5));
            cairo_new_path(cr);
        }
        break;
    }
    }
}

// Works from the skirt upwards: skirt with pattern, gloss and outline, then sleeves, bodice, sash,
// bow and jewel. Each later part hides the raw edge of the one before. The limbs are not drawn
// here, as they belong to the body image.
void drawDress(cairo_t* cr, int k, double ow) {
    const Gown g = gownOf(k);
    Box skirtBox{-170, kWaist, 340, kHem - kWaist + 20};
    candyShape(cr, skirtPath, skirtBox, g.base, {ow, false, 0, 0.3, pal::outline, true});
    cairo_save(cr);
    // The path has to be built anew for the clip, and again for the gloss and the outline below,
    // because clipping and filling in cairo use it up.
    cairo_new_path(cr);
    skirtPath(cr);
    cairo_clip(cr);
    skirtPattern(cr, g, ow);
    cairo_new_path(cr);
    skirtPath(cr);
    // The gloss comes after the pattern so that it shines over the motifs too, but while the clip
    // still holds it inside the skirt.
    gloss(cr, skirtBox, 0.35);
    cairo_restore(cr);
    cairo_new_path(cr);
    // The outline is drawn again because the pattern has painted over its inner half. It must wait
    // until the clip is lifted, since a clip on the same path would cut off the outer half of the
    // line.
    skirtPath(cr);
    stroke(cr, ow);
    cairo_new_path(cr);
    // Puffed sleeves over the shoulders.
    for (int side = -1; side <= 1; side += 2)
        candyShape(
            cr, [&](cairo_t* c) { ellipse(c, side * 56, V(456), 26, 22); },
            centredBox(side * 56, V(456), 52, 44), lighten(g.base, 0.2), line(ow, true, 0.2));
    // The sleeves reach in to 30 from the middle line and the bodice out to 46 at the neck, so
    // drawing the bodice now tucks their inner ends under it.
    Box bodiceBox{-46, kNeck, 92, kWaist - kNeck};
    candyShape(cr, bodicePath, bodiceBox, g.base, line(ow, true, 0.2));
    // Sash with a bow at the waist.
    Box sash{-44, kWaist - 10, 88, 20};
    candyShape(
        cr, [&](cairo_t* c) { roundedRect(c, sash, 9); }, sash, g.trim, line(ow * 0.9, true, 0.2));
    for (int side = -1; side <= 1; side += 2)
        candyShape(
            cr,
            [&](cairo_t* c) {
                // A triangle on each side with its tip on the waist line. The bead drawn after the
                // loop covers the place where the tips meet.
                polygon(c, {{0, kWaist}, {side * 30.0, kWaist - 16}, {side * 30.0, kWaist + 16}});
            },
            centredBox(side * 15, kWaist, 30, 32), g.trim, line(ow * 0.8, true, 0.2));
    gem(cr, 0, kWaist, 9, lighten(g.trim, 0.3), ow);
    // A jewel on the bodice.
    candyShape(
        cr, [&](cairo_t* c) { heart(c, 0, kNeck + 38, 24, 21); }, centredBox(0, kNeck + 38, 24, 21),
        k == 10 ? pal::yellow : lighten(g.trim, 0.15), line(ow * 0.8, true, 0.2));
}

// ---------------------------------------------------------------------------------------------- [EARRINGS]
// One earring hanging from the lobe at (u, v): a little stud, then the charm below it.
void earring(cairo_t* cr, int k, double u, double v, double ow) {
    const Color c = itemColor(k);
    const CandyStyle shiny = line(ow, true, 0.25);
    gem(cr, u, v, 6, rgb(0xffe27a), ow);
    // The charm hangs 38 below the lobe, and most shapes keep within 18 of this centre.
    // contentOf() leaves room for about that much, so a longer charm needs a larger box there.
    double cv = v + 38; // charm centre
    // A short wire joins the stud to the charm, from v + 5 to v + 24. The hoop and the chain of
    // gems start right at the stud and do without it.
    if (k != 6 && k != 9) {
        cairo_new_path(cr);
        cairo_move_to(cr, u, v + 5);
        cairo_line_to(cr, u, cv - 14);
        stroke(cr, 3 + ow * 0.6, pal::outline);
        cairo_new_path(cr);
    }
    Box b = centredBox(u, cv, 36, 36);
    switch (k) {
    case 1:
        candyShape(
            cr, [&](cairo_t* x) { heart(x, u, cv, 34, 30); }, b, c, shiny);
        break;
    case 2:
        candyShape(
            cr, [&](cairo_t* x) { star(x, u, cv, 19, 9); }, b, c, shiny);
        break;
    case 3: // pearl drop
        candyShape(
            cr,
            [&](cairo_t* x) {
                // A drop: both curves meet in a point at the top, and the level control points at
                // the bottom make it round there.
                cairo_move_to(x, u, cv - 18);
                cairo_curve_to(x, u + 20, cv + 2, u + 16, cv + 18, u, cv + 18);
                cairo_curve_to(x, u - 16, cv + 18, u - 20, cv + 2, u, cv - 18);
                cairo_close_path(x);
            },
            b, pal::white, shiny);
        break;
    case 4:
        flower(cr, u, cv, 36, c, pal::yellow);
        break;
    case 5:
        candyShape(
            cr,
            [&](cairo_t* x) {
                polygon(x, {{u, cv - 18}, {u + 14, cv}, {u, cv + 18}, {u - 14, cv}});
            },
            b, c, shiny);
        break;
    case 6: { // golden hoop
        cairo_save(cr);
        // The ring is stroked twice, wide and dark first, then 7 wide in gold. It is centred 24
        // below the lobe with a radius of 20, so its top touches the stud and the pink bead at v +
        // 44 sits on its lowest point.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            cairo_arc(cr, u, v + 24, 20, 0, 2 * kPi);
            cairo_set_line_width(cr, pass == 0 ? 7 + 2 * ow : 7);
            setColor(cr, pass == 0 ? pal::outline : rgb(0xffd84a));
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        gem(cr, u, v + 44, 7, pal::hotPink, ow);
        break;
    }
    case 7: // moon
        candyShape(
            cr,
            [&](cairo_t* x) {
                cairo_new_sub_path(x);
                // Built like the moon on the wand: out along a large circle, then back along a
                // smaller one shifted to the right.
                cairo_arc(x, u, cv, 17, kPi * 0.35, kPi * 1.65);
                cairo_arc_negative(x, u + 8, cv - 2, 13, kPi * 1.45, kPi * 0.55);
                cairo_close_path(x);
            },
            b, c, shiny);
        break;
    case 8: // cherries
        cairo_new_path(cr);
        // Both stems leave the end of the wire at cv - 14. They are drawn before the cherries,
        // which cover their lower ends.
        cairo_move_to(cr, u, cv - 14);
        cairo_line_to(cr, u - 10, cv + 2);
        cairo_move_to(cr, u, cv - 14);
        cairo_line_to(cr, u + 10, cv + 4);
        stroke(cr, 3, rgb(0x3f9a3a));
        cairo_new_path(cr);
        gem(cr, u - 10, cv + 8, 10, pal::red, ow);
        gem(cr, u + 10, cv + 10, 10, pal::red, ow);
        break;
    case 9: { // long chain of three gems
        // The gems sit at v + 14, 31 and 48 with radii of 8, 8 and 11. The first two are a lighter
        // shade, and the last has the full colour and overlaps the one above it.
        for (int i = 0; i < 3; ++i)
            gem(cr, u, v + 14 + i * 17, 8 - i * 0.0 + (i == 2 ? 3 : 0), i == 2 ? c : lighten(c, 0.35), ow);
        break;
    }
    default: // bell of three gems
        gem(cr, u - 10, cv - 4, 8, pal::sky, ow);
        gem(cr, u + 10, cv - 4, 8, pal::pink, ow);
        // The larger gem is drawn last so that it lies over the two upper ones.
        gem(cr, u, cv + 10, 10, c, ow);
        break;
    }
}

// The pair as worn: one on each ear lobe.
void drawEarrings(cairo_t* cr, int k, double spread, double ow) {
    // spread is the distance of each lobe from the middle line: kEarX when worn, much less in a
    // thumb. The left one is a shifted copy, not a mirror image, so the moon opens to the same
    // side on both ears.
    for (int side = -1; side <= 1; side += 2)
        earring(cr, k, side * spread, V(574), ow);
}

// ------------------------------------------------------------------------------------------------ [CROWNS]
// Crowns sit on the top of her hair: base at design y 726, about 150 wide.
constexpr double kCrownBase = V(724), kCrownTop = V(826);

// Crowns 2, 3 and 4 have shapes of their own and return early. The others leave the switch and
// share the pointed crown below, which reads its differences from a table.
void drawCrown(cairo_t* cr, int k, double ow) {
    const Color gold = rgb(0xffd84a), silver = rgb(0xe4e8f4);
    const CandyStyle shiny = line(ow, true, 0.28);
    // The full height is 102, and the table and the tiara curves express their heights as shares
    // of it. It is positive because the base has the larger v.
    const double h = kCrownBase - kCrownTop;
    Box b{-78, kCrownTop, 156, h};
    switch (k) {
    case 2: { // silver tiara with a blue jewel
        candyShape(
            cr,
            [&](cairo_t* c) {
                // The upper edge sweeps up from both ends to a single peak. The lower edge is
                // bowed upwards as well, so that it follows the curve of the head.
                cairo_move_to(c, -76, kCrownBase);
                cairo_curve_to(c, -60, kCrownBase - h * 0.5, -24, kCrownBase - h * 0.55, 0, kCrownTop + 6);
                cairo_curve_to(c, 24, kCrownBase - h * 0.55, 60, kCrownBase - h * 0.5, 76, kCrownBase);
                cairo_curve_to(c, 30, kCrownBase - 14, -30, kCrownBase - 14, -76, kCrownBase);
                cairo_close_path(c);
            },
            b, silver, shiny);
        gem(cr, 0, kCrownTop + 40, 13, pal::blue, ow);
        gem(cr, -36, kCrownBase - 24, 7, pal::sky, ow);
        gem(cr, 36, kCrownBase - 24, 7, pal::sky, ow);
        return;
    }
    case 3: // heart tiara
        candyShape(
            cr,
            [&](cairo_t* c) {
                roundedRect(c, {-72, kCrownBase - 22, 144, 22}, 10);
            },
            b, pal::pink, shiny);
        candyShape(
            cr, [&](cairo_t* c) { heart(c, 0, kCrownTop + 40, 70, 62); }, b, pal::hotPink, shiny);
        candyShape(
            cr, [&](cairo_t* c) { heart(c, -50, kCrownBase - 34, 34, 30); }, b, pal::pink, shiny);
        candyShape(
            cr, [&](cairo_t* c) { heart(c, 50, kCrownBase - 34, 34, 30); }, b, pal::pink, shiny);
        return;
    case 4: { // flower crown
        for (int i = 0; i < 7; ++i) {
            // The seven flowers lie 20 apart on an arch. The sine runs from 0 to pi over i = 0 to
            // 6, lifting the middle flower by 12 and the end ones not at all, so a different count
            // also needs a different divisor. Larger and smaller flowers alternate.
            double u = -60 + i * 20.0, v = kCrownBase - 16 - 12 * std::sin(i * kPi / 6);
            flower(cr, u, v, i % 2 ? 28 : 36, pal::candy(i), pal::yellow);
        }
        return;
    }
    default:
        break;
    }
    // Pointed crowns: the number, height and colours of the points vary.
    struct CrownLook {
        int points;
        Color body;
        Color jewel;
        // Share of the full height h: 0.85 gives about 87 units above the base.
        double tall;
        // White stars on the tips in place of beads.
        bool stars;
    };
    // Indexed directly by crown number. Slots 2, 3 and 4 are blank because those crowns have
    // returned by now, and slot 0 because the clamp below starts at 1. A crown that loses its own
    // case above needs a filled row here.
    static const CrownLook looks[11] = {{},
                                        {5, gold, pal::hotPink, 0.85, false},
                                        {},
                                        {},
                                        {},
                                        {3, gold, pal::sky, 0.8, true},
                                        {5, pal::purple, pal::yellow, 1.0, false},
                                        {7, pal::hotPink, pal::mint, 0.7, false},
                                        {5, pal::mint, pal::white, 0.75, false},
                                        {5, pal::red, gold, 0.9, false},
                                        {7, gold, pal::red, 1.0, false}};
    // Numbers outside the range stop at the nearest crown, unlike the colours and gowns, which
    // wrap round: 11 gives crown 10 here.
    const CrownLook& s = looks[std::clamp(k, 1, 10)];
    const double top = kCrownBase - h * s.tall, band = 26;
    candyShape(
        cr,
        [&](cairo_t* c) {
            // The zigzag goes from the lower left corner to the upper left, then peak and valley
            // for each point. With 5 points each is 29.6 wide, so the first peak is at u = -59.2
            // and the first valley at -44.4. Valleys lie 8 above the band, which leaves a strip of
            // the body in view.
            std::vector<Pt> pts{{-70, kCrownBase}, {-74, top + 10}};
            for (int i = 0; i < s.points; ++i) {
                double u0 = -74 + (i + 0.5) * 148.0 / s.points, u1 = -74 + (i + 1) * 148.0 / s.points;
                // On crowns with seven points every other peak is 10 lower, starting with the
                // first, so that they do not look like a comb.
                pts.push_back({u0, i % 2 == 0 && s.points == 7 ? top + 6 : top - 4});
                pts.push_back({u1, kCrownBase - band - 8 + (i + 1 == s.points ? -band * 0.9 : 0)});
            }
            // The last valley would fall on the right edge at u = 74. It is replaced by the upper
            // right corner, the mirror of the upper left one, and the loop's last height is
            // dropped with it.
            pts.back() = {74, top + 10};
            pts.push_back({70, kCrownBase});
            polygon(c, pts);
        },
        b, s.body, shiny);
    // The band goes over the body to cover its lower edge and to carry the three jewels. It gets a
    // box of its own, so its shading runs over the band alone.
    candyShape(
        cr,
        [&](cairo_t* c) {
            roundedRect(c, {-72, kCrownBase - band, 144, band}, 10);
        },
        {-72, kCrownBase - band, 144, band}, k == 10 ? pal::red : darken(s.body, 0.05), line(ow, true, 0.25));
    for (int i = 0; i < s.points; ++i) {
        // This is the same formula as for the peaks in the outline above. Change both together, or
        // the ornaments slide off the tips.
        double u = -74 + (i + 0.5) * 148.0 / s.points;
        if (s.stars) {
            candyShape(
                cr, [&](cairo_t* c) { star(c, u, top - 4, 14, 6); }, centredBox(u, top - 4, 28, 28),
                pal::white, line(ow * 0.7));
        } else {
            gem(cr, u, top + 2, 7, lighten(s.jewel, 0.3), ow);
        }
    }
    // Three jewels along the middle of the band, 42 apart, the centre one larger and in the full
    // colour.
    for (int i = -1; i <= 1; ++i)
        gem(cr, i * 42.0, kCrownBase - band / 2, i == 0 ? 10 : 7, i == 0 ? s.jewel : lighten(s.jewel, 0.35),
            ow);
}

// ---------------------------------------------------------------------------------------------- [DRAWERS]
enum Cat { kWand = 1, kDress = 2, kEarrings = 3, kCrown = 4 };

// Chooses the drawer for a category at its worn position in princess space. Crowns are the
// default, so an unknown category also draws a crown.
void drawWorn(cairo_t* cr, int cat, int k, double ow) {
    switch (cat) {
    case kWand:
        drawWand(cr, k, ow);
        break;
    case kDress:
        drawDress(cr, k, ow);
        break;
    case kEarrings:
        drawEarrings(cr, k, kEarX, ow);
        break;
    default:
        drawCrown(cr, k, ow);
        break;
    }
}

// The part of princess space that holds each item, for fitting it into a thumb.
Box contentOf(int cat) {
    switch (cat) {
    case kWand: // the topper and the top of the stick; the rest is cut off by the thumb's disc
        return {kWandU - 45, kWandTop - 45, 90, 190};
    case kDress:
        // Starts 16 above the neck and ends 24 below the hem line, which takes in the frills and
        // the outline.
        return {-172, kNeck - 16, 344, kHem - kNeck + 40};
    case kEarrings:
        // This box fits the pair drawn close together, 22 from the middle line, as drawItemIn()
        // does: 22 plus a charm of 18 makes 40, inside the 44. Worn earrings at 97 would fall
        // outside it.
        return {-44, V(580), 88, 70};
    default:
        return {-80, kCrownTop - 8, 160, kCrownBase - kCrownTop + 12};
    }
}

// Item k of a category, fitted into box `b` (tilted for the wand, which is long and thin).
void drawItemIn(cairo_t* cr, int cat, int k, Box b, double outline) {
    // The item is drawn by the same code as when worn; only the canvas is moved, turned and scaled
    // so that its content box lands in b. The thumbs, the category buttons and the unlock card all
    // go through here.
    Box c = contentOf(cat);
    const double tilt = cat == kWand ? 0.5 : 0;
    double w = c.w, h = c.h;
    if (tilt != 0) {
        // Width and height of the upright box round the tilted one. For the wand, 90 by 190 at 0.5
        // radians becomes about 170 by 210. Without this the tilted wand would be scaled too large
        // and stick out.
        w = std::fabs(c.w * std::cos(tilt)) + std::fabs(c.h * std::sin(tilt));
        h = std::fabs(c.w * std::sin(tilt)) + std::fabs(c.h * std::cos(tilt));
    }
    // The smaller ratio keeps the proportions and fits both ways. The wand on the unlock card, in
    // a box of 80 by 100, gets a scale of about 0.47.
    const double s = std::min(b.w / w, b.h / h);
    cairo_save(cr);
    // The stick is longer than its content box, so a round clip cuts off the rest. It is set
    // before the canvas is moved and scaled, while the units are still those of b.
    if (cat == kWand) {
        cairo_new_path(cr);
        circle(cr, b.cx(), b.cy(), std::max(b.w, b.h) * 0.62);
        cairo_clip(cr);
    }
    // Cairo applies these to a point in reverse order: the content's centre goes to the origin, is
    // turned, then scaled, then moved to the middle of b. In another order the item would swing or
    // scale about the wrong point.
    cairo_translate(cr, b.cx(), b.cy());
    cairo_scale(cr, s, s);
    cairo_rotate(cr, tilt);
    cairo_translate(cr, -c.cx(), -c.cy());
    // Small items keep outlines of the worn size at least, so thin parts do not drown in them.
    const double ow = std::max(5.0, outline / s);
    // Earrings go round drawWorn(), which would put them a full head apart and leave two tiny
    // charms in a mostly empty thumb.
    if (cat == kEarrings)
        drawEarrings(cr, k, 22, ow);
    else
        drawWorn(cr, cat, k, ow);
    // Drops the transform, and the wand's clip, before the caller draws anything else.
    cairo_restore(cr);
}

// One worn item at full size. req.index is the item number, starting at 1, and 4.5 is the outline
// width in screen units.
void worn(cairo_t* cr, const ImageRequest& req, int cat, Anchor at) {
    enterPrincessSpace(cr, req, at);
    drawWorn(cr, cat, req.index, 4.5);
}

// A round card with a rim in the item's own colour and the item on top of it.
void thumb(cairo_t* cr, const ImageRequest& req, int cat) {
    Box all = canvas(req);
    Box disc = all.inset(3);
    candyShape(cr, [&](cairo_t* c) { circle(c, disc.cx(), disc.cy(), disc.w / 2); }, disc, rgb(0xfff6fb),
               {4, true, 0, 0.12, itemColor(req.index)});
    cairo_new_path(cr);
    // A thin half-clear line just inside the edge sets the coloured rim off from the pale disc.
    circle(cr, disc.cx(), disc.cy(), disc.w / 2 - 2);
    cairo_set_line_width(cr, 2);
    setColor(cr, withAlpha(pal::outline, 0.5));
    cairo_stroke(cr);
    // The margin of 16 percent on each side keeps the item clear of the rim.
    drawItemIn(cr, cat, req.index, all.inset(all.w * 0.16), 3.2);
}

} // namespace

// Body, blink and hair all pass kBodyAt. That shared anchor keeps the three images in line, so the
// game has to place them at the same point.
ASSET_DRAWER(dress_body) {
    enterPrincessSpace(cr, req, kBodyAt);
    drawBody(cr, 5);
}
ASSET_DRAWER(dress_blink) {
    // Open eyes over the closed ones of the body: the blink hides this layer for a moment.
    enterPrincessSpace(cr, req, kBodyAt);
    drawOpenEyes(cr);
}
// Only the top of the head and the fringe. The long hair behind her is part of the body image.
ASSET_DRAWER(dress_hair) {
    enterPrincessSpace(cr, req, kBodyAt);
    drawHairFront(cr, 5);
}

ASSET_DRAWER(dress_wand) {
    worn(cr, req, kWand, kWandAt);
}
ASSET_DRAWER(dress_dress) {
    worn(cr, req, kDress, kDressAt);
}
ASSET_DRAWER(dress_earrings) {
    worn(cr, req, kEarrings, kEarringsAt);
}
ASSET_DRAWER(dress_crown) {
    worn(cr, req, kCrown, kCrownAt);
}

ASSET_DRAWER(dress_wand_thumb) {
    thumb(cr, req, kWand);
}
ASSET_DRAWER(dress_dress_thumb) {
    thumb(cr, req, kDress);
}
ASSET_DRAWER(dress_earrings_thumb) {
    thumb(cr, req, kEarrings);
}
ASSET_DRAWER(dress_crown_thumb) {
    thumb(cr, req, kCrown);
}

// Here req.index is a category from 1 to 4, not an item. The clamp keeps it inside the table,
// whose blank first entry is there so that categories can be used as indexes directly.
ASSET_DRAWER(dress_category) {
    static const Color base[5] = {{}, pal::purple, pal::hotPink, pal::sky, pal::orange};
    const int cat = std::clamp(req.index, 1, 4);
    Box b = canvas(req);
    roundButton(cr, b.inset(2), base[cat], 6);
    Box inner = centredBox(b.cx(), b.cy(), b.w * 0.5, b.h * 0.5);
    // A pale disc between the button and the picture, so that the item stands out from a strong
    // button colour.
    cairo_new_path(cr);
    circle(cr, b.cx(), b.cy(), b.w * 0.36);
    setColor(cr, withAlpha(pal::white, 0.85));
    cairo_fill(cr);
    // Item 1 stands for the whole category.
    drawItemIn(cr, cat, 1, inner, 3.5);
}

// ------------------------------------------------------------------------------------------------ [SCREEN]
ASSET_DRAWER(dress_bg) {
    // Painted from back to front: wall, window, curtains, valance, floor, rug and sparkles. Places
    // that must match the princess or the game go through design() or designRect(); the rest are
    // plain pixels from the top left corner.
    Box all = canvas(req);
    // A pink bedroom wall with soft stripes, a big arched window of sky behind her, and a rug.
    skyGradient(cr, all, rgb(0xffd3ea), rgb(0xf1c6ff));
    for (double x = 0; x < all.w; x += 64) {
        cairo_new_path(cr);
        cairo_rectangle(cr, x, 0, 28, all.h);
        setColor(cr, withAlpha(pal::white, 0.18));
        cairo_fill(cr);
    }
    // The seed comes from the file name, so the scatter belongs to this image and not to the time
    // of the run. The sparkles at the end draw from the same generator, so changing the number of
    // hearts moves them too.
    Rng rng(seedOf(req.file));
    for (int i = 0; i < 26; ++i) {
        // The lowest 260 pixels are left out, which keeps the hearts above the floor.
        double x = rng.uniform(10, all.w - 10), y = rng.uniform(20, all.h - 260);
        cairo_new_path(cr);
        heart(cr, x, y, 22, 19);
        setColor(cr, withAlpha(pal::white, 0.35));
        cairo_fill(cr);
    }
    // Arched window.
    auto [wx, wy] = design(req, 384, 640);
    Box win = centredBox(wx, wy, 360, 520);
    auto windowArch = [&](cairo_t* c) { arch(c, win); };
    softShadow(cr, windowArch, 0, 10, 18);
    cairo_new_path(cr);
    windowArch(cr);
    cairo_save(cr);
    // From here to the restore, the sky, clouds, sparkles and hill are cut to the arch, so they
    // may run past its edge freely.
    cairo_clip_preserve(cr);
    skyGradient(cr, win, rgb(0x8fd8ff), rgb(0xe2f6ff));
    fluffyCloud(cr, {win.x + 30, win.y + 230, 150, 60});
    fluffyCloud(cr, {win.x + 190, win.y + 150, 130, 52});
    sparkle(cr, win.x + 90, win.y + 110, 30, pal::white);
    sparkle(cr, win.right() - 70, win.y + 300, 24, pal::white);
    hill(cr, win, win.bottom() - 80, 20, 1.2, rgb(0xa8e88a));
    cairo_restore(cr);
    cairo_new_path(cr);
    windowArch(cr);
    // The frame is a white stroke 18 wide with a stroke of 5 on the same line over it. It is drawn
    // after the clip is lifted, since inside it only the inner half would show.
    stroke(cr, 18, rgb(0xffffff));
    cairo_new_path(cr);
    windowArch(cr);
    stroke(cr, 5);
    cairo_new_path(cr);
    cairo_move_to(cr, win.cx(), win.y);
    cairo_line_to(cr, win.cx(), win.bottom());
    // The crossbar lies 240 below the top of the window: half the width of 360, plus 60.
    cairo_move_to(cr, win.x, win.y + win.w / 2 + 60);
    cairo_line_to(cr, win.right(), win.y + win.w / 2 + 60);
    stroke(cr, 10, withAlpha(pal::white, 0.95));
    cairo_new_path(cr);
    // Curtains at the top corners.
    for (int side = 0; side < 2; ++side) {
        // x0 is the outer edge of the canvas and dir points inwards, so one set of offsets draws
        // both curtains as mirror images.
        double x0 = side == 0 ? 0 : all.w;
        double dir = side == 0 ? 1 : -1;
        candyShape(cr,
                   [&](cairo_t* c) {
                       // The curtain starts 10 above the canvas, which keeps its upper outline out
                       // of the picture. It narrows towards the yellow tie at 420 and flares a
                       // little below it.
                       cairo_move_to(c, x0, -10);
                       cairo_line_to(c, x0 + dir * 250, -10);
                       cairo_curve_to(c, x0 + dir * 170, 150, x0 + dir * 90, 300, x0 + dir * 120, 470);
                       cairo_curve_to(c, x0 + dir * 60, 480, x0 + dir * 20, 470, x0, 460);
                       cairo_close_path(c);
                   },
                   {side == 0 ? 0 : all.w - 250, -10, 250, 490}, pal::hotPink, {5, true, 0, 0.3});
        candyShape(cr, [&](cairo_t* c) { ellipse(c, x0 + dir * 100, 420, 30, 16); },
                   centredBox(x0 + dir * 100, 420, 60, 32), pal::yellow, {4, true, 0, 0.2});
    }
    // Drawn after the curtains so that it covers their tops. It sticks out 10 beyond the canvas at
    // the top and at both sides to hide its own outline there.
    Box valance{-10, -10, all.w + 20, 70};
    candyShape(cr,
               [&](cairo_t* c) {
                   cairo_move_to(c, valance.x, valance.y);
                   cairo_line_to(c, valance.right(), valance.y);
                   cairo_line_to(c, valance.right(), valance.bottom() - 20);
                   // Scallops 64 wide, laid from right to left. The last may end beyond the left
                   // edge, which does no harm as that part is off the canvas.
                   for (double x = valance.right(); x > valance.x; x -= 64)
                       cairo_curve_to(c, x - 10, valance.bottom() + 10, x - 54, valance.bottom() + 10, x - 64,
                                      valance.bottom() - 20);
                   cairo_close_path(c);
               },
               valance, pal::purple, {5, true, 0, 0.25});
    // Floor and a round rug under her feet.
    Box floor = designRect(req, 0, 0, 768, 250);
    cairo_new_path(cr);
    cairo_rectangle(cr, floor.x, floor.y, floor.w, floor.h);
    fillVertical(cr, floor.y, floor.bottom(), rgb(0xffb5d5), rgb(0xff8fc0));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, floor.y);
    cairo_line_to(cr, all.w, floor.y);
    stroke(cr, 5);
    cairo_new_path(cr);
    // The rug's centre is 10 below the middle of her shoes at design y 128, so she stands on it.
    // It is given in design points for that reason.
    auto [rx, ry] = design(req, 384, 118);
    candyShape(cr, [&](cairo_t* c) { ellipse(c, rx, ry, 240, 56); }, centredBox(rx, ry, 480, 112),
               rgb(0xfff0a8), {5, false, 0, 0.2});
    cairo_new_path(cr);
    ellipse(cr, rx, ry, 205, 40);
    cairo_set_line_width(cr, 4);
    // A dashed ring, 12 on and 10 off, as stitching inside the edge of the rug.
    cairo_set_dash(cr, (const double[]){12, 10}, 2, 0);
    setColor(cr, withAlpha(pal::orange, 0.7));
    cairo_stroke(cr);
    // The dash pattern belongs to the context and not to the path, so it is switched off before
    // anything else is stroked.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int i = 0; i < 10; ++i)
        sparkle(cr, rng.uniform(150, 620), rng.uniform(300, 700), rng.uniform(12, 22),
                withAlpha(pal::white, 0.8));
}

ASSET_DRAWER(dress_panel) {
    // The inset leaves room on the canvas for the outline and the shadow.
    Box b = canvas(req).inset(6);
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, b.inset(4), 44); }, 0, 6, 12);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, 44); }, b, pal::purple, {6, false, 0, 0.25});
    Box inner = b.inset(12);
    cairo_new_path(cr);
    roundedRect(cr, inner, 34);
    fillVertical(cr, inner.y, inner.bottom(), rgb(0xfff4fb), rgb(0xf6dcff));
    stroke(cr, 4);
    cairo_new_path(cr);
    polkaDots(cr, inner, 28, 4, withAlpha(pal::lilac, 0.5));
    // The five seats of the items (slots at design y 712.9 .. 301.1; the panel's top is at 906.8).
    const double slotY[5] = {712.946, 612.756, 517.793, 413.034, 301.099};
    // The panel's centre is at design x 687.465, so its left edge is half a width to the left of
    // that. The seats end up 1.659 to the right of the canvas middle.
    const double cx = 689.124 - (687.465 - req.width / 2.0);
    for (double y : slotY) {
        // The panel's top edge in design points, less the slot's height, gives pixels from the
        // top. With a canvas 800 high the top is at 906.808, and the first seat lies at about
        // 193.9.
        double py = 506.808 + req.height / 2.0 - y;
        cairo_new_path(cr);
        circle(cr, cx, py, 47);
        setColor(cr, withAlpha(pal::purple, 0.18));
        cairo_fill(cr);
    }
}

ASSET_DRAWER(dress_panel_arrow) {
    Box b = canvas(req).inset(2);
    // A corner radius of half the height makes the ends fully round.
    pillButton(cr, b, pal::hotPink, b.h / 2, 5);
    icon(cr, Icon::ArrowUp, b.cx(), b.cy(), b.h * 0.7, pal::white, 3.5);
}

ASSET_DRAWER(dress_video_badge) {
    Box b = canvas(req).inset(1.5);
    pillButton(cr, b, pal::red, b.h * 0.35, 3);
    cairo_new_path(cr);
    // The triangle reaches 6 to the left and 9 to the right, because its weight lies near the flat
    // side; set evenly, it would look pushed to the left.
    polygon(cr, {{b.cx() - 6, b.cy() - 8}, {b.cx() + 9, b.cy()}, {b.cx() - 6, b.cy() + 8}});
    setColor(cr, pal::white);
    // The path is kept so that the next line can draw the edge of the same triangle.
    cairo_fill_preserve(cr);
    stroke(cr, 1.5);
    cairo_new_path(cr);
}

ASSET_DRAWER(dress_unlock_card) {
    // The close button sits on the upper right corner (card pixel (434, 52)), the watch button on
    // the lower band (pixel (230, 342)).
    Box b = canvas(req).inset(8);
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, b.inset(4), 44); }, 0, 8, 16);
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, b, 44); }, b, pal::hotPink, {7, false, 0, 0.25});
    Box inner = b.inset(16);
    cairo_new_path(cr);
    roundedRect(cr, inner, 32);
    fillVertical(cr, inner.y, inner.bottom(), rgb(0xfffaf0), rgb(0xffe6f3));
    stroke(cr, 4.5);
    cairo_new_path(cr);
    // 60 pixels are left free on both sides, which keeps the title centred and away from the
    // corner with the close button.
    textFit(cr, "Unlock!", {inner.x + 60, inner.y + 12, inner.w - 120, 62}, {54, pal::hotPink, 5});
    // Three treasures waiting behind a padlock.
    const double y = inner.y + 150;
    // The three boxes have their centres 120 apart and are at most 100 wide, so the treasures do
    // not touch. The numbers are ordinary item numbers, so these pictures change along with the
    // items.
    drawItemIn(cr, kCrown, 10, centredBox(inner.cx() - 120, y, 90, 80), 3.5);
    drawItemIn(cr, kDress, 7, centredBox(inner.cx(), y - 6, 100, 110), 3.5);
    drawItemIn(cr, kWand, 7, centredBox(inner.cx() + 120, y, 80, 100), 3.5);
    // The lock comes after the treasures and overlaps the lower part of the gown in the middle.
    Box lockBody = centredBox(inner.cx(), y + 70, 58, 46);
    cairo_new_path(cr);
    // From pi to 2 pi is the upper half of the circle, as v grows downward. The dark stroke of 16
    // under the grey one of 8 leaves an edge of 4 on each side.
    cairo_arc(cr, lockBody.cx(), lockBody.y, 17, kPi, 2 * kPi);
    stroke(cr, 16, pal::outline);
    cairo_new_path(cr);
    cairo_arc(cr, lockBody.cx(), lockBody.y, 17, kPi, 2 * kPi);
    stroke(cr, 8, pal::grey);
    cairo_new_path(cr);
    // The body is drawn after the shackle and hides its two open ends.
    candyShape(cr, [&](cairo_t* c) { roundedRect(c, lockBody, 10); }, lockBody, pal::yellow,
               {4.5, true, 0, 0.25});
    candyShape(cr, [&](cairo_t* c) { heart(c, lockBody.cx(), lockBody.cy(), 18, 16); }, lockBody,
               pal::hotPink, {2.5, false, 0, 0.1});
    sparkle(cr, inner.x + 40, inner.y + 110, 26, pal::yellow);
    sparkle(cr, inner.right() - 36, inner.y + 210, 22, pal::yellow);
}

ASSET_DRAWER(dress_watch) {
    Box b = canvas(req).inset(3);
    pillButton(cr, b, pal::green, b.h / 2, 6);
    // Everything here is measured in button heights. The disc spans 0.24 to 0.86 of a height from
    // the left, the word starts at 0.95, and 0.2 is left free at the right end.
    Box play = centredBox(b.x + b.h * 0.55, b.cy(), b.h * 0.62, b.h * 0.62);
    roundButton(cr, play, pal::red, 4);
    cairo_new_path(cr);
    polygon(cr,
            {{play.cx() - 7, play.cy() - 11}, {play.cx() + 12, play.cy()}, {play.cx() - 7, play.cy() + 11}});
    setColor(cr, pal::white);
    cairo_fill(cr);
    textFit(cr, "Watch", {b.x + b.h * 0.95, b.y + 8, b.w - b.h * 1.15, b.h - 16}, {44, pal::white, 5});
}
