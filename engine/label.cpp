// Labels: text set with cairo in FreeType faces.
//
// [SECTION] Fonts: each file's face loaded once, a cut-off or missing font falls back (loadFace, faceFor)
// [SECTION] Text and effects: string, colour, shadow, bold, italics, box and alignment
// [SECTION] Layout: lines and the label's size, odd bytes shown as nothing (relayout)
// [SECTION] Drawing: the text rendered once into a texture, then drawn like an image (renderImage, draw)
// [SECTION] Tree dump (describe)
#include "engine/label.h"

#include "engine/log.h"
#include "engine/renderer.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

// [SECTION] Fonts

namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// FreeType opens a cut-off font file but leaves out the tables that run past its end; without its
// outlines (or its character map) such a font draws nothing at all.
bool hasOutlines(FT_Face face) {
    bool outlines = false, charMap = false;
    FT_ULong tag = 0, length = 0;
    for (FT_UInt i = 0; FT_Sfnt_Table_Info(face, i, &tag, &length) == 0; ++i) {
        outlines = outlines || tag == TTAG_glyf || tag == TTAG_CFF || tag == TTAG_CFF2;
        charMap = charMap || tag == TTAG_cmap;
    }
    return outlines && charMap;
}

cairo_font_face_t* loadFace(const std::string& path) {
    static FT_Library library = nullptr;
    static std::map<std::string, cairo_font_face_t*> faces; // kept for the process: labels share them
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return faces[path] = nullptr;
    if (!hasOutlines(face)) {
        FT_Done_Face(face);
        return faces[path] = nullptr;
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cf);
        FT_Done_Face(face);
        return faces[path] = nullptr;
    }
    return faces[path] = cf;
}

cairo_font_face_t* faceFor(const std::string& file) {
    if (cairo_font_face_t* f = loadFace(TextureCache::instance().fullPath(file))) return f;
    warnf("label: cannot load font \"%s\"; using %s", file.c_str(), kFallbackFont);
    if (cairo_font_face_t* f = loadFace(kFallbackFont)) return f;
    warnf("label: cannot load %s either; using cairo's own sans font", kFallbackFont);
    static cairo_font_face_t* toy =
        cairo_toy_font_face_create("sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    return toy;
}

// The slant of synthetic italics, as a share of the font size.
constexpr double kSlant = 0.2;
// The stroke width of synthetic bold, as a share of the font size.
constexpr double kBoldStroke = 0.05;

void setFont(cairo_t* cr, cairo_font_face_t* face, double size, bool italics) {
    cairo_set_font_face(cr, face);
    cairo_matrix_t m;
    cairo_matrix_init(&m, size, 0, italics ? -kSlant * size : 0, size, 0, 0);
    cairo_set_font_matrix(cr, &m);
}

// One scratch context for measuring text.
cairo_t* measureContext() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        size_t n = c < 0x80             ? 0
                   : (c & 0xE0) == 0xC0 ? 1
                   : (c & 0xF0) == 0xE0 ? 2
                   : (c & 0xF8) == 0xF0 ? 3
                                        : 9;
        if (n == 9 || i + n >= s.size() + (n == 0)) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

} // namespace

// [SECTION] Text and effects

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* l = createWith<Label>();
    if (!l) return nullptr;
    l->fontFile_ = fontFile;
    l->face_ = faceFor(fontFile);
    l->fontSize_ = fontSize > 0 ? fontSize : 12;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->text_ = text;
    l->relayout();
    return l;
}

bool Label::init() {
    setAnchorPoint({0.5f, 0.5f});
    return Node::init();
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTextColor(Color4B c) {
    if (c == textColor_) return;
    textColor_ = c;
    image_ = nullptr;
}

void Label::enableShadow(Color4B color, Size offset, int /*blurRadius: shadows are sharp*/) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    relayout();
}

void Label::enableBold() {
    bold_ = true;
    relayout();
}

void Label::enableItalics() {
    italics_ = true;
    relayout();
}

void Label::disableEffects() {
    shadow_ = bold_ = italics_ = false;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {width, height};
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    image_ = nullptr;
}

void Label::setSystemFontSize(float size) {
    fontSize_ = size > 0 ? size : fontSize_;
    relayout();
}

// [SECTION] Layout

void Label::relayout() {
    image_ = nullptr;
    lines_.clear();
    if (!face_) face_ = faceFor(fontFile_);
    // Odd bytes would make cairo refuse the whole text; show nothing rather than garbage.
    std::string text = validUtf8(text_) ? text_ : std::string();
    cairo_t* cr = measureContext();
    setFont(cr, static_cast<cairo_font_face_t*>(face_), fontSize_, italics_);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    ascent_ = float(fe.ascent);
    lineHeight_ = float(fe.ascent + fe.descent);
    auto measure = [cr](const std::string& s) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, s.c_str(), &te);
        return float(te.x_advance);
    };
    float wrap = dimensions_.width > 0 ? dimensions_.width : 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrap > 0) {
            // Greedy word wrap; a single word wider than the box stays on its own line.
            std::string line;
            size_t p = 0;
            while (p <= para.size()) {
                size_t sp = para.find(' ', p);
                std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
                std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && measure(candidate) > wrap) {
                    lines_.push_back({line, measure(line)});
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                p = sp + 1;
            }
            lines_.push_back({line, measure(line)});
        } else {
            lines_.push_back({para, measure(para)});
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    float textW = 0;
    for (auto& l : lines_)
        textW = std::max(textW, l.width);
    float textH = lineHeight_ * float(lines_.size());
    Size content{dimensions_.width > 0 ? dimensions_.width : std::ceil(textW),
                 dimensions_.height > 0 ? dimensions_.height : std::ceil(textH)};
    float reach = (italics_ ? float(kSlant) * fontSize_ : 0) + (bold_ ? float(kBoldStroke) * fontSize_ : 0);
    if (shadow_) reach += std::max(std::fabs(shadowOffset_.width), std::fabs(shadowOffset_.height));
    margin_ = int(std::ceil(reach)) + 1;
    setContentSize(content);
}

// [SECTION] Drawing

void Label::renderImage() {
    Size cs = getContentSize();
    bool empty = lines_.empty() || (lines_.size() == 1 && lines_[0].text.empty());
    if (empty || cs.width <= 0 || cs.height <= 0) return;
    int w = int(std::ceil(cs.width)) + 2 * margin_, h = int(std::ceil(cs.height)) + 2 * margin_;
    Texture* t = Texture::createBlank(w, h, "label:" + text_);
    if (!t) return;
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(t->pixels()),
                                            CAIRO_FORMAT_ARGB32, t->width(), t->height(), t->stride());
    float textH = lineHeight_ * float(lines_.size());
    float top = vAlign_ == TextVAlignment::TOP      ? 0
                : vAlign_ == TextVAlignment::CENTER ? (cs.height - textH) / 2
                                                    : cs.height - textH;
    // The text's outlines, filled (and stroked for bold) with the context's source.
    auto text = [&](cairo_t* cr) {
        setFont(cr, static_cast<cairo_font_face_t*>(face_), fontSize_, italics_);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, kBoldStroke * fontSize_);
        for (size_t i = 0; i < lines_.size(); ++i) {
            const Line& l = lines_[i];
            float x = hAlign_ == TextHAlignment::LEFT     ? 0
                      : hAlign_ == TextHAlignment::CENTER ? (cs.width - l.width) / 2
                                                          : cs.width - l.width;
            cairo_move_to(cr, margin_ + x, margin_ + top + ascent_ + lineHeight_ * float(i));
            cairo_text_path(cr, l.text.c_str());
        }
        if (bold_) {
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    };
    auto source = [](cairo_t* cr, Color4B c) {
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    };
    cairo_t* cr = cairo_create(s);
    if (shadow_) {
        // The shadow has the text's own coverage: the outlines are filled and stroked once, into a mask,
        // and the mask painted in both colours.
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* mc = cairo_create(mask);
        text(mc);
        cairo_destroy(mc);
        cairo_surface_flush(mask);
        source(cr, shadowColor_);
        // The shadow offset is in design points (y up); the image rows run down.
        cairo_mask_surface(cr, mask, shadowOffset_.width, -shadowOffset_.height);
        source(cr, textColor_);
        cairo_mask_surface(cr, mask, 0, 0);
        cairo_surface_destroy(mask);
    } else {
        source(cr, textColor_);
        text(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    image_ = t;
}

Texture* Label::renderedTexture() {
    if (!image_) renderImage();
    return image_.get();
}

void Label::draw(Renderer& r, const DrawState& state) {
    Texture* t = renderedTexture();
    if (!t) return;
    DrawState s = state;
    s.transform = state.transform * Transform{1, 0, 0, 1, float(-margin_), float(-margin_)};
    r.drawTexture(t, Rect(0, 0, float(t->width()), float(t->height())), t->size(), s, Blend::Normal);
}

// [SECTION] Tree dump

void Label::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["text"] = text_;
    out["font"] = fontFile_;
    out["font_size"] = fontSize_;
    out["color"] = {textColor_.r, textColor_.g, textColor_.b, textColor_.a};
}

} // namespace engine
