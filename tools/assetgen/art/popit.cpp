// Art of the two pop-it games: the shared background and tap ring, the letter and number boards of the
// alphabet pop-it with their bubbles and labels, and the rainbow board of the colour pop-it. Every board
// is drawn around the bubbles' own slot table, one rainbow colour per row, so a bubble always matches
// the stripe under it.
//
// Sections:
//   [ROWS]       the slot tables as surface points, grouped into rows, and the rainbow
//   [BOARDS]     background, the boards (a rounded hull round every bubble, striped by row)
//   [BUBBLES]    raised and pressed-in bubbles, letter and number labels, the tap ring
#include "../image_registry.h"
#include "PopItSlots.h"
#include "kit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace art;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ------------------------------------------------------------------------------------------------ [ROWS]
enum class Board { Letters, Numbers, Colours };

std::vector<popit::Slot> slotsOf(Board board) {
    std::vector<popit::Slot> slots;
    if (board == Board::Colours) {
        for (const popit::Slot& s : popit::kColourSlots)
            slots.push_back(s);
        return slots;
    }
    const int b = board == Board::Letters ? 1 : 2;
    for (int n = 1; n <= popit::boardCount(b); ++n)
        slots.push_back(popit::boardSlot(b, n));
    return slots;
}

// The distinct row heights of a board, top first.
std::vector<float> rowsOf(Board board) {
    std::vector<float> rows;
    for (const popit::Slot& s : slotsOf(board))
        if (std::find(rows.begin(), rows.end(), s.y) == rows.end()) rows.push_back(s.y);
    std::sort(rows.begin(), rows.end(), [](float a, float b) { return a > b; });
    return rows;
}

const Color kRainbow[] = {pal::hotPink, pal::red,  pal::orange, pal::yellow,
                          pal::green,   pal::blue, pal::purple};

// Letters and numbers start at red; the colour board's lone leaf bubble on top is pink.
Color rowColour(Board board, int row) {
    const int first = board == Board::Colours ? 0 : 1;
    const int n = int(std::size(kRainbow));
    return kRainbow[std::clamp(first + row, 0, n - 1)];
}

Color bubbleColour(Board board, int n) {
    const std::vector<popit::Slot> slots = slotsOf(board);
    const std::vector<float> rows = rowsOf(board);
    if (n < 1 || n > int(slots.size())) return pal::pink;
    const float y = slots[size_t(n - 1)].y;
    return rowColour(board, int(std::find(rows.begin(), rows.end(), y) - rows.begin()));
}

// Convex hull (monotone chain) of the points, counter-clockwise on screen.
std::vector<Pt> hull(std::vector<Pt> pts) {
    std::sort(pts.begin(), pts.end());
    auto cross = [](Pt o, Pt a, Pt b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<Pt> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0)
            --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0)
            --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// The board's outline: the hull of a circle of `pad` round every bubble, so no bubble is ever cut.
// Mirrored about the screen's middle, so a lopsided layout still gets a balanced toy.
std::vector<Pt> boardOutline(const ImageRequest& req, Board board, double pad) {
    std::vector<Pt> pts;
    for (const popit::Slot& s : slotsOf(board))
        for (float x : {s.x, 768 - s.x}) {
            auto [px, py] = design(req, x, s.y);
            for (int i = 0; i < 36; ++i)
                pts.push_back({px + pad * std::cos(i * kPi / 18), py + pad * std::sin(i * kPi / 18)});
        }
    return hull(pts);
}

// ---------------------------------------------------------------------------------------------- [BOARDS]
void drawBoard(cairo_t* cr, const ImageRequest& req, Board board, double pad) {
    const std::vector<Pt> outline = boardOutline(req, board, pad);
    const std::vector<float> rows = rowsOf(board);
    double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
    for (auto [x, y] : outline)
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
        right = std::max(right, x);
    const Box bounds{left, top, right - left, bottom - top};
    auto path = [&](cairo_t* c) { polygon(c, outline); };

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    softShadow(cr, path, 0, 14, 24);
    // One stripe per row, the seams half-way between neighbouring rows.
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    for (size_t r = 0; r < rows.size(); ++r) {
        double from = r == 0 ? top - 10 : design(req, 0, (rows[r - 1] + rows[r]) / 2).second;
        double to = r + 1 == rows.size() ? bottom + 10 : design(req, 0, (rows[r] + rows[r + 1]) / 2).second;
        const Color c = rowColour(board, int(r));
        cairo_new_path(cr);
        cairo_rectangle(cr, left - 10, from, bounds.w + 20, to - from);
        fillVertical(cr, from, to, lighten(c, 0.18), shade(c, 0.12));
    }
    // Soft seats where the bubbles press in.
    for (const popit::Slot& s : slotsOf(board)) {
        auto [x, y] = design(req, s.x, s.y);
        cairo_new_path(cr);
        circle(cr, x, y + 4, 60);
        fillFlat(cr, withAlpha(pal::outline, 0.12));
    }
    cairo_new_path(cr);
    path(cr);
    stroke(cr, 22, withAlpha(pal::white, 0.22)); // an inner rim, the outer half clipped away
    cairo_restore(cr);
    cairo_new_path(cr);
    path(cr);
    stroke(cr, 9);
    cairo_new_path(cr);
}

ASSET_DRAWER(popit_bg) {
    Box all = canvas(req);
    skyGradient(cr, all, rgb(0xcfe9ff), rgb(0xffd6ec));
    auto [sx, sy] = design(req, 384, 520);
    sunburst(cr, sx, sy, 700, 22, withAlpha(pal::white, 0.25));
    polkaDots(cr, all, 64, 7, withAlpha(pal::white, 0.35));
    Rng rng(seedOf(req.file));
    bokeh(cr, all, rng, 24, withAlpha(pal::white, 0.35), 8, 30);
    for (int i = 0; i < 14; ++i) {
        double x = rng.uniform(20, all.w - 20), y = rng.uniform(20, all.h - 20);
        sparkle(cr, x, y, rng.uniform(14, 28), withAlpha(pal::white, 0.8));
    }
}

// Board 1 holds the letters, board 2 the numbers.
ASSET_DRAWER(popit_board) {
    drawBoard(cr, req, req.index == 2 ? Board::Numbers : Board::Letters, 80);
}

ASSET_DRAWER(colorpop_board) {
    drawBoard(cr, req, Board::Colours, 80);
    // The lone bubble on top sits on a leaf, like the stalk of a fruit.
    auto [x, y] = design(req, popit::kColourSlots[0].x, popit::kColourSlots[0].y);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, x + side * 72, y + 18);
        cairo_rotate(cr, side * 0.5);
        candyShape(cr, [](cairo_t* c) { ellipse(c, 0, 0, 34, 16); }, centredBox(0, 0, 68, 32), pal::green,
                   {5, true, 0, 0.2});
        cairo_restore(cr);
    }
}

// --------------------------------------------------------------------------------------------- [BUBBLES]
// A silicone bubble filling the box: a rim ring round a dome that is raised (lit from the top left) or
// pressed in (shadowed at the top, lit at the bottom).
void bubble(cairo_t* cr, const ImageRequest& req, Color base, bool pressed) {
    Box b = canvas(req);
    const double cx = b.cx(), cy = b.cy(), r = std::min(b.w, b.h) / 2 - 3, dome = r * 0.78;
    candyShape(cr, [&](cairo_t* c) { circle(c, cx, cy, r); }, centredBox(cx, cy, 2 * r, 2 * r), base,
               {4.5, false, 0, 0.3});
    cairo_new_path(cr);
    circle(cr, cx, cy, dome);
    if (pressed) {
        fillRadial(cr, cx, cy + dome * 0.45, dome * 1.3, lighten(base, 0.35), shade(base, 0.3));
        stroke(cr, 3, withAlpha(shade(base, 0.6), 0.7));
        // The shadow the rim throws into the hollow.
        cairo_save(cr);
        cairo_new_path(cr);
        circle(cr, cx, cy, dome);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy - dome * 0.15, dome, kPi * 1.05, kPi * 1.95);
        cairo_set_line_width(cr, dome * 0.22);
        setColor(cr, withAlpha(pal::outline, 0.25));
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        ellipse(cr, cx + dome * 0.3, cy + dome * 0.55, dome * 0.28, dome * 0.1);
        fillFlat(cr, withAlpha(pal::white, 0.55));
    } else {
        fillRadial(cr, cx - dome * 0.35, cy - dome * 0.4, dome * 1.5, lighten(base, 0.55), shade(base, 0.18));
        stroke(cr, 3, withAlpha(shade(base, 0.5), 0.6));
        cairo_new_path(cr);
        ellipse(cr, cx - dome * 0.32, cy - dome * 0.42, dome * 0.34, dome * 0.2);
        fillFlat(cr, withAlpha(pal::white, 0.75));
        cairo_new_path(cr);
        circle(cr, cx + dome * 0.38, cy - dome * 0.12, dome * 0.08);
        fillFlat(cr, withAlpha(pal::white, 0.6));
    }
    cairo_new_path(cr);
}

// The label's glyph: bold ink thickened by its own outline inside a rim. Two digits get thinner strokes
// so the pair stays two glyphs.
void glyph(cairo_t* cr, Box b, const std::string& s, Color rim, Color ink) {
    const double rimWidth = s.size() > 1 ? 9.0 : 12.0, bold = s.size() > 1 ? 3.0 : 5.0;
    const double natural = textWidth(cr, s, 78);
    const double size =
        std::min(natural > 0 ? 78 * std::min(1.0, (b.w - rimWidth) / natural) : 78, b.h * 1.1);
    text(cr, s, b.cx(), b.cy(), {size, rim, rimWidth, rim, false});
    text(cr, s, b.cx(), b.cy(), {size, ink, bold, ink, false});
}

// The label images are 100 x 100 (assets/popit.cat), drawn with a 6-pixel margin.
constexpr double kLabelSize = 100;
Box labelBox() {
    return Box{0, 0, kLabelSize, kLabelSize}.inset(6);
}

std::string labelText(Board board, int n) {
    if (board == Board::Numbers) return std::to_string(std::clamp(n, 1, popit::kNumberCount));
    return std::string(1, char('A' + std::clamp(n, 1, popit::kLetterCount) - 1));
}

// A raised bubble carries its own letter, moulded into the dome: a light rim round a deep tone of the
// bubble's colour, exactly under the label the game lays over it at popit::kRestingLabelOpacity. Label
// and mould then add up to one crisp, faint letter; pressed, the bubble is plain and the label shows
// at full strength.
void raisedWithLabel(cairo_t* cr, const ImageRequest& req, Board board) {
    const Color base = bubbleColour(board, req.index);
    bubble(cr, req, base, false);
    const double scale = board == Board::Numbers ? popit::kNumberBubbleScale : 1.0;
    cairo_save(cr);
    cairo_translate(cr, req.width / 2.0, req.height / 2.0);
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_translate(cr, -kLabelSize / 2, -kLabelSize / 2);
    glyph(cr, labelBox(), labelText(board, req.index), lighten(base, 0.7), shade(base, 0.5));
    cairo_restore(cr);
    cairo_new_path(cr);
}

ASSET_DRAWER(popit_letter_up) {
    raisedWithLabel(cr, req, Board::Letters);
}
ASSET_DRAWER(popit_letter_down) {
    bubble(cr, req, bubbleColour(Board::Letters, req.index), true);
}
ASSET_DRAWER(popit_number_up) {
    raisedWithLabel(cr, req, Board::Numbers);
}
ASSET_DRAWER(popit_number_down) {
    bubble(cr, req, bubbleColour(Board::Numbers, req.index), true);
}
ASSET_DRAWER(colorpop_up) {
    bubble(cr, req, bubbleColour(Board::Colours, req.index), false);
}
ASSET_DRAWER(colorpop_down) {
    bubble(cr, req, bubbleColour(Board::Colours, req.index), true);
}

// Dark ink with a white rim, at full strength once the bubble is popped.
ASSET_DRAWER(popit_letter_label) {
    glyph(cr, labelBox(), labelText(Board::Letters, req.index), pal::white, pal::outline);
}
ASSET_DRAWER(popit_number_label) {
    glyph(cr, labelBox(), labelText(Board::Numbers, req.index), pal::white, pal::outline);
}

// The tap ring: a burst of white and yellow that widens and fades over four frames.
ASSET_DRAWER(popit_tap) {
    Box b = canvas(req);
    const double t = std::clamp(req.index, 1, 4) / 4.0, cx = b.cx(), cy = b.cy();
    const double maxR = std::min(b.w, b.h) / 2 - 4, r = maxR * (0.35 + 0.6 * t),
                 fade = 1.0 - 0.7 * (t - 0.25);
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    stroke(cr, 10 * (1.1 - t), withAlpha(pal::white, 0.9 * fade));
    cairo_new_path(cr);
    circle(cr, cx, cy, r * 0.8);
    stroke(cr, 4, withAlpha(pal::yellow, 0.8 * fade));
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4 + t * 0.4, d = r * 1.0;
        sparkle(cr, cx + d * std::cos(a), cy + d * std::sin(a), 22 * (1.15 - t * 0.5),
                withAlpha(i % 2 ? pal::yellow : pal::white, fade));
    }
}

} // namespace
