// Textures and the texture cache.
//
// [SECTION] Decoding: PNG files to premultiplied pixels and back (decodePng, DecodedImage, encodePng)
// [SECTION] The common kind of PNG, read without libpng (readCommonPng)
// [SECTION] Textures: blank, checker placeholder, from a file or from decoded pixels
// [SECTION] Prefetching: one worker thread reads the files asked for, in order (TextureCache::Loader)
// [SECTION] The cache: images by name, purges and the trim to a memory budget
#include "engine/texture.h"

#include "engine/log.h"
#include "engine/threads.h"

#include <libdeflate.h>
#include <pixman.h>
#include <png.h>
#include <sys/mman.h>
#include <sys/stat.h>
#if TOYPHONE_THREADS
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#endif

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

// Images drawn into (render textures, labels, scratch frames) are never larger than this either.
constexpr int kMaxSide = 8192;

// libpng reports errors by a long jump back into the reader: the reader's frame holds only plain data.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    png_uint_32 width = 0, height = 0;
    char message[160] = "";
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp) {}

// Rows as ARGB32 in memory order: B, G, R, A bytes on a little-endian machine.
void setArgb32(png_structp png, png_infop info) {
    png_set_expand(png); // palette, grey below 8 bits and a transparent colour to 8-bit channels
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if constexpr (std::endian::native == std::endian::little) png_set_bgr(png);
    const png_byte type = png_get_color_type(png, info);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (!alpha)
        png_set_filler(png, 0xff,
                       std::endian::native == std::endian::little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    else if constexpr (std::endian::native == std::endian::big)
        png_set_swap_alpha(png);
}

// Reads the header, then (given `d`) decodes the rows straight into d->pixels; a header claiming more
// than kMaxImageSide on a side is refused before anything is allocated.
bool readPng(PngReader& r, DecodedImage* d, std::unique_ptr<png_bytep[]>& rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's own checksum is still checked; the stream's second one costs 7 % of a decode.
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    // Only the pixels are kept: text, profiles, suggested palettes and unknown chunks are skipped as
    // they are read, never stored (a text chunk may claim 2 GB in a file of 1 KB).
    static constexpr png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL\0";
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, kSkipped, int(sizeof kSkipped / 5));
    png_read_info(r.png, r.info);
    const png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
    if (w == 0 || h == 0 || w > png_uint_32(kMaxImageSide) || h > png_uint_32(kMaxImageSide)) {
        std::snprintf(r.message, sizeof r.message, "%u x %u is larger than %d on a side", unsigned(w),
                      unsigned(h), kMaxImageSide);
        return false;
    }
    r.width = w;
    r.height = h;
    if (!d) return true;
    setArgb32(r.png, r.info);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t(w) * 4) {
        std::snprintf(r.message, sizeof r.message, "unsupported pixel format");
        return false;
    }
    d->width = int(w);
    d->height = int(h);
    d->pixels.reset(new (std::nothrow) uint32_t[size_t(w) * h]);
    rows.reset(new (std::nothrow) png_bytep[h]);
    if (!d->pixels || !rows) {
        std::snprintf(r.message, sizeof r.message, "not enough memory for %u x %u", unsigned(w), unsigned(h));
        return false;
    }
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = reinterpret_cast<png_bytep>(&d->pixels[size_t(y) * w]);
    png_read_image(r.png, rows.get());
    png_read_end(r.png, nullptr);
    return true;
}

// Premultiplies straight-alpha pixels in place while noting whether all are opaque and where the ones
// that are not fully transparent lie (full-screen overlays are often clear but for a frame).
struct Premultiplier {
    int width, height;
    bool opaque = true;
    PixelBox visible{width, height, 0, 0};

    void row(uint32_t* row, int y) {
        int first = width, last = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            if (a == 0xff) {
                first = std::min(first, x), last = x + 1;
                continue;
            }
            opaque = false;
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            first = std::min(first, x), last = x + 1;
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | mul((p >> 16) & 0xff) << 16 | mul((p >> 8) & 0xff) << 8 | mul(p & 0xff);
        }
        if (first < last)
            visible = {std::min(visible.x0, first), std::min(visible.y0, y), std::max(visible.x1, last),
                       y + 1};
    }
    void opaqueRow(int y) { visible = {0, std::min(visible.y0, y), width, y + 1}; }
    void finish(DecodedImage& d) const {
        d.opaque = opaque;
        d.visible = visible.empty() ? PixelBox{} : visible;
    }
};

void premultiply(DecodedImage& d) {
    Premultiplier m{d.width, d.height};
    for (int y = 0; y < d.height; ++y)
        m.row(&d.pixels[size_t(y) * d.width], y);
    m.finish(d);
}

// [SECTION] The common kind of PNG, read without libpng: the whole file in memory, its image data
// inflated by libdeflate in one call and unfiltered, converted and premultiplied row by row.

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

constexpr uint32_t chunkType(const char (&n)[5]) {
    return uint32_t(uint8_t(n[0])) << 24 | uint32_t(uint8_t(n[1])) << 16 | uint32_t(uint8_t(n[2])) << 8 |
           uint8_t(n[3]);
}

// libpng refuses a chunk longer than this (but for a long image data chunk, which is left to it too).
constexpr uint32_t kMaxChunkBytes = 8000000;

#ifdef __SSE2__
// One pixel's channels side by side in 16-bit lanes (the predictor chooses per channel).
template <size_t bpp> __m128i loadPixel(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    if constexpr (bpp == 4) v |= uint32_t(p[3]) << 24;
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}
// Writes four bytes: for three bytes a pixel, the fourth is the next pixel's or a spare one.
void storePixel(uint8_t* p, __m128i v) {
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    std::memcpy(p, &bytes, 4);
}
// The pixel whose difference from the Paeth prediction out of left `a`, up `b` and up-left `c` is `x`.
[[gnu::always_inline]] inline __m128i undoPaeth(__m128i a, __m128i b, __m128i c, __m128i x) {
    const __m128i zero = _mm_setzero_si128();
    auto absolute = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    const __m128i pa = absolute(_mm_sub_epi16(b, c)), pb = absolute(_mm_sub_epi16(a, c));
    const __m128i pc = absolute(_mm_add_epi16(_mm_sub_epi16(b, c), _mm_sub_epi16(a, c)));
    const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
    const __m128i useA = _mm_cmpeq_epi16(pa, least), useB = _mm_cmpeq_epi16(pb, least);
    __m128i pred = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
    pred = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, pred));
    return _mm_and_si128(_mm_add_epi16(x, pred), _mm_set1_epi16(0xff));
}

// Two Paeth rows in one pass, the second a pixel behind the first: each pixel waits for the one on
// its left, so two rows side by side keep the processor twice as busy.
template <size_t bpp>
void unpaethTwoRows(const uint8_t* in0, const uint8_t* in1, const uint8_t* prev, uint8_t* out0, uint8_t* out1,
                    size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = zero, c0 = zero, a1 = zero, c1 = zero;
    for (size_t i = 0; i < bytes; i += bpp) {
        const __m128i b0 = loadPixel<bpp>(prev + i);
        const __m128i r0 = undoPaeth(a0, b0, c0, loadPixel<bpp>(in0 + i));
        if (i > 0) { // the second row's pixel on the left: above it, the first row's a0
            a1 = undoPaeth(a1, a0, c1, loadPixel<bpp>(in1 + i - bpp));
            storePixel(out1 + i - bpp, a1);
            c1 = a0;
        }
        storePixel(out0 + i, r0);
        a0 = r0;
        c0 = b0;
    }
    storePixel(out1 + bytes - bpp, undoPaeth(a1, a0, c1, loadPixel<bpp>(in1 + bytes - bpp)));
}
#endif

// Undoes the row's filter (PNG's five kinds, `bpp` bytes a pixel) from `in` into `out`, given the
// previous row already undone; false for a filter that does not exist. `out` has a byte to spare.
template <size_t bpp>
bool unfilterRow(uint8_t kind, const uint8_t* in, const uint8_t* prev, uint8_t* out, size_t bytes) {
    switch (kind) {
    case 0:
        std::memcpy(out, in, bytes);
        return true;
    case 1:
        std::memcpy(out, in, bpp);
        for (size_t i = bpp; i < bytes; ++i)
            out[i] = uint8_t(in[i] + out[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            out[i] = uint8_t(in[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = uint8_t(in[i] + prev[i] / 2);
        for (size_t i = bpp; i < bytes; ++i)
            out[i] = uint8_t(in[i] + (out[i - bpp] + prev[i]) / 2);
        return true;
    case 4: {
#ifdef __SSE2__
        __m128i a = _mm_setzero_si128(), c = a;
        for (size_t i = 0; i < bytes; i += bpp) {
            const __m128i b = loadPixel<bpp>(prev + i);
            a = undoPaeth(a, b, c, loadPixel<bpp>(in + i));
            storePixel(out + i, a);
            c = b;
        }
#else
        for (size_t i = 0; i < bytes; ++i) {
            const int a = i >= bpp ? out[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            out[i] = uint8_t(in[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
#endif
        return true;
    }
    default:
        return false;
    }
}

// Undoes the filters of rows y and on (`count` of them, one or two) into `out`, one row each, given the
// row above undone in `prev`; answers how many it undid, none for a filter that does not exist.
template <size_t bpp>
int unfilterRows(const uint8_t* raw, uint32_t y, [[maybe_unused]] uint32_t h, const uint8_t* prev,
                 uint8_t* const out[2], size_t rowBytes) {
    const uint8_t* in = raw + size_t(y) * (rowBytes + 1);
#ifdef __SSE2__
    const uint8_t* next = in + rowBytes + 1;
    if (y + 1 < h && in[0] == 4 && next[0] == 4) {
        unpaethTwoRows<bpp>(in + 1, next + 1, prev, out[0], out[1], rowBytes);
        return 2;
    }
#endif
    return unfilterRow<bpp>(in[0], in + 1, prev, out[0], rowBytes) ? 1 : 0;
}

// Unfiltered RGB or RGBA bytes to ARGB32 pixels (straight alpha still).
template <size_t bpp> void toArgb(const uint8_t* row, uint32_t* out, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x, row += bpp)
        out[x] = uint32_t(bpp == 4 ? row[3] : 0xff) << 24 | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 |
                 row[2];
}

// Decodes `data` when it is the kind of PNG the game's own art is (8-bit RGB or RGBA, not interlaced,
// no transparent colour, every chunk's checksum right, one run of image data that inflates to exactly
// the rows); answers false for anything else, which libpng then reads (and explains if broken). The
// image data chunks are joined in place in `data`.
bool readCommonPng(uint8_t* data, size_t size, DecodedImage& d) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
    uint32_t w = 0, h = 0;
    int bpp = 0;
    std::vector<std::pair<size_t, size_t>> idat; // offset, length
    bool idatEnded = false, ended = false;
    for (size_t at = 8; !ended;) {
        if (size - at < 12) return false;
        const uint32_t length = bigEndian32(data + at), type = bigEndian32(data + at + 4);
        if (length > kMaxChunkBytes || size - at - 12 < length) return false;
        for (int k = 4; k < 8; ++k)
            if (uint8_t((data[at + k] | 0x20) - 'a') > 'z' - 'a') return false; // letters only
        if (libdeflate_crc32(0, data + at + 4, length + 4) != bigEndian32(data + at + 8 + length))
            return false;
        const uint8_t* body = data + at + 8;
        if ((at == 8) != (type == chunkType("IHDR"))) return false;
        if (type == chunkType("IHDR")) {
            if (length != 13) return false;
            w = bigEndian32(body), h = bigEndian32(body + 4);
            const uint8_t depth = body[8], colour = body[9];
            if (w == 0 || h == 0 || w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide)) return false;
            if (depth != 8 || (colour != 2 && colour != 6) || body[10] || body[11] || body[12]) return false;
            bpp = colour == 6 ? 4 : 3;
        } else if (type == chunkType("IDAT")) {
            if (idatEnded) return false;
            idat.emplace_back(at + 8, length);
        } else if (type == chunkType("IEND")) {
            if (length != 0) return false;
            ended = true;
        } else if (!(data[at + 4] & 0x20) || type == chunkType("tRNS")) {
            return false; // a palette or a chunk libpng knows better; a transparent colour changes pixels
        }
        if (type != chunkType("IDAT") && !idat.empty()) idatEnded = true;
        at += 12 + size_t(length);
    }
    if (idat.empty()) return false;
    // A zlib header asking for a smaller window than 32 KB: libpng holds the stream to it, so it reads.
    if ((data[idat.front().first] >> 4) != 7) return false;
    // The image data chunks joined in place, over the headers and checksums between them.
    uint8_t* const stream = data + idat.front().first;
    size_t streamBytes = 0;
    for (auto [offset, length] : idat) {
        std::memmove(stream + streamBytes, data + offset, length);
        streamBytes += length;
    }

    // The rows inflate into the tail of the pixel buffer and are converted from its front: a row's
    // pixels never reach the filtered bytes of the rows after it.
    const size_t rowBytes = size_t(w) * bpp, rawBytes = size_t(h) * (rowBytes + 1);
    const size_t pixelCount = size_t(w) * h, bufferWords = std::max(pixelCount, (rawBytes + 3) / 4);
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[bufferWords]);
    if (!pixels) return false;
    uint8_t* raw = reinterpret_cast<uint8_t*>(pixels.get()) + bufferWords * 4 - rawBytes;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    size_t used = 0;
    if (!inflater ||
        libdeflate_zlib_decompress_ex(inflater.get(), stream, streamBytes, raw, rawBytes, &used, nullptr) !=
            LIBDEFLATE_SUCCESS ||
        used != streamBytes)
        return false;

    // Unfiltered rows: the one above and the next one or two.
    std::vector<uint8_t> rows(3 * (rowBytes + 1));
    uint8_t* buffers[3] = {rows.data(), rows.data() + rowBytes + 1, rows.data() + 2 * (rowBytes + 1)};
    Premultiplier m{int(w), int(h)};
    for (uint32_t y = 0; y < h;) {
        const uint8_t* prev = buffers[0];
        const int done = bpp == 4 ? unfilterRows<4>(raw, y, h, prev, buffers + 1, rowBytes)
                                  : unfilterRows<3>(raw, y, h, prev, buffers + 1, rowBytes);
        if (done == 0) return false;
        for (int k = 0; k < done; ++k, ++y) {
            uint32_t* out = &pixels[size_t(y) * w];
            if (bpp == 4) {
                toArgb<4>(buffers[1 + k], out, w);
                m.row(out, int(y));
            } else {
                toArgb<3>(buffers[1 + k], out, w);
                m.opaqueRow(int(y));
            }
        }
        std::rotate(buffers, buffers + done, buffers + 3); // the last row undone is the one above next
    }
    d.pixels = std::move(pixels);
    d.width = int(w);
    d.height = int(h);
    m.finish(d);
    return true;
}

// The whole of a plain file small enough to be an image of the sizes allowed, in pages of its own
// (given back to the system when done: a worker's heap keeps no holes the size of a file); empty
// otherwise.
class WholeFile {
  public:
    explicit WholeFile(FILE* file) {
        struct stat st;
        constexpr off_t kMost = off_t(kMaxImageSide) * kMaxImageSide * 5;
        if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > kMost)
            return;
        void* p =
            mmap(nullptr, size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        data_ = static_cast<uint8_t*>(p);
        mapped_ = size_t(st.st_size);
        if (std::fread(data_, 1, mapped_, file) == mapped_) size_ = mapped_;
    }
    ~WholeFile() {
        if (data_) munmap(data_, mapped_);
    }
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    uint8_t* data_ = nullptr;
    size_t mapped_ = 0, size_ = 0;
};

} // namespace

namespace {

// Whether every chunk before the image data fits in the file, checked before libpng reads any: a chunk
// whose length claims more than the file holds is refused, not allocated for. Image data cut short is
// left to libpng to explain (a file cut short).
bool chunksFitTheFile(FILE* file, char (&message)[160]) {
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::snprintf(message, sizeof message, "not a regular file");
        return false;
    }
    const uint64_t size = uint64_t(st.st_size);
    bool fit = true;
    uint8_t head[8];
    for (uint64_t at = 8;
         at + 8 <= size && fseeko(file, off_t(at), SEEK_SET) == 0 && std::fread(head, 1, 8, file) == 8;) {
        const uint32_t length = bigEndian32(head), type = bigEndian32(head + 4);
        if (type == chunkType("IDAT") || type == chunkType("IEND")) break;
        if (uint64_t(length) + 12 > size - at) {
            std::snprintf(message, sizeof message, "a chunk claims %u bytes, more than the file's %llu",
                          unsigned(length), static_cast<unsigned long long>(size));
            fit = false;
            break;
        }
        at += 12 + uint64_t(length);
    }
    std::rewind(file);
    return fit;
}

} // namespace

bool DecodedImage::looksWhole(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    struct stat st;
    bool whole = false;
    if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode)) {
        const uint64_t size = uint64_t(st.st_size);
        uint8_t head[8];
        for (uint64_t at = 8; at + 12 <= size && fseeko(file, off_t(at), SEEK_SET) == 0 &&
                              std::fread(head, 1, 8, file) == 8;) {
            const uint32_t length = bigEndian32(head);
            if (uint64_t(length) + 12 > size - at) break;
            if (bigEndian32(head + 4) == chunkType("IEND")) {
                whole = true;
                break;
            }
            at += 12 + uint64_t(length);
        }
    }
    std::fclose(file);
    return whole;
}

namespace {

// Reads `file` (closed after) up to its header, or (given `d`) whole; the message says what failed.
bool readPngFile(FILE* file, DecodedImage* d, PngReader& r) {
    r.file = file;
    if (!r.file) {
        std::snprintf(r.message, sizeof r.message, "cannot open the file");
        return false;
    }
    if (!chunksFitTheFile(file, r.message)) {
        std::fclose(file);
        return false;
    }
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onPngError, onPngWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    std::unique_ptr<png_bytep[]> rows;
    bool ok = r.info && readPng(r, d, rows);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    std::fclose(r.file);
    if (!ok && !r.message[0]) std::snprintf(r.message, sizeof r.message, "cannot read the image");
    return ok;
}

} // namespace

bool DecodedImage::readSize(const std::string& path, int& width, int& height, std::string& error) {
    PngReader r;
    if (!readPngFile(std::fopen(path.c_str(), "rb"), nullptr, r)) {
        error = r.message;
        return false;
    }
    width = int(r.width);
    height = int(r.height);
    return true;
}

DecodedImage DecodedImage::read(const std::string& path) {
    return read(std::fopen(path.c_str(), "rb"));
}

DecodedImage DecodedImage::read(FILE* file) {
    DecodedImage d;
    if (file) {
        WholeFile bytes(file);
        if (bytes.size() && readCommonPng(bytes.data(), bytes.size(), d)) {
            std::fclose(file);
            d.ok = true;
            return d;
        }
        d = DecodedImage{};
        std::rewind(file);
    }
    PngReader r;
    d.ok = readPngFile(file, &d, r);
    if (!d.ok) {
        d.error = r.message;
        d.pixels.reset();
        d.width = d.height = 0;
        return d;
    }
    premultiply(d);
    return d;
}

bool decodePng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height,
               std::string& error) {
    DecodedImage d = DecodedImage::read(path);
    if (!d.ok) {
        error = d.error;
        return false;
    }
    width = d.width;
    height = d.height;
    pixels.assign(d.pixels.get(), d.pixels.get() + size_t(width) * height);
    return true;
}

bool encodePng(const std::string& path, const uint32_t* pixels, int width, int height, int strideBytes) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        auto row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                     size_t(y) * strideBytes);
        for (int x = 0; x < width; ++x) {
            uint32_t v = row[x];
            uint32_t a = v >> 24;
            uint8_t* o = &rgba[(size_t(y) * width + x) * 4];
            auto un = [a](uint32_t c) {
                return uint8_t(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0);
            };
            o[0] = un((v >> 16) & 0xff);
            o[1] = un((v >> 8) & 0xff);
            o[2] = un(v & 0xff);
            o[3] = uint8_t(a);
        }
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    img.format = PNG_FORMAT_RGBA;
    bool ok = png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), 0, nullptr);
    png_image_free(&img);
    return ok;
}

Texture::~Texture() {
    if (image_) pixman_image_unref(image_);
}

bool Texture::allocate(int width, int height) {
    // A zero-sized request still gets one pixel so every drawing path has a real image.
    width_ = std::clamp(width, 1, kMaxSide);
    height_ = std::clamp(height, 1, kMaxSide);
    visible_ = {0, 0, width_, height_};
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, nullptr, width_ * 4);
    return image_ != nullptr;
}

uint32_t* Texture::pixels() const {
    pixman_image_t* p = image();
    return p ? pixman_image_get_data(p) : nullptr;
}
int Texture::stride() const {
    pixman_image_t* p = image();
    return p ? pixman_image_get_stride(p) : 0;
}

// Drawn-into textures remember where their last changes landed, so that a frame showing one need
// draw again only that part of it.
constexpr size_t kKeptChanges = 64;

void Texture::touch(PixelBox changed) {
    ++revision_;
    if (changes_.size() == kKeptChanges) changes_.erase(changes_.begin());
    changes_.push_back(changed);
}

PixelBox Texture::changedSince(uint64_t revision) const {
    if (revision >= revision_) return {};
    if (revision_ - revision > changes_.size()) return {0, 0, width_, height_};
    PixelBox box{width_, height_, 0, 0};
    for (size_t i = changes_.size() - size_t(revision_ - revision); i < changes_.size(); ++i) {
        const PixelBox& c = changes_[i];
        box = {std::min(box.x0, c.x0), std::min(box.y0, c.y0), std::max(box.x1, c.x1),
               std::max(box.y1, c.y1)};
    }
    return box;
}

Texture* Texture::make(const std::string& name) {
    static uint64_t nextId = 0;
    auto* t = new Texture();
    t->id_ = ++nextId;
    t->name_ = name;
    return t;
}

Texture* Texture::createBlank(int width, int height, const std::string& name) {
    Texture* t = make(name);
    if (!t->allocate(width, height)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture* Texture::createPlaceholder(int width, int height, const std::string& name) {
    Texture* t = createBlank(width > 0 ? width : 64, height > 0 ? height : 64, name);
    if (t) t->fillPlaceholder();
    return t;
}

void Texture::fillPlaceholder() {
    placeholder_ = true;
    opaque_ = false;
    visible_ = {0, 0, width_, height_};
    uint32_t* px = pixman_image_get_data(image_);
    int rowPixels = pixman_image_get_stride(image_) / 4;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            px[y * rowPixels + x] = ((x / 8 + y / 8) % 2) ? 0xffff00ffu : 0xff808080u;
}

Texture* Texture::createFromFile(const std::string& path, const std::string& name) {
    return createFromDecoded(DecodedImage::read(path), name);
}

Texture* Texture::createFromDecoded(DecodedImage&& image, const std::string& name) {
    if (!image.ok) {
        warnf("texture: cannot load \"%s\" (%s); showing a placeholder", name.c_str(), image.error.c_str());
        return createPlaceholder(64, 64, name);
    }
    Texture* t = make(name);
    if (!t->adopt(std::move(image))) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture::adopt(DecodedImage&& image) {
    width_ = image.width;
    height_ = image.height;
    opaque_ = image.opaque;
    visible_ = image.visible;
    adopted_ = std::move(image.pixels);
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, adopted_.get(), width_ * 4);
    return image_ != nullptr;
}

Texture* Texture::createPending(int width, int height, const std::string& name,
                                std::future<DecodedImage> pixels) {
    Texture* t = make(name);
    t->width_ = width;
    t->height_ = height;
    t->visible_ = {0, 0, width, height};
    t->pending_ = std::move(pixels);
    t->autorelease();
    return t;
}

void Texture::settle() {
    TextureCache::instance().leaveParentsWorkers(); // in a forked child, our pixels are read again
    DecodedImage image = pending_.get();            // waits if the worker is still on it
    const int w = width_, h = height_;
    if (image.ok && image.width == w && image.height == h && adopt(std::move(image))) return;
    warnf("texture: cannot load \"%s\" (%s); showing a placeholder", name_.c_str(),
          image.ok ? "the file changed while it was read" : image.error.c_str());
    adopted_.reset();
    if (image_) pixman_image_unref(image_);
    image_ = nullptr;
    // The size the sprites were laid out with: the checker fills their place.
    if (allocate(w, h)) fillPlaceholder();
}

size_t textureBytes(const Texture& t) {
    return size_t(t.height()) * size_t(t.width()) * 4; // rows are packed; a pending texture is not waited for
}

// [SECTION] Reading: worker threads open the files asked for in order and decode them side by side.

namespace {

DecodedImage readImageFile(FILE* file) {
    try {
        return DecodedImage::read(file);
    } catch (const std::exception& e) { // out of memory in the middle of a file: a broken image
        DecodedImage image;
        image.error = e.what();
        return image;
    }
}

} // namespace

#if TOYPHONE_THREADS
class TextureCache::Loader {
  public:
    Loader() {
        // One a core we may run on (a container or taskset may give us fewer than the machine has):
        // while a screen opens, the game's thread waits for them; the rest of the time they run at a
        // lower priority than it (see run), so its frames come first.
        cpu_set_t cores;
        const int usable = sched_getaffinity(0, sizeof cores, &cores) == 0
                               ? CPU_COUNT(&cores)
                               : int(std::thread::hardware_concurrency());
        const int n = std::clamp(usable, 1, kThreads);
        for (int k = 0; k < n; ++k)
            threads_.emplace_back([this] { run(); });
    }
    ~Loader() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    std::future<DecodedImage> read(std::string path) {
        Job job{std::move(path), {}};
        std::future<DecodedImage> result = job.result.get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
        return result;
    }
    // A forked child has the loader but not its threads.
    bool ownedByThisProcess() const { return pid_ == getpid(); }

  private:
    static constexpr int kThreads = 8;
    static constexpr int kNice = 5;
    struct Job {
        std::string path;
        std::promise<DecodedImage> result;
    };
    void run() {
        // Linux keeps a nice value a thread, and any thread may lower its own.
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kNice);
        for (;;) {
            Job job;
            FILE* file = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
                // Opened in the order asked for, though read side by side: a file deleted after a
                // later one arrived was read all the same.
                file = std::fopen(job.path.c_str(), "rb");
            }
            job.result.set_value(readImageFile(file));
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stop_ = false;
    pid_t pid_ = getpid();
    std::vector<std::thread> threads_; // last: they start once everything above exists
};
#else
// Without threads a file is opened when it is asked for, in the order asked for, as the workers open
// it, and decoded on the game's thread when its pixels are first needed: a replay that draws little
// decodes little, and an image read ahead that is never shown is never decoded.
class TextureCache::Loader {
  public:
    std::future<DecodedImage> read(const std::string& path) {
        auto file = std::make_shared<OpenFile>(std::fopen(path.c_str(), "rb"));
        return std::async(std::launch::deferred,
                          [file] { return readImageFile(std::exchange(file->f, nullptr)); });
    }
    bool ownedByThisProcess() const { return true; }

  private:
    struct OpenFile { // closed with the read if it never happens
        FILE* f;
        explicit OpenFile(FILE* file) : f(file) {}
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;
        ~OpenFile() {
            if (f) std::fclose(f);
        }
    };
};
#endif

TextureCache::TextureCache() {
#ifdef __GLIBC__
    // Image-sized buffers get pages of their own, handed back to the system when freed. glibc's own
    // threshold climbs with every large buffer freed, and then freed images stay in the heap as
    // holes that a long play only grows (resident memory +17 % over ten minutes of levels).
    mallopt(M_MMAP_THRESHOLD, kImageBufferBytes);
#endif
}
TextureCache::~TextureCache() = default;

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::Loader& TextureCache::loader() {
    if (!loader_) loader_ = std::make_unique<Loader>();
    return *loader_;
}

void TextureCache::leaveParentsWorkers() {
    if (!loader_ || loader_->ownedByThisProcess()) return;
    // A forked child: the workers stayed with the parent, so what they had not read yet never comes,
    // and joining them here would wait for ever. Reads ahead are dropped; images asked for are read
    // again by workers of our own.
    (void)loader_.release();
    std::erase_if(prefetched_, [](const auto& kv) {
        return kv.second.image.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    });
    for (const RefPtr<Texture>& t : pending_)
        if (t->pending_.valid() && t->pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            t->pending_ = loader().read(fullPath(t->name()));
}

void TextureCache::prefetch(const std::string& file) {
    leaveParentsWorkers();
    if (file.empty() || textures_.count(file) || prefetched_.count(file)) return;
    prefetched_[file] = {loader().read(fullPath(file)), trims_};
}

size_t TextureCache::readsInFlight() const {
    if (!TOYPHONE_THREADS) return 0; // reads wait for nobody: each is done when it is first needed
    return size_t(std::count_if(prefetched_.begin(), prefetched_.end(), [](const auto& kv) {
        return kv.second.image.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    }));
}

std::string TextureCache::fullPath(const std::string& file) const {
    if (file.empty() || file[0] == '/' || assetDir_.empty()) return file;
    return assetDir_ + "/" + file;
}

Texture* TextureCache::addImage(const std::string& file) {
    leaveParentsWorkers();
    if (opening_ && std::find(opening_->begin(), opening_->end(), file) == opening_->end())
        opening_->push_back(file);
    auto it = textures_.find(file);
    if (it != textures_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.texture.get();
    }
    Texture* t = nullptr;
    // Read ahead where there are no workers, the file is open and its pixels are decoded when first
    // needed, as for an image asked for now.
    std::future<DecodedImage> openAhead;
    if (auto p = prefetched_.find(file); p != prefetched_.end()) {
        if (p->second.image.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
            openAhead = std::move(p->second.image);
        } else {
            DecodedImage image = p->second.image.get(); // waits if the worker is still on it
            // A broken file is read again below, so that it shows as it would have without the read-ahead.
            if (image.ok)
                t = fits(file, image.width, image.height) ? Texture::createFromDecoded(std::move(image), file)
                                                          : Texture::createPlaceholder(64, 64, file);
        }
        prefetched_.erase(p);
    }
    if (!t) {
        // The size now, the pixels from the workers: a screen's images are decoded side by side
        // while it is built, and the first look at a texture's pixels waits for them.
        // An image over the budget is refused before a worker spends its pixels.
        int w = 0, h = 0;
        DecodedImage header;
        if (!DecodedImage::readSize(fullPath(file), w, h, header.error))
            t = Texture::createFromDecoded(std::move(header), file);
        else if (!fits(file, w, h))
            t = Texture::createPlaceholder(64, 64, file);
        else
            pending_.emplace_back(
                t = Texture::createPending(
                    w, h, file, openAhead.valid() ? std::move(openAhead) : loader().read(fullPath(file))));
    }
    if (t) textures_[file] = {t, ++uses_};
    return t;
}

size_t TextureCache::bytes() const {
    size_t total = 0;
    for (const auto& [file, e] : textures_)
        total += textureBytes(*e.texture);
    return total;
}

bool TextureCache::fits(const std::string& file, int width, int height) {
    if (makeRoom(size_t(width) * size_t(height) * 4)) return true;
    warnf("texture: \"%s\" (%d x %d) does not fit the image budget of %zu MB; showing a placeholder",
          file.c_str(), width, height, budget_ >> 20);
    return false;
}

bool TextureCache::makeRoom(size_t more) {
    size_t held = bytes(), unusedBytes = 0;
    if (held + more <= budget_) return true;
    for (const auto& [file, e] : textures_)
        if (unused(*e.texture)) unusedBytes += textureBytes(*e.texture);
    const size_t inUse = held - unusedBytes;
    if (inUse + more > budget_) return false; // even with every unused image gone
    dropUnusedBeyond(budget_ - inUse - more);
    return true;
}

void TextureCache::beginOpening(const std::string& name) {
    opening_ = &openings_[name];
    opening_->clear();
}

void TextureCache::endOpening() {
    opening_ = nullptr;
}

std::string TextureCache::writeOpenings() const {
    std::string out;
    for (const auto& [name, files] : openings_)
        for (const std::string& file : files)
            out += name + "\t" + file + "\n";
    return out;
}

void TextureCache::readOpenings(const std::string& text) {
    std::map<std::string, std::vector<std::string>> read;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue; // not a line of ours
        read[line.substr(0, tab)].push_back(line.substr(tab + 1));
    }
    for (auto& [name, files] : read)
        openings_[name] = std::move(files);
}

void TextureCache::setAssetDirectory(const std::string& dir) {
    assetDir_ = dir;
    const std::string path = fullPath("openings.tsv");
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 20)) return; // not ours
    std::ifstream in(path, std::ios::binary);
    readOpenings(std::string(std::istreambuf_iterator<char>(in), {}));
}

void TextureCache::prefetchOpening(const std::string& name) {
    if (openingListener_ && !openingListener_(name)) return;
    if (auto it = openings_.find(name); it != openings_.end())
        for (const std::string& file : it->second)
            prefetch(file);
}

bool TextureCache::unused(const Texture& t) const {
    auto waiting =
        std::count_if(pending_.begin(), pending_.end(), [&t](const auto& p) { return p.get() == &t; });
    return t.referenceCount() <= 1 + uint32_t(waiting);
}

void TextureCache::settleAll() {
    leaveParentsWorkers();
    // Without workers each image is decoded at its first look instead; but a file cut short is read
    // now, so that the line saying so comes when it comes on the desktop.
    for (const RefPtr<Texture>& t : pending_)
        if (TOYPHONE_THREADS || !DecodedImage::looksWhole(fullPath(t->name()))) t->settled();
    pending_.clear();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    prefetched_.clear();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [this](const auto& kv) { return unused(*kv.second.texture); });
}

void TextureCache::trim(size_t keepBytes) {
    // A prefetch survives the trim of the screen that follows it (a page turn rebuilds the screen that
    // asked), not the one after.
    ++trims_;
    std::erase_if(prefetched_, [this](const auto& kv) { return kv.second.trims + 1 < trims_; });
    dropUnusedBeyond(keepBytes);
}

void TextureCache::dropUnusedBeyond(size_t keepBytes) {
    std::vector<std::pair<uint64_t, std::string>> unused; // most recent first
    for (const auto& [file, e] : textures_)
        if (this->unused(*e.texture)) unused.emplace_back(e.lastUse, file);
    std::sort(unused.rbegin(), unused.rend());
    size_t kept = 0;
    for (const auto& [use, file] : unused) {
        kept += textureBytes(*textures_[file].texture);
        if (kept > keepBytes) textures_.erase(file);
    }
}

} // namespace engine
