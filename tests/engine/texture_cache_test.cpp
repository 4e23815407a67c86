// The texture cache's purge: what is on screen stays shared, recently used images stay up to the
// budget, the rest is let go.
#include "engine/ref.h"
#include "engine/texture.h"
#include "frame_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace engine;
namespace fs = std::filesystem;

class TextureCacheTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / "toyphone-texture-cache";
        fs::create_directories(dir);
        std::vector<uint32_t> pixels(16 * 16, 0xff336699u);
        for (const char* name : {"a.png", "b.png", "c.png"})
            ASSERT_TRUE(encodePng((dir / name).string(), pixels.data(), 16, 16, 16 * 4));
        TextureCache::instance().removeAllTextures();
        TextureCache::instance().setAssetDirectory(dir.string());
    }
    void TearDown() override { TextureCache::instance().removeAllTextures(); }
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

} // namespace
