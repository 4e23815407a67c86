// The texture cache: images by name, read ahead and decoded by worker threads.
//
// [SECTION] Reading: worker threads open the files asked for in order and decode them side by side
// (TextureCache::Loader)
// [SECTION] The cache: images by name, purges and the trim to a memory budget (TextureCache)
#include "engine/texture.h"

#include "engine/log.h"
#include "engine/threads.h"

#if TOYPHONE_THREADS
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {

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

// [SECTION] The cache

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
