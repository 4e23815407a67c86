// The drawing kit every art drawer uses, so all screens share one look: candy colours, soft gradients,
// thick rounded dark-purple outlines, glossy highlights and cute faces.
//
// Sections:
//   [COLOURS]    Color, palette, mixing
//   [GEOMETRY]   Box, design-space helpers, deterministic random numbers
//   [PATHS]      rounded rects, circles, stars, hearts, clouds, polygons (they only build paths)
//   [PAINT]      gradient fills, outlines, gloss, blurred drop shadows, the one-call candy shape
//   [BUTTONS]    glossy round and rounded-rect buttons, icons drawn on them
//   [TEXT]       bundled font, outlined centred text, fitting text into a box
//   [FACES]      eyes, eyelids (for blink overlays), mouths, blush; animal heads; the princess; a boy
//   [SCENERY]    skies, sunbursts, bokeh, polka dots, hills, grass, flowers, clouds
//   [PHONE]      the pink toy phone body shared by the phone screens
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ImageRequest;

namespace art {

// ----------------------------------------------------------------------------------------------- [COLOURS]
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

Color rgb(std::uint32_t hex, double alpha = 1.0);
Color mix(Color a, Color b, double t);
Color lighten(Color c, double t); // towards white
Color darken(Color c, double t);  // towards black
// Candy shading: darker, richer and warmer (yellows turn orange, not olive) as t grows.
Color shade(Color c, double t);
Color withAlpha(Color c, double a);
void setColor(cairo_t* cr, Color c);

namespace pal {
inline const Color outline = rgb(0x4a1d63); // the dark purple of every outline
inline const Color pink = rgb(0xff86c0);
inline const Color hotPink = rgb(0xff4fa3);
inline const Color rose = rgb(0xffc2dd);
inline const Color purple = rgb(0xa46bff);
inline const Color lilac = rgb(0xd8bcff);
inline const Color yellow = rgb(0xffd84a);
inline const Color orange = rgb(0xff9f40);
inline const Color red = rgb(0xff5a64);
inline const Color green = rgb(0x5fd35a);
inline const Color mint = rgb(0x72e6c6);
inline const Color sky = rgb(0x86d6ff);
inline const Color blue = rgb(0x4f9dff);
inline const Color cream = rgb(0xfff4dc);
inline const Color white = rgb(0xffffff);
inline const Color skin = rgb(0xffdcc4);
inline const Color brown = rgb(0xb7773f);
inline const Color grey = rgb(0xb9b4c9);
inline const Color black = rgb(0x000000);
// Rotating candy colours for numbered families (level cards, bubbles, keys).
Color candy(int i);
} // namespace pal

// ---------------------------------------------------------------------------------------------- [GEOMETRY]
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    Box insetXY(double dx, double dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
};
using Pt = std::pair<double, double>;

Box canvas(const ImageRequest& req);
Box centredBox(double cx, double cy, double w, double h);
// Full-screen canvases: design point (x, y), y up, to surface pixels, y down.
Pt design(const ImageRequest& req, double x, double y);
// A design-space rectangle given by its left, bottom, right and top edges, as a surface box.
Box designRect(const ImageRequest& req, double left, double bottom, double right, double top);

// Same seed, same sequence, on every machine: the asset build must be reproducible.
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next();
    double uniform(double lo, double hi);
    int range(int lo, int hi); // inclusive
  private:
    std::uint32_t state_;
};
std::uint32_t seedOf(const std::string& text, int salt = 0);

// ------------------------------------------------------------------------------------------------- [PATHS]
using PathFn = std::function<void(cairo_t*)>;

void roundedRect(cairo_t* cr, Box b, double radius);
void circle(cairo_t* cr, double cx, double cy, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// Star with `points` tips; `rotation` 0 puts one tip straight up. Rounded tips come from round joins.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5, double rotation = 0);
// Heart filling a w x h box centred at (cx, cy), point down.
void heart(cairo_t* cr, double cx, double cy, double w, double h);
// Fluffy cloud filling the box (flat-ish bottom, bumps on top).
void cloud(cairo_t* cr, Box b);
// A round-topped arch filling the box, like a door or a window: straight sides under a half circle.
void arch(cairo_t* cr, Box b);
void polygon(cairo_t* cr, const std::vector<Pt>& pts, bool close = true);
// Smooth closed curve through the points (Catmull-Rom turned into Bezier segments).
void smoothClosed(cairo_t* cr, const std::vector<Pt>& pts);

// ------------------------------------------------------------------------------------------------- [PAINT]
// These fill or stroke the current path and keep it, so fill, gloss and outline can follow each other.
void fillFlat(cairo_t* cr, Color c);
void fillVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom);
void fillRadial(cairo_t* cr, double cx, double cy, double r, Color inner, Color outer);
void stroke(cairo_t* cr, double width, Color c = pal::outline);
// White shine over the top part of the box, clipped to the current path.
void gloss(cairo_t* cr, Box b, double strength = 0.55);
// Soft blurred shadow of the shape `path` draws, offset by (dx, dy).
void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur,
                Color c = withAlpha(pal::outline, 0.35));

struct CandyStyle {
    double outline = 5;  // outline width; 0 for none
    bool gloss = true;   // white shine on the upper part
    double shadow = 0;   // blur radius of a drop shadow below; 0 for none
    double shade = 0.22; // how much darker the bottom of the gradient is
    Color line = pal::outline;
    bool under = false; // outline drawn beneath the fill, so overlapping sub-paths merge into one shape
};
// The one look of the game: (shadow,) top-lit gradient of `base`, gloss, outline.
void candyShape(cairo_t* cr, const PathFn& path, Box bounds, Color base, const CandyStyle& style = {});

// A bending limb: round-capped segments through the joints (shoulder, elbow, wrist...), segment i
// `radii[i]` thick, under one outline, with a light top edge and a shaded underside for roundness.
void limb(cairo_t* cr, const std::vector<Pt>& joints, const std::vector<double>& radii, Color base,
          double outline = 4.5);

// ----------------------------------------------------------------------------------------------- [BUTTONS]
enum class Icon {
    Play,
    ArrowRight,
    ArrowLeft,
    ArrowUp,
    ArrowDown,
    Menu,
    Grid,
    Close,
    Tick,
    Handset,
    HandsetDown,
    Person,
    Star,
    Heart,
    Refresh,
    Video,
    Home,
    Question,
};
// Round button filling the box (the outline stays inside it, so the box is the hit area).
void roundButton(cairo_t* cr, Box b, Color base, double outline = 5);
void pillButton(cairo_t* cr, Box b, Color base, double radius, double outline = 5);
// White (or `fill`) icon with an outline, fitting a size x size square centred at (cx, cy).
void icon(cairo_t* cr, Icon kind, double cx, double cy, double size, Color fill = pal::white,
          double outline = 4);

// -------------------------------------------------------------------------------------------------- [TEXT]
struct TextStyle {
    double size = 40;
    Color fill = pal::white;
    double outline = 0; // outline width drawn under the fill
    Color line = pal::outline;
    bool shadow = false;
};
double textWidth(cairo_t* cr, const std::string& s, double size);
// Text centred on (cx, cy) by its ink box.
void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& style);
// Largest size up to style.size at which the text fits the box, then drawn centred in it.
void textFit(cairo_t* cr, const std::string& s, Box b, TextStyle style);

// ------------------------------------------------------------------------------------------------- [FACES]
enum class Mouth { Smile, Grin, Open, Oh, Kiss, Cat };
struct FaceStyle {
    bool eyesClosed = false;
    Mouth mouth = Mouth::Smile;
    bool blush = true;
    Color eye = pal::outline;
    Color skin = pal::skin; // lid colour when the eyes are closed
    bool happyEyes = false; // laughing eyes (upward arcs) instead of open ones
};
// Eyes, mouth and blush for a face `size` wide centred at (cx, cy).
void face(cairo_t* cr, double cx, double cy, double size, const FaceStyle& style = {});
// Only the eyes of face(); closed eyes are lids in `skin` with lashes, so a blink overlay can cover
// the open eyes drawn at the same place.
void eyes(cairo_t* cr, double cx, double cy, double size, bool closed, Color skin, Color eye = pal::outline);

enum class Animal {
    Cat,
    Dog,
    Bunny,
    Bear,
    Panda,
    Pig,
    Frog,
    Duck,
    Monkey,
    Lion,
    Mouse,
    Cow,
    Sheep,
    Elephant
};
// Cute round animal head about `size` across centred at (cx, cy).
void animalHead(cairo_t* cr, Animal kind, double cx, double cy, double size, bool eyesClosed = false);
Color animalColor(Animal kind);

struct PrincessStyle {
    Color dress = pal::pink;
    Color hair = rgb(0xffc94a);
    bool crown = true;
    bool wave = true; // right arm raised
    bool eyesClosed = false;
    double skirtFlare = 1.0; // the bell skirt's width at the hem, 1 = the full bell
};
// Princess standing in a 300 x 440 box whose top-left is (x, y), scaled by `scale`.
void princess(cairo_t* cr, double x, double y, double scale, const PrincessStyle& style = {});
// Head of a smiling boy (cap and all) about `size` across.
void boyHead(cairo_t* cr, double cx, double cy, double size);
// Head of a smiling girl (pigtails) about `size` across.
void girlHead(cairo_t* cr, double cx, double cy, double size);

// ---------------------------------------------------------------------------------------------- [SCENERY]
void skyGradient(cairo_t* cr, Box b, Color top, Color bottom);
void sunburst(cairo_t* cr, double cx, double cy, double radius, int rays, Color c);
void bokeh(cairo_t* cr, Box b, Rng& rng, int count, Color c, double rmin, double rmax);
void polkaDots(cairo_t* cr, Box b, double spacing, double r, Color c);
void sparkle(cairo_t* cr, double cx, double cy, double size, Color c = pal::white); // four-point twinkle
void hill(cairo_t* cr, Box b, double top, double amp, double phase, Color c);
void flower(cairo_t* cr, double cx, double cy, double size, Color petals, Color middle = pal::yellow);
void fluffyCloud(cairo_t* cr, Box b, Color c = pal::white);

// ------------------------------------------------------------------------------------------------- [PHONE]
// Pink toy phone: rounded body `body` with a screen inset `screen`; the screen is filled with `screenFill`
// unless `clearScreen` (the screen is then left transparent for an overlay).
struct PhoneStyle {
    Color shell = pal::pink;
    Color trim = pal::purple;
    Color screenFill = pal::cream;
    bool clearScreen = false;
    bool homeButton = true;
};
void toyPhone(cairo_t* cr, Box body, Box screen, const PhoneStyle& style = {});

} // namespace art
