// Textures: blank, the checker placeholder, from a file or from decoded pixels, and pending ones whose
// pixels a worker is still decoding.
#include "engine/texture.h"

#include "engine/log.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Images drawn into (render textures, labels, scratch frames) are never larger than this either.
constexpr int kMaxSide = 8192;

} // namespace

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

} // namespace engine
