// Textures and the texture cache.
//
// [SECTION] Decoding: PNG files to premultiplied pixels and back (decodePng, DecodedImage, encodePng)
// [SECTION] Textures: blank, checker placeholder, from a file or from decoded pixels
// [SECTION] Prefetching: one worker thread reads the files asked for, in order (TextureCache::Loader)
// [SECTION] The cache: images by name, purges and the trim to a memory budget
#include "engine/texture.h"

#include "engine/log.h"

#include <pixman.h>
#include <png.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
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

// Premultiplies the straight-alpha pixels in place, and notes whether all are opaque and where the
// ones that are not fully transparent lie (full-screen overlays are often clear but for a frame).
void premultiply(DecodedImage& d) {
    const int w = d.width, h = d.height;
    bool opaque = true;
    PixelBox v{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        uint32_t* row = &d.pixels[size_t(y) * w];
        int first = w, last = 0;
        for (int x = 0; x < w; ++x) {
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
        if (first < last) v = {std::min(v.x0, first), std::min(v.y0, y), std::max(v.x1, last), y + 1};
    }
    d.opaque = opaque;
    d.visible = v.empty() ? PixelBox{} : v;
}

} // namespace

namespace {

// Reads `file` (closed after) up to its header, or (given `d`) whole; the message says what failed.
bool readPngFile(FILE* file, DecodedImage* d, PngReader& r) {
    r.file = file;
    if (!r.file) {
        std::snprintf(r.message, sizeof r.message, "cannot open the file");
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
    DecodedImage image = pending_.get(); // waits if the worker is still on it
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

class TextureCache::Loader {
  public:
    Loader() {
        const int n = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, kThreads);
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
    struct Job {
        std::string path;
        std::promise<DecodedImage> result;
    };
    void run() {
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
            job.result.set_value(DecodedImage::read(file));
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stop_ = false;
    pid_t pid_ = getpid();
    std::vector<std::thread> threads_; // last: they start once everything above exists
};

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
    if (loader_ && !loader_->ownedByThisProcess()) {
        // Its threads stayed with the parent: joining them here would wait for ever.
        (void)loader_.release();
        prefetched_.clear();
    }
    if (!loader_) loader_ = std::make_unique<Loader>();
    return *loader_;
}

void TextureCache::prefetch(const std::string& file) {
    if (file.empty() || textures_.count(file) || prefetched_.count(file)) return;
    prefetched_[file] = {loader().read(fullPath(file)), trims_};
}

std::string TextureCache::fullPath(const std::string& file) const {
    if (file.empty() || file[0] == '/' || assetDir_.empty()) return file;
    return assetDir_ + "/" + file;
}

Texture* TextureCache::addImage(const std::string& file) {
    if (opening_ && std::find(opening_->begin(), opening_->end(), file) == opening_->end())
        opening_->push_back(file);
    auto it = textures_.find(file);
    if (it != textures_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.texture.get();
    }
    Texture* t = nullptr;
    if (auto p = prefetched_.find(file); p != prefetched_.end()) {
        DecodedImage image = p->second.image.get(); // waits if the worker is still on it
        prefetched_.erase(p);
        t = Texture::createFromDecoded(std::move(image), file);
    } else {
        // The size now, the pixels from the workers: a screen's images are decoded side by side
        // while it is built, and the first look at a texture's pixels waits for them.
        int w = 0, h = 0;
        DecodedImage header;
        if (DecodedImage::readSize(fullPath(file), w, h, header.error))
            pending_.emplace_back(t = Texture::createPending(w, h, file, loader().read(fullPath(file))));
        else
            t = Texture::createFromDecoded(std::move(header), file);
    }
    if (t && !t->placeholder_ && !makeRoom(textureBytes(*t))) { // a pending texture is not waited for
        warnf("texture: \"%s\" (%d x %d) does not fit the image budget of %zu MB; showing a placeholder",
              file.c_str(), t->width(), t->height(), budget_ >> 20);
        t = Texture::createPlaceholder(64, 64, file);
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

bool TextureCache::makeRoom(size_t more) {
    size_t held = bytes();
    if (held + more <= budget_) return true;
    std::vector<std::pair<uint64_t, std::string>> unused; // oldest first
    for (const auto& [file, e] : textures_)
        if (this->unused(*e.texture)) unused.emplace_back(e.lastUse, file);
    std::sort(unused.begin(), unused.end());
    for (const auto& [use, file] : unused) {
        if (held + more <= budget_) break;
        held -= textureBytes(*textures_[file].texture);
        textures_.erase(file);
    }
    return held + more <= budget_;
}

void TextureCache::beginOpening(const std::string& name) {
    opening_ = &openings_[name];
    opening_->clear();
}

void TextureCache::endOpening() {
    opening_ = nullptr;
}

void TextureCache::prefetchOpening(const std::string& name) {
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
    for (const RefPtr<Texture>& t : pending_)
        t->settled();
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
