#pragma once
// Images by file name. The cache holds one reference per file; sprites hold their own, so purging the
// cache never pulls a texture from under a sprite that still shows it.
#include "engine/math.h"
#include "engine/ref.h"

#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef union pixman_image pixman_image_t;

namespace engine {

// A box of pixels of a texture or a frame: top-left origin, half-open.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// A PNG read into memory and looked over, not yet a texture: what a worker thread hands back. Its rows
// are decoded straight into the buffer the texture made from it takes over.
struct DecodedImage {
    std::unique_ptr<uint32_t[]> pixels; // width * height premultiplied ARGB32, rows packed
    int width = 0, height = 0;
    bool ok = false;
    std::string error;
    bool opaque = false;
    PixelBox visible;
    static DecodedImage read(const std::string& path);
    static DecodedImage read(FILE* file); // closes the file
    // Every chunk of the PNG at `path` is in the file, up to its end chunk (nothing is decoded).
    static bool looksWhole(const std::string& path);
    // Only the header: the size, or false with `error` set (refused above kMaxImageSide).
    static bool readSize(const std::string& path, int& width, int& height, std::string& error);
};

class Texture : public Ref {
  public:
    // Premultiplied ARGB32 pixels; a missing or broken file gives a magenta/grey checker placeholder.
    static Texture* createFromFile(const std::string& path, const std::string& name);
    static Texture* createFromDecoded(DecodedImage&& image, const std::string& name);
    static Texture* createBlank(int width, int height, const std::string& name); // transparent
    // The magenta/grey checker shown in place of an image that could not be loaded.
    static Texture* createPlaceholder(int width, int height, const std::string& name);
    ~Texture() override;
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return settled().placeholder_; }
    // Every pixel fully opaque (known for images loaded from files; drawn-into textures say no).
    bool isOpaque() const { return settled().opaque_; }
    // Where the pixels that are not fully transparent lie (known for images loaded from files;
    // drawn-into textures say the whole image): drawing may skip the rest.
    PixelBox visibleBox() const { return settled().visible_; }
    pixman_image_t* image() const { return settled().image_; }
    uint32_t* pixels() const;
    int stride() const; // bytes per row
    // Bumped whenever the pixels change after creation (render textures), so caches can notice.
    uint64_t revision() const { return revision_; }
    // The box of pixels changed since `revision` (the whole image when that is many changes ago).
    PixelBox changedSince(uint64_t revision) const;
    // Unique for the life of the process (an address may be reused by a later texture).
    uint64_t id() const { return id_; }
    void touch() { touch({0, 0, width_, height_}); }
    void touch(PixelBox changed); // only these pixels changed

  private:
    friend class TextureCache;
    Texture() = default;
    static Texture* make(const std::string& name); // a new id, no pixels yet
    // A texture of a known size whose pixels a worker is still decoding: the first look at them
    // waits for the worker (or finds the placeholder if the file turns out broken).
    static Texture* createPending(int width, int height, const std::string& name,
                                  std::future<DecodedImage> pixels);
    const Texture& settled() const {
        if (pending_.valid()) const_cast<Texture*>(this)->settle();
        return *this;
    }
    void settle();
    bool adopt(DecodedImage&& image); // takes the pixels over; false if pixman refuses them
    void fillPlaceholder();           // the checker over the whole texture
    bool allocate(int width, int height);
    int width_ = 0, height_ = 0;
    std::string name_;
    bool placeholder_ = false;
    bool opaque_ = false;
    PixelBox visible_;
    uint64_t revision_ = 0;
    std::vector<PixelBox> changes_; // of the last revisions, the newest last
    uint64_t id_ = 0;
    pixman_image_t* image_ = nullptr;
    std::unique_ptr<uint32_t[]> adopted_; // the pixels under image_ when they came from a file
    std::future<DecodedImage> pending_;   // valid until the worker's pixels are taken over
};

// The largest image side the game reads: more than any screen could show. A file claiming more gets
// the placeholder before anything is allocated for it.
constexpr int kMaxImageSide = 4096;
// Buffers from this size up (a 128 x 256 image) are mapped on their own and go back to the system
// when freed.
constexpr size_t kImageBufferBytes = size_t(128) << 10;
size_t textureBytes(const Texture& t); // its pixels' bytes

// Reads a PNG into premultiplied ARGB32; false (with `error` set) when the file is missing, broken or
// larger than kMaxImageSide on a side.
bool decodePng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height,
               std::string& error);

// Writes premultiplied ARGB32 pixels as a straight-alpha RGBA PNG.
bool encodePng(const std::string& path, const uint32_t* pixels, int width, int height, int strideBytes);

class TextureCache {
  public:
    static TextureCache& instance();
    TextureCache();
    ~TextureCache();
    // Looks the file up in the asset folder; logs one line and returns a placeholder if it cannot load.
    // The texture comes back with its size at once and its pixels from the workers, waited for at
    // the first look at them or at the end of the frame.
    Texture* addImage(const std::string& file);
    // Starts reading the file on a worker thread, so a later addImage finds its pixels decoded
    // rather than decoding them in the middle of a frame: a screen asks for the images a tap swaps
    // in (a pressed bubble, the next picture) when it opens. Kept until asked for, or until the
    // second trim after it. A forked child starts workers of its own and drops its parent's prefetches.
    void prefetch(const std::string& file);
    size_t readsInFlight() const; // images read ahead whose pixels the workers are still decoding
    // Waits for the pixels of every image asked for so far: the end of each frame, so a broken file is
    // named in the frame that asked for it and every image is whole before anything draws it.
    void settleAll();
    void removeAllTextures();    // drops the cache's references only
    void removeUnusedTextures(); // drops textures nobody but the cache holds
    // Drops the textures nobody but the cache holds, except the most recently asked-for ones up to
    // `keepBytes` of pixels, so a screen that comes back soon is not decoded again.
    void trim(size_t keepBytes);
    // The cache keeps the pixels it holds under this many bytes: before it takes an image over the
    // budget it drops textures nobody else holds, oldest first, and if that is not enough the image
    // shows the placeholder (with one line) instead.
    void setBudget(size_t bytes) { budget_ = bytes; }
    size_t bytes() const; // pixels the cache holds

    // Openings: the images asked for while a screen is built are remembered under a name the game
    // gives that opening, so that when the screen is about to open again (a press animation or a
    // loading screen runs first) they can be read ahead on the worker.
    void beginOpening(const std::string& name); // until endOpening, addImage calls are remembered
    void endOpening();
    void prefetchOpening(const std::string& name); // what that opening asked for the last time
    // Asked first whenever an opening is about to be read ahead: a host whose asset folder fills as
    // the game goes (the browser page) fetches that opening's files then, and answers false while they
    // are on their way (nothing is read ahead then; each image is read when it is asked for).
    void setOpeningListener(std::function<bool(const std::string& name)> listener) {
        openingListener_ = std::move(listener);
    }
    // The openings as lines of "NAME<tab>FILE", in the order asked for: the asset folder's
    // "openings.tsv" holds those of a run through every screen, so even a first opening is read ahead.
    std::string writeOpenings() const;
    void readOpenings(const std::string& text); // adds to what is known, an opening at a time
    // Also reads the folder's openings, if it has them.
    void setAssetDirectory(const std::string& dir);
    const std::string& assetDirectory() const { return assetDir_; }
    std::string fullPath(const std::string& file) const;
    size_t size() const { return textures_.size(); }

  private:
    std::string assetDir_ = "assets";
    struct Entry {
        RefPtr<Texture> texture;
        uint64_t lastUse = 0; // addImage calls so far when it was last asked for
    };
    std::map<std::string, Entry> textures_;
    uint64_t uses_ = 0;
    class Loader;
    std::unique_ptr<Loader> loader_; // started on the first image read
    Loader& loader();
    void leaveParentsWorkers(); // in a forked child: reads only our own workers will finish
    friend class Texture;       // a pending texture's first look at its pixels calls it too
    struct Prefetched {
        std::future<DecodedImage> image;
        uint64_t trims = 0; // trims so far when it was asked for
    };
    std::map<std::string, Prefetched> prefetched_;
    std::vector<RefPtr<Texture>> pending_; // textures made before their pixels arrived
    uint64_t trims_ = 0;
    bool makeRoom(size_t more);              // drops unused textures until `more` bytes fit the budget
    void dropUnusedBeyond(size_t keepBytes); // unused textures past the most recent keepBytes
    bool fits(const std::string& file, int width, int height); // makeRoom, or one line saying it cannot
    bool unused(const Texture& t) const; // held by nobody but the cache (and its wait for the pixels)
    size_t budget_ = size_t(256) << 20;
    std::map<std::string, std::vector<std::string>> openings_;
    std::vector<std::string>* opening_ = nullptr; // the opening being remembered
    std::function<bool(const std::string&)> openingListener_;
};

} // namespace engine
