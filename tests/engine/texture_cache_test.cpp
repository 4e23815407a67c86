// The texture cache's purge: what is on screen stays shared, recently used images stay up to the
// budget, the rest is let go. Prefetching: images read on the worker thread arrive as they would
// have been read on the spot, and one not asked for is let go at the second trim. Openings: what a screen
// asked for as it was built is read ahead the next time. The budget: the cache never holds more.
// labels of every test here: thread
#include "engine/ref.h"
#include "engine/texture.h"
#include "frame_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace engine;
namespace fs = std::filesystem;

class TextureCacheTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A folder per process: ctest runs these cases side by side, and one of them deletes files.
        dir = fs::temp_directory_path() /
              std::string("toyphone-texture-cache-").append(std::to_string(getpid()));
        fs::create_directories(dir);
        std::vector<uint32_t> pixels(16 * 16, 0xff336699u);
        for (const char* name : {"a.png", "b.png", "c.png"})
            ASSERT_TRUE(encodePng((dir / name).string(), pixels.data(), 16, 16, 16 * 4));
        TextureCache::instance().removeAllTextures();
        TextureCache::instance().setAssetDirectory(dir.string());
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        fs::remove_all(dir);
    }
    fs::path dir;
    static constexpr size_t kOne = 16 * 16 * 4; // bytes of one image
};

TEST_F(TextureCacheTest, TrimKeepsImagesInUseAndTheLastUsedUpToTheBudget) {
    auto& cache = TextureCache::instance();
    cache.addImage("a.png");
    RefPtr<Texture> shown(cache.addImage("b.png"));
    Texture* recent = cache.addImage("c.png");
    AutoreleasePool::instance().drain(); // as at the end of a frame: only the cache and `shown` hold
    cache.trim(kOne);
    EXPECT_EQ(cache.size(), 2u); // "a.png" went: the oldest unused one
    EXPECT_EQ(cache.addImage("b.png"), shown.get());
    EXPECT_EQ(cache.addImage("c.png"), recent);
    cache.trim(0);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.addImage("b.png"), shown.get()); // one decode for every sprite of the image shown
}

TEST_F(TextureCacheTest, AskingAgainMakesAnImageRecent) {
    auto& cache = TextureCache::instance();
    Texture* first = cache.addImage("a.png");
    cache.addImage("b.png");
    cache.addImage("a.png");
    AutoreleasePool::instance().drain();
    cache.trim(kOne);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.addImage("a.png"), first);
}

// Runs under ThreadSanitizer with the other thread tests: the worker's reads against the frame's.
TEST_F(TextureCacheTest, PrefetchThreadHandsOverWhatAReadOnTheSpotWouldGive) {
    auto& cache = TextureCache::instance();
    std::vector<std::string> files;
    for (int k = 0; k < 12; ++k) {
        // Each a size of its own, clear but for a box, so size, pixels and the visible box all count.
        int w = 8 + k, h = 20 - k;
        std::vector<uint32_t> pixels(size_t(w) * h, 0);
        for (int y = 1; y < h - 1; ++y)
            pixels[size_t(y) * w + k % w] = 0xff000000u | uint32_t(k * 20);
        files.push_back(std::string("p").append(std::to_string(k)).append(".png"));
        ASSERT_TRUE(encodePng((dir / files.back()).string(), pixels.data(), w, h, w * 4));
    }
    files.push_back("missing.png");
    for (const std::string& f : files)
        cache.prefetch(f);
    // What is still being read comes down to nothing once the workers are done.
    EXPECT_LE(cache.readsInFlight(), files.size());
    for (int waited = 0; cache.readsInFlight() > 0 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(cache.readsInFlight(), 0u);
    for (auto f = files.rbegin(); f != files.rend(); ++f) {
        Texture* got = cache.addImage(*f);
        RefPtr<Texture> direct(Texture::createFromFile((dir / *f).string(), *f));
        ASSERT_TRUE(got && direct);
        EXPECT_EQ(got->isPlaceholder(), *f == "missing.png");
        ASSERT_EQ(got->size(), direct->size()) << *f;
        EXPECT_EQ(got->isOpaque(), direct->isOpaque());
        PixelBox a = got->visibleBox(), b = direct->visibleBox();
        EXPECT_TRUE(a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1) << *f;
        for (int y = 0; y < got->height(); ++y)
            for (int x = 0; x < got->width(); ++x)
                ASSERT_EQ(got->pixels()[y * got->stride() / 4 + x],
                          direct->pixels()[y * direct->stride() / 4 + x]);
    }
}

TEST_F(TextureCacheTest, APrefetchOutlivesOneTrimButNotTwo) {
    auto& cache = TextureCache::instance();
    cache.prefetch("a.png");
    cache.prefetch("b.png");
    cache.prefetch("c.png");
    cache.addImage("c.png"); // the worker reads in order: "a.png" and "b.png" are read by now
    fs::remove(dir / "a.png");
    fs::remove(dir / "b.png");
    cache.trim(0); // the next screen opens
    EXPECT_FALSE(cache.addImage("a.png")->isPlaceholder());
    cache.trim(0);
    EXPECT_TRUE(cache.addImage("b.png")->isPlaceholder()); // never asked for: dropped, read again
}

TEST_F(TextureCacheTest, AnOpeningIsReadAheadAsItWasLastBuilt) {
    auto& cache = TextureCache::instance();
    cache.addImage("c.png"); // before the opening: not part of it
    cache.beginOpening("level 1");
    cache.addImage("a.png");
    cache.addImage("b.png");
    cache.addImage("a.png");
    cache.endOpening();
    cache.addImage("c.png");
    cache.removeAllTextures();
    cache.prefetchOpening("level 1");
    cache.prefetchOpening("level 2"); // never built: nothing to read
    cache.addImage("b.png");          // the worker reads in order: "a.png" is read by now
    fs::remove(dir / "a.png");
    fs::remove(dir / "c.png");
    EXPECT_FALSE(cache.addImage("a.png")->isPlaceholder());
    EXPECT_TRUE(cache.addImage("c.png")->isPlaceholder());
}

// A child forked while the workers are still reading (a benchmark's or the monkey's launch) has no
// workers of its parent's: it reads what it needs again instead of waiting for ever.
TEST_F(TextureCacheTest, AChildForkedMidReadGetsEveryImage) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // A sanitizer's own allocator and locks may be held by a worker at the fork, and the child then
    // hangs in them: only the plain build can show what the game's own code does.
    GTEST_SKIP() << "a child forked while threads run cannot run under a sanitizer";
#endif
    auto& cache = TextureCache::instance();
    constexpr int kSide = 1024, kFiles = 12;
    std::vector<uint32_t> noise(size_t(kSide) * kSide);
    uint32_t seed = 1;
    for (uint32_t& p : noise)
        p = 0xff000000u | ((seed = seed * 1664525u + 1013904223u) >> 8); // slow to decode
    for (int k = 0; k < kFiles; ++k)
        ASSERT_TRUE(encodePng((dir / ("big" + std::to_string(k) + ".png")).string(), noise.data(), kSide,
                              kSide, kSide * 4));
    for (int k = 1; k < kFiles; ++k)
        cache.prefetch("big" + std::to_string(k) + ".png");
    RefPtr<Texture> pending(cache.addImage("big0.png")); // its pixels still on a worker
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool whole = pending->pixels()[kSide * kSide - 1] == noise.back();
        for (int k = 1; k < kFiles; ++k) {
            Texture* t = cache.addImage("big" + std::to_string(k) + ".png");
            whole = whole && !t->isPlaceholder() && t->pixels()[kSide + 1] == noise[kSide + 1];
        }
        _exit(whole ? 0 : 1);
    }
    int status = -1;
    for (int waited = 0; waited < 30000 && waitpid(child, &status, WNOHANG) == 0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!WIFEXITED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child waited for its parent's workers";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's images are not the files'";
    cache.settleAll();
}

// A file whose header reads but whose pixels do not shows the placeholder at the header's size, the
// size sprites are laid out with, whether it was read ahead or not.
TEST_F(TextureCacheTest, ABrokenImageIsTheSamePlaceholderReadAheadOrNot) {
    auto& cache = TextureCache::instance();
    std::vector<uint32_t> pixels(40 * 30, 0xff123456u);
    ASSERT_TRUE(encodePng((dir / "broken.png").string(), pixels.data(), 40, 30, 40 * 4));
    fs::resize_file(dir / "broken.png", fs::file_size(dir / "broken.png") - 20); // cut into the pixels
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "read ahead" : "asked for");
        cache.removeAllTextures();
        if (ahead) cache.prefetch("broken.png");
        RefPtr<Texture> t(cache.addImage("broken.png"));
        cache.settleAll();
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_EQ(t->width(), 40);
        EXPECT_EQ(t->height(), 30);
    }
}

TEST_F(TextureCacheTest, TheBudgetDropsUnusedImagesFirstThenRefusesWithThePlaceholder) {
    auto& cache = TextureCache::instance();
    cache.setBudget(2 * kOne);
    RefPtr<Texture> a(cache.addImage("a.png"));
    cache.addImage("b.png");
    AutoreleasePool::instance().drain(); // only the cache holds "b.png"
    RefPtr<Texture> c(cache.addImage("c.png"));
    EXPECT_FALSE(c->isPlaceholder()); // "b.png" made room
    EXPECT_EQ(cache.bytes(), 2 * kOne);
    fs::copy_file(dir / "a.png", dir / "d.png");
    EXPECT_TRUE(cache.addImage("d.png")->isPlaceholder()); // both held elsewhere: no room
    EXPECT_LE(cache.bytes(), 2 * kOne + 64 * 64 * 4);
    cache.setBudget(size_t(256) << 20);
}

} // namespace
