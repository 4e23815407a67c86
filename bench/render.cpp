// A heavy frame through the compositor: five full-screen layers, 150 rotated and scaled sprites and
// 2,000 additive particles, against its limit: the same images composited at the same places by plain
// pixman calls with everything set up ahead (no scene graph, every image resampled once, the first
// layer copied, the particles untinted). Prints median and P99 frame times (thread CPU time, so other
// programs on the machine blur the figures less), the limit's median and the ratio of the medians, and
// fails when the flat frame (tinted as the real one) is not the same image as the renderer's.
// TOYPHONE_BENCH_FRAMES sets the number of measured frames (200); TOYPHONE_BENCH_SHOT=FILE writes the
// last frame as PNG to look at.
#include "draw_log.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 768, kH = 1024;
const int kFrames =
    std::getenv("TOYPHONE_BENCH_FRAMES") ? std::atoi(std::getenv("TOYPHONE_BENCH_FRAMES")) : 200;

template <class F> Texture* makeTexture(int w, int h, const char* name, F f) {
    Texture* t = Texture::createBlank(w, h, name);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->pixels()[y * (t->stride() / 4) + x] = f(x, y);
    return t;
}

uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
}

// Thread CPU time: the figure stays meaningful while other programs share the machine.
std::chrono::duration<double, std::milli> cpuNow() {
    timespec ts;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        clock_gettime(CLOCK_MONOTONIC, &ts); // none under Node
    return std::chrono::duration<double, std::milli>(ts.tv_sec * 1e3 + ts.tv_nsec / 1e6);
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / "toyphone-bench-render";
    fs::create_directories(dir);
    TextureCache::instance().setAssetDirectory(dir.string());

    RefPtr<Texture> spark = makeTexture(32, 32, "spark", [](int x, int y) {
        double d = std::hypot(x - 15.5, y - 15.5) / 16;
        unsigned a = d >= 1 ? 0 : unsigned(std::lround((1 - d) * (1 - d) * 255));
        return argb(a, 255, 255, 255);
    });
    encodePng((dir / "spark.png").string(), spark->pixels(), 32, 32, spark->stride());
    std::ofstream(dir / "heavy.plist")
        << "<plist><dict>"
           "<key>maxParticles</key><integer>2000</integer><key>duration</key><real>-1</real>"
           "<key>particleLifespan</key><real>2</real><key>particleLifespanVariance</key><real>0</real>"
           "<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>"
           "<key>speed</key><real>120</real><key>speedVariance</key><real>60</real>"
           "<key>gravityy</key><real>-40</real>"
           "<key>startParticleSize</key><real>28</real><key>startParticleSizeVariance</key><real>8</real>"
           "<key>finishParticleSize</key><real>12</real>"
           "<key>rotationStart</key><real>0</real><key>rotationStartVariance</key><real>180</real>"
           "<key>rotationEnd</key><real>90</real>"
           "<key>sourcePositionVariancex</key><real>300</real><key>sourcePositionVariancey</key><real>300</"
           "real>"
           "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.7</real>"
           "<key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>"
           "<key>finishColorRed</key><real>0.9</real><key>finishColorGreen</key><real>0.2</real>"
           "<key>finishColorBlue</key><real>0.6</real><key>finishColorAlpha</key><real>0.3</real>"
           "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</"
           "integer>"
           "<key>positionType</key><integer>1</integer>"
           "<key>textureFileName</key><string>spark.png</string>"
           "</dict></plist>";

    Director::reset();
    Director& director = Director::instance();
    Scene* scene = Scene::create();
    director.runWithScene(scene);

    std::vector<RefPtr<Texture>> layers;
    for (int i = 0; i < 5; ++i) {
        // From files, as the game's are: the bottom layer is then known to be opaque.
        RefPtr<Texture> made = makeTexture(kW, kH, "layer", [i](int x, int y) {
            unsigned a = i == 0 ? 255 : ((x / 64 + y / 64 + i) % 3 == 0 ? 0 : 90 + 30 * i);
            return argb(a, (x * 255 / kW + 40 * i) % 256, (y * 255 / kH) % 256, 60 * i % 256);
        });
        std::string file = "layer" + std::to_string(i) + ".png";
        encodePng((dir / file).string(), made->pixels(), kW, kH, made->stride());
        layers.emplace_back(TextureCache::instance().addImage(file));
        Sprite* s = Sprite::createWithTexture(layers.back().get());
        s->setPosition(kW / 2, kH / 2);
        scene->addChild(s);
    }
    std::vector<RefPtr<Texture>> pics;
    for (int i = 0; i < 6; ++i)
        pics.emplace_back(makeTexture(64, 64, "pic", [i](int x, int y) {
            bool inside = std::hypot(x - 31.5, y - 31.5) < 30 || (x > 8 && x < 56 && y > 20 && y < 44);
            return inside ? argb(255, 40 * i, 255 - x * 3, y * 4) : 0u;
        }));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(0, kW), uy(0, kH), ua(0, 360), us(0.5f, 1.6f);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 150; ++i) {
        Sprite* s = Sprite::createWithTexture(pics[size_t(i) % pics.size()].get());
        s->setPosition(ux(rng), uy(rng));
        s->setRotation(ua(rng));
        s->setScale(us(rng), us(rng));
        scene->addChild(s);
        sprites.push_back(s);
    }
    ParticleSystem* ps = ParticleSystem::create("heavy.plist");
    ps->setPosition(kW / 2, kH / 2);
    scene->addChild(ps);
    for (int i = 0; i < 150; ++i)
        director.mainLoop(1.0 / 60);

    Renderer renderer(kW, kH);
    // Steady state is what a child sees: the first renders resample the still sprites once.
    for (int i = 0; i < 10; ++i) {
        director.mainLoop(1.0 / 60);
        renderer.renderScene(scene);
    }
    std::vector<double> sceneMs, limitMs;
    bench::DrawLog flat(kW, kH);
    for (int f = 0; f < kFrames; ++f) {
        director.mainLoop(1.0 / 60);
        auto t0 = cpuNow();
        renderer.renderScene(scene);
        auto t1 = cpuNow();
        sceneMs.push_back((t1 - t0).count());
        flat.record(renderer, false);
        auto f0 = cpuNow();
        flat.replay({0, 0, kW, kH});
        limitMs.push_back((cpuNow() - f0).count());
    }
    if (std::getenv("TOYPHONE_BENCH_SHOT")) renderer.writePng(std::getenv("TOYPHONE_BENCH_SHOT"));
    // Resampling differs a little between a flat draw and the renderer's (a few values at edges).
    constexpr int kTolerance = 8;
    flat.record(renderer, true);
    flat.replay({0, 0, kW, kH});
    int difference = flat.maxDifference(renderer);
    size_t particles = ps->snapshot().size();

    double median = percentile(sceneMs, 0.5), p99 = percentile(sceneMs, 0.99);
    std::printf("# %zu particles alive, %d frames\n", particles, kFrames);
    std::printf("BENCH render.median_ms %.3f ms\n", median);
    std::printf("BENCH render.p99_ms %.3f ms\n", p99);
    double limit = percentile(limitMs, 0.5);
    std::printf("BENCH render.limit_ms %.3f ms\n", limit);
    std::printf("BENCH render.ratio_to_limit %.3f x\n", median / limit);
    std::printf("BENCH render.flat_difference %d values\n", difference);
    if (difference > kTolerance) {
        std::printf("# the flat frame is not the renderer's image: %d values apart\n", difference);
        return 1;
    }
    return 0;
}
