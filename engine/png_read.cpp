// PNG files read through libpng (any kind of PNG, and every broken one explained) and written.
//
// [SECTION] Reading: the header alone or the whole file, the game's own kind through the fast reader
// first (DecodedImage, decodePng)
// [SECTION] Writing (encodePng)
#include "engine/png_internal.h"
#include "engine/texture.h"

#include <png.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace engine {

// [SECTION] Reading

namespace {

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

void premultiply(DecodedImage& d) {
    Premultiplier m{d.width, d.height};
    for (int y = 0; y < d.height; ++y)
        m.row(&d.pixels[size_t(y) * d.width], y);
    m.finish(d);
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

// [SECTION] Writing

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

} // namespace engine
