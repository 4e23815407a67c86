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

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

// Larger images are refused rather than risking a huge allocation from a corrupt header.
constexpr int kMaxSide = 8192;

uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto mul = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
    return uint32_t(a) << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

} // namespace

bool decodePng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height,
               std::string& error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = img.message;
        png_image_free(&img);
        return false;
    }
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
        error = "unsupported image size";
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        error = img.message;
        png_image_free(&img);
        return false;
    }
    width = int(img.width);
    height = int(img.height);
    pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        pixels[i] = premultiply(p[0], p[1], p[2], p[3]);
    }
    return true;
}

DecodedImage DecodedImage::read(const std::string& path) {
    DecodedImage d;
    d.ok = decodePng(path, d.pixels, d.width, d.height, d.error);
    if (!d.ok) return d;
    const std::vector<uint32_t>& data = d.pixels;
    const int w = d.width, h = d.height;
    d.opaque = std::all_of(data.begin(), data.end(), [](uint32_t v) { return (v >> 24) == 0xff; });
    // Full-screen overlays are often clear but for a frame or a panel: find the box of what shows.
    PixelBox v{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = &data[size_t(y) * w];
        int first = 0, last = w;
        while (first < w && (row[first] >> 24) == 0)
            ++first;
        if (first == w) continue;
        while ((row[last - 1] >> 24) == 0)
            --last;
        v = {std::min(v.x0, first), std::min(v.y0, y), std::max(v.x1, last), y + 1};
    }
    d.visible = v.empty() ? PixelBox{} : v;
    return d;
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
    return image_ ? pixman_image_get_data(image_) : nullptr;
}
int Texture::stride() const {
    return image_ ? pixman_image_get_stride(image_) : 0;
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
    if (!t) return nullptr;
    t->placeholder_ = true;
    uint32_t* px = t->pixels();
    int rowPixels = t->stride() / 4;
    for (int y = 0; y < t->height_; ++y)
        for (int x = 0; x < t->width_; ++x)
            px[y * rowPixels + x] = ((x / 8 + y / 8) % 2) ? 0xffff00ffu : 0xff808080u;
    return t;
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
    t->width_ = image.width;
    t->height_ = image.height;
    t->opaque_ = image.opaque;
    t->visible_ = image.visible;
    t->adopted_ = std::move(image.pixels);
    t->image_ =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, t->width_, t->height_, t->adopted_.data(), t->width_ * 4);
    if (!t->image_) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

// [SECTION] Prefetching: one worker thread reads the files asked for, in order.

class TextureCache::Loader {
  public:
    Loader() : thread_([this] { run(); }) {}
    ~Loader() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    std::future<DecodedImage> read(std::string path) {
        std::packaged_task<DecodedImage()> task(
            [path = std::move(path)] { return DecodedImage::read(path); });
        std::future<DecodedImage> result = task.get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
        }
        wake_.notify_one();
        return result;
    }

  private:
    void run() {
        for (;;) {
            std::packaged_task<DecodedImage()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<DecodedImage()>> queue_;
    bool stop_ = false;
    std::thread thread_; // last: starts once everything above exists
};

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::prefetch(const std::string& file) {
    if (file.empty() || textures_.count(file) || prefetched_.count(file)) return;
    if (!loader_) loader_ = std::make_unique<Loader>();
    prefetched_[file] = {loader_->read(fullPath(file)), trims_};
}

std::string TextureCache::fullPath(const std::string& file) const {
    if (file.empty() || file[0] == '/' || assetDir_.empty()) return file;
    return assetDir_ + "/" + file;
}

Texture* TextureCache::addImage(const std::string& file) {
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
        t = Texture::createFromFile(fullPath(file), file);
    }
    if (t) textures_[file] = {t, ++uses_};
    return t;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    prefetched_.clear();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second.texture->referenceCount() <= 1; });
}

void TextureCache::trim(size_t keepBytes) {
    // A prefetch survives the trim of the screen that follows it (a page turn rebuilds the screen that
    // asked), not the one after.
    ++trims_;
    std::erase_if(prefetched_, [this](const auto& kv) { return kv.second.trims + 1 < trims_; });
    std::vector<std::pair<uint64_t, std::string>> unused; // most recent first
    for (const auto& [file, e] : textures_)
        if (e.texture->referenceCount() <= 1) unused.emplace_back(e.lastUse, file);
    std::sort(unused.rbegin(), unused.rend());
    size_t kept = 0;
    for (const auto& [use, file] : unused) {
        const Texture& t = *textures_[file].texture;
        kept += size_t(t.height()) * size_t(t.stride());
        if (kept > keepBytes) textures_.erase(file);
    }
}

} // namespace engine
