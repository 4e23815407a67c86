// One program over every library the engine links, built natively and for wasm: each writes the same
// files, which must be byte-identical (tests/web/libs-smoke.sh compares them).
// Usage: libs_smoke OUT_DIR FONT...
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_LCD_FILTER_H
#include <libdeflate.h>
#include <pixman.h>
#include <png.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Set once, by main, before anything is drawn or saved; the output names are appended to it after
// a slash. The folder must already exist, because nothing here creates it.
std::string outDir;
// Failures are counted instead of ending the run, so one run reports as many broken checks as it
// can; main turns a nonzero count into exit code 1.
int failures = 0;

// Returns void so that a void function can report and leave in one statement, as in `return
// fail(...)`.
void fail(const std::string& what) {
    std::fprintf(stderr, "libs_smoke: %s\n", what.c_str());
    ++failures;
}

// A failed open leaves the stream in a failed state and makes the write do nothing, so the one
// test after the write also catches a path that could not be opened.
void save(const std::string& name, const void* data, size_t size) {
    std::ofstream out(outDir + "/" + name, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out) fail("cannot write " + name);
}

void saveSurface(const std::string& name, cairo_surface_t* s) {
    // Cairo may still hold pending drawing; the flush must come before the pixel memory is read
    // directly.
    cairo_surface_flush(s);
    // Saves whole rows by stride, any padding included. For the 160 x 120 ARGB32 surface that is
    // 640 x 120 = 76800 bytes. Keeping the raw pixels beside the PNG shows whether a difference
    // comes from the drawing or from the PNG encoding.
    save(name + ".raw", cairo_image_surface_get_data(s),
         size_t(cairo_image_surface_get_stride(s)) * size_t(cairo_image_surface_get_height(s)));
    if (cairo_surface_write_to_png(s, (outDir + "/" + name + ".png").c_str()) != CAIRO_STATUS_SUCCESS)
        fail("cairo cannot write " + name + ".png");
}

// Curves, arcs, dashes, joins, gradients, a clip and a mask, as the engine's drawing uses them.
cairo_surface_t* drawShapes() {
    // The caller owns the returned surface; main draws text onto it, hands it to the other checks
    // and destroys it last.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 120);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 120);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.4, 0.7, 1);
    cairo_pattern_add_color_stop_rgba(sky, 1, 1, 0.9, 0.6, 0.8);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the pattern since cairo_set_source, so only this
    // function's reference is dropped here.
    cairo_pattern_destroy(sky);
    cairo_move_to(cr, 10, 100);
    cairo_curve_to(cr, 40, 10, 90, 130, 150, 20);
    cairo_set_line_width(cr, 7.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.8, 0.1, 0.3, 0.9);
    cairo_stroke(cr);
    cairo_pattern_t* sun = cairo_pattern_create_radial(110, 40, 3, 115, 45, 30);
    cairo_pattern_add_color_stop_rgba(sun, 0, 1, 1, 0.5, 1);
    cairo_pattern_add_color_stop_rgba(sun, 1, 1, 0.5, 0, 0.2);
    cairo_arc(cr, 112, 42, 28, 0, 2 * M_PI);
    cairo_set_source(cr, sun);
    // A plain fill would clear the path; preserving it lets the dashed stroke below run round the
    // same circle.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sun);
    // Lengths alternate on and off: 6 on, 3.5 off, 1.5 on, 3.5 off, a period of 14.5. The offset
    // of 1.25 starts inside the first dash, so the first visible piece is 4.75 long.
    const double dashes[] = {6, 3.5, 1.5, 3.5};
    cairo_set_dash(cr, dashes, 4, 1.25);
    cairo_set_line_width(cr, 2.25);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.1);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Brackets the transform and the clip. Without the matching restore, the mask further down
    // would be painted rotated, scaled and cut to this shape.
    cairo_save(cr);
    cairo_translate(cr, 45, 60);
    cairo_rotate(cr, 0.37);
    cairo_scale(cr, 1.3, 0.8);
    // Runs from pi down to 0.2, a sweep of about 2.94 radians, and closing the path adds the
    // chord. Under the 1.3 by 0.8 scale the radius of 22 becomes half-axes of 28.6 and 17.6.
    cairo_arc_negative(cr, 0, 0, 22, M_PI, 0.2);
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0.2, 0.6, 0.2, 0.7);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 160, 120);
    cairo_t* mc = cairo_create(mask);
    // The fractional corner is there to exercise edge coverage: the left column is half covered
    // and the top row three quarters, so with alpha 0.6 their mask values are about 0.3 and 0.45.
    cairo_rectangle(mc, 20.5, 15.25, 50, 30);
    cairo_set_source_rgba(mc, 0, 0, 0, 0.6);
    cairo_fill(mc);
    cairo_destroy(mc);
    cairo_set_source_rgb(cr, 0.3, 0.1, 0.6);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_surface_destroy(mask);
    cairo_destroy(cr);
    return s;
}

// Text through cairo's FreeType backend, as the engine's labels set it: filled, and stroked for bold.
void drawText(cairo_t* cr, FT_Library library, const std::string& font, double y) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, font.c_str(), 0, &face) != 0) return fail("FreeType cannot open " + font);
    // Cairo does not take ownership of the FreeType face, which must stay open while any cairo
    // font object still refers to it. That is why this function, unlike renderGlyphs, does not
    // close it.
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, cf);
    cairo_matrix_t m;
    // Size 23 with a slant: x gains -0.2 * 23 = -4.6 per unit of y. As y points down, a point one
    // unit above the baseline moves 4.6 pixels to the right.
    cairo_matrix_init(&m, 23, 0, -0.2 * 23, 23, 0, 0);
    cairo_set_font_matrix(cr, &m);
    cairo_move_to(cr, 6, y);
    cairo_set_source_rgb(cr, 0.9, 0.3, 0.1);
    cairo_show_text(cr, "Hallo 42%: \xc3\xa9t\xc3\xa9!");
    cairo_move_to(cr, 6, y + 28);
    cairo_text_path(cr, "Wavy Qg");
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    // Fill and stroke share one outline; the 1.15 wide stroke thickens each edge by about 0.575
    // outwards.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.15);
    cairo_stroke(cr);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "Wavy Qg", &e);
    std::ostringstream os;
    // 17 significant digits tell any two different doubles apart, so even a last-bit difference in
    // the metrics shows up in the file.
    os.precision(17);
    os << e.x_bearing << ' ' << e.y_bearing << ' ' << e.width << ' ' << e.height << ' ' << e.x_advance
       << '\n';
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // name. Fonts passed in one run need different base names, or the later one overwrites the
    // earlier one's files.
    std::string name = font.substr(font.find_last_of('/') + 1);
    save("extents-" + name + ".txt", os.str().data(), os.str().size());
    cairo_font_face_destroy(cf); // the scaled fonts the context holds keep their face
}

// Glyphs rendered by FreeType alone at a few sizes: Debian's default hinting and anti-aliasing, no
// hinting, light hinting and the subpixel (LCD) rendering Debian's build turns on.
void renderGlyphs(FT_Library library, const std::string& font) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, font.c_str(), 0, &face) != 0) return fail("FreeType cannot open " + font);
    struct Mode {
        FT_Int32 load;
        FT_Render_Mode render;
    };
    const Mode modes[] = {{FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL},
                          {FT_LOAD_NO_HINTING, FT_RENDER_MODE_NORMAL},
                          {FT_LOAD_TARGET_LIGHT, FT_RENDER_MODE_LIGHT},
                          {FT_LOAD_TARGET_LCD, FT_RENDER_MODE_LCD}};
    FT_Library_SetLcdFilter(library, FT_LCD_FILTER_DEFAULT);
    std::string out;
    for (int size : {9, 17, 37, 64})
        for (const Mode& mode : modes) {
            // Sizes are in 1/64 point and rendered at 96 dpi, so 9 points become 12 pixels and 17
            // become about 22.67, which covers fractional pixel sizes too.
            FT_Set_Char_Size(face, 0, size * 64, 96, 96);
            // Printable ASCII, space to tilde: 95 characters, in each of the 4 sizes and 4 modes.
            for (int c = 32; c < 127; ++c) {
                if (FT_Load_Char(face, FT_ULong(c), mode.load) != 0 ||
                    FT_Render_Glyph(face->glyph, mode.render) != 0)
                    return fail("FreeType cannot render " + std::to_string(c) + " of " + font);
                // Refers to the face's single glyph slot, which the next FT_Load_Char overwrites,
                // so the pixels are copied out within this pass.
                const FT_Bitmap& b = face->glyph->bitmap;
                // Rows lie `pitch` bytes apart but only `width` bytes are glyph data, so the
                // padding is left out. In LCD mode the width counts subpixels, three to a pixel. A
                // space has no rows and adds only its metrics line.
                for (unsigned row = 0; row < b.rows; ++row)
                    out.append(reinterpret_cast<const char*>(b.buffer) + ptrdiff_t(row) * b.pitch, b.width);
                out += std::to_string(face->glyph->advance.x) + ' ' +
                       std::to_string(face->glyph->bitmap_left) + ' ' +
                       std::to_string(face->glyph->bitmap_top) + ' ' + std::to_string(b.width) + ' ' +
                       std::to_string(b.rows) + '\n';
            }
        }
    std::string name = font.substr(font.find_last_of('/') + 1);
    save("glyphs-" + name + ".raw", out.data(), out.size());
    FT_Done_Face(face);
}

// pixman as the renderer uses it: a rotated, scaled bilinear repaint over a solid fill, OVER and ADD.
void composite(cairo_surface_t* src) {
    const int w = 128, h = 96;
    std::vector<uint32_t> dst(size_t(w) * h);
    // The image draws straight into dst's memory, so the vector must neither be resized nor go
    // away before the image is released.
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, dst.data(), w * 4);
    pixman_color_t grey = {0x3000, 0x4000, 0x5000, 0xffff};
    pixman_image_t* solid = pixman_image_create_solid_fill(&grey);
    pixman_image_composite32(PIXMAN_OP_SRC, solid, nullptr, d, 0, 0, 0, 0, 0, 0, w, h);
    // Wraps the cairo pixels without copying them; src must stay alive and be flushed already,
    // which saveSurface does earlier in main.
    pixman_image_t* s = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, cairo_image_surface_get_width(src), cairo_image_surface_get_height(src),
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(src)), cairo_image_surface_get_stride(src));
    // Pixman maps destination positions to source positions, so the scale of 1.17 makes the
    // picture appear smaller. The destination area's origin lands near (-9, -20.5), outside the
    // source, where the repeat mode decides the colour.
    pixman_transform_t t;
    double a = 0.3, k = 1.17;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(std::cos(a) * k);
    t.matrix[0][1] = pixman_double_to_fixed(-std::sin(a) * k);
    t.matrix[1][0] = pixman_double_to_fixed(std::sin(a) * k);
    t.matrix[1][1] = pixman_double_to_fixed(std::cos(a) * k);
    t.matrix[0][2] = pixman_int_to_fixed(-9);
    t.matrix[1][2] = pixman_double_to_fixed(-20.5);
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
    // Covers 122 x 92 pixels from (3, 2), leaving a border of the solid fill 3 pixels wide at the
    // sides and 2 at top and bottom.
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 3, 2, w - 6, h - 4);
    // With no repeat, samples outside the source are transparent and add nothing, where PAD would
    // have stretched the edge pixels.
    pixman_image_set_repeat(s, PIXMAN_REPEAT_NONE);
    pixman_image_set_filter(s, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_ADD, s, nullptr, d, 0, 0, 0, 0, 20, 30, 60, 40);
    save("pixman.raw", dst.data(), dst.size() * 4);
    pixman_image_unref(s);
    pixman_image_unref(solid);
    pixman_image_unref(d);
}

// A PNG written by libpng itself (with its default filters and zlib's default compression).
void writePng(cairo_surface_t* s) {
    std::string path = outDir + "/libpng.png";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in a libpng call below jumps back here with a nonzero value, so both outcomes reach
    // the shared clean-up after the branch.
    if (setjmp(png_jmpbuf(png))) {
        fail("libpng failed");
    } else {
        png_init_io(png, f);
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_set_bgr(png); // cairo's pixels are BGRA in memory on a little-endian machine
        for (int y = 0; y < h; ++y)
            png_write_row(png,
                          cairo_image_surface_get_data(s) + ptrdiff_t(y) * cairo_image_surface_get_stride(s));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// libdeflate and zlib: each compresses the pixels, each inflates the other's stream back.
void deflateRoundTrip(cairo_surface_t* s) {
    const auto* data = cairo_image_surface_get_data(s);
    size_t size = size_t(cairo_image_surface_get_stride(s)) * size_t(cairo_image_surface_get_height(s));
    libdeflate_compressor* c = libdeflate_alloc_compressor(9);
    std::vector<unsigned char> viaDeflate(libdeflate_zlib_compress_bound(c, size));
    // The bound guarantees enough room, and the returned length trims the buffer to the actual
    // stream.
    viaDeflate.resize(libdeflate_zlib_compress(c, data, size, viaDeflate.data(), viaDeflate.size()));
    libdeflate_free_compressor(c);
    uLongf zsize = compressBound(uLong(size));
    std::vector<unsigned char> viaZlib(zsize);
    if (compress2(viaZlib.data(), &zsize, data, uLong(size), 6) != Z_OK) return fail("zlib cannot compress");
    viaZlib.resize(zsize);
    save("libdeflate.zz", viaDeflate.data(), viaDeflate.size());
    save("zlib.zz", viaZlib.data(), viaZlib.size());
    std::vector<unsigned char> back(size);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    size_t got = 0;
    // Asking for the actual length means a short result is not an error by itself, so it is
    // compared with `size` before the pixels are.
    if (libdeflate_zlib_decompress(d, viaZlib.data(), viaZlib.size(), back.data(), size, &got) !=
            LIBDEFLATE_SUCCESS ||
        got != size || std::memcmp(back.data(), data, size) != 0)
        fail("libdeflate does not inflate zlib's stream back");
    libdeflate_free_decompressor(d);
    uLongf n = uLongf(size);
    // `n` goes in as the buffer's capacity and comes back as the inflated length.
    if (uncompress(back.data(), &n, viaDeflate.data(), uLong(viaDeflate.size())) != Z_OK || n != size ||
        std::memcmp(back.data(), data, size) != 0)
        fail("zlib does not inflate libdeflate's stream back");
}

void parseXml() {
    const char* text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                       "<key>a.png</key><string>{{2,3},{40,50}}</string><key>rotated</key><true/>"
                       "<key>scale</key><real>0.1</real></dict></dict></plist>";
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_string(text);
    std::ostringstream os;
    os << r.description() << ' ' << r.offset << '\n';
    doc.save(os, "  ");
    // The -1 is used only where a node has no text: `<true/>` gives true=-1, `<real>` gives
    // real=0.1, and text that is not a number gives 0.
    for (pugi::xml_node n : doc.child("plist").child("dict").child("dict").children())
        os << n.name() << '=' << n.text().as_double(-1) << '\n';
    // The mismatched closing tag must fail with the same message and offset in both builds, so the
    // error goes into the compared file.
    pugi::xml_parse_result bad = doc.load_string("<a><b></a>");
    os << bad.description() << ' ' << bad.offset << '\n';
    // Checks that C++ exceptions thrown inside the library reach this program; its message is
    // compared as well.
    try {
        doc.select_node("//[");
        fail("pugixml took a broken XPath");
    } catch (const pugi::xpath_exception& e) {
        os << "xpath: " << e.what() << '\n';
    }
    save("pugixml.txt", os.str().data(), os.str().size());
}

} // namespace

// cairo's own font, the engine's last resort when no font file loads: drawn without a trap. Its
// pixels are not compared (the desktop's comes from fontconfig, which the web build has not).
void drawWithCairosOwnFont() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 50);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 20);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "Hello", &e);
    cairo_move_to(cr, 10, 30);
    cairo_show_text(cr, "Hello");
    // A cairo context keeps its first error, so one status check covers all the calls above; the
    // width catches a font that reports success but has no glyphs.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || e.width <= 0) fail("cairo's own font draws nothing");
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: libs_smoke OUT_DIR FONT...\n");
        return 2;
    }
    outDir = argv[1];
    cairo_surface_t* shapes = drawShapes();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) fail("FreeType does not start");
    cairo_t* cr = cairo_create(shapes);
    for (int i = 2; i < argc; ++i) {
        // Each font takes two lines, 28 apart: the first at 30 and 58, the second at 86 and 114. A
        // third would start at 142, below the 120 pixel surface, but its metrics and glyph files
        // are still written.
        drawText(cr, library, argv[i], 30.0 + 56 * (i - 2));
        renderGlyphs(library, argv[i]);
    }
    cairo_destroy(cr);
    // Comes after the text and before the other checks: it flushes the surface they read directly,
    // and none of them changes its pixels.
    saveSurface("cairo", shapes);
    composite(shapes);
    writePng(shapes);
    deflateRoundTrip(shapes);
    parseXml();
    drawWithCairosOwnFont();
    cairo_surface_destroy(shapes);
    return failures == 0 ? 0 : 1;
}
