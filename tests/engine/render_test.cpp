// The compositor: exact pixels for the blends and copies, golden images for the filtered fixtures.
// Every pixel must match the golden image in tests/data/golden/; a missing one fails. With
// TOYPHONE_UPDATE_GOLDEN=1 in the environment this run's frames become the golden images (look at them!).
#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "frame_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

using namespace engine;
namespace fs = std::filesystem;

uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

uint32_t pixelAt(const Renderer& r, int x, int y) {
    return r.pixels()[y * (r.stride() / 4) + x];
}

// A texture filled by `f(x, y)` returning premultiplied ARGB.
template <class F> Texture* makeTexture(int w, int h, F f) {
    Texture* t = Texture::createBlank(w, h, "test");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->pixels()[y * (t->stride() / 4) + x] = f(x, y);
    return t;
}

// Compares through the PNG encoding on both sides, so straight-alpha rounding cannot differ.
void expectGolden(const Renderer& r, const std::string& name) {
    fs::path golden = fs::path(TOYPHONE_TEST_DATA) / "golden" / (name + ".png");
    if (const char* update = std::getenv("TOYPHONE_UPDATE_GOLDEN");
        update && std::string_view(update) == "1") {
        ASSERT_TRUE(r.writePng(golden.string()));
        std::cout << "updated golden image " << golden << "\n";
        return;
    }
    fs::path actual = fs::temp_directory_path() / ("toyphone-" + name + ".png");
    ASSERT_TRUE(r.writePng(actual.string()));
    ASSERT_TRUE(fs::exists(golden)) << "no golden image " << golden << "; this run's frame is " << actual
                                    << "; look at it, then record it with TOYPHONE_UPDATE_GOLDEN=1";
    std::vector<uint32_t> want, got;
    int ww, wh, gw, gh;
    std::string err;
    ASSERT_TRUE(decodePng(golden.string(), want, ww, wh, err)) << err;
    ASSERT_TRUE(decodePng(actual.string(), got, gw, gh, err)) << err;
    ASSERT_EQ(ww, gw);
    ASSERT_EQ(wh, gh);
    size_t differing = 0;
    for (size_t i = 0; i < want.size(); ++i)
        differing += want[i] != got[i];
    EXPECT_EQ(differing, 0u) << "pixels differ from " << golden << "; this run's frame is " << actual;
}

class RenderTest : public enginetest::EngineTest {};

// labels: thread
TEST_F(RenderTest, MissingImageIsACheckerPlaceholderCachedByName) {
    TextureCache::instance().setAssetDirectory("/nonexistent");
    Texture* t = TextureCache::instance().addImage("nope.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->width(), 64);
    EXPECT_NE(t->pixels()[0], t->pixels()[8]); // the checker alternates every 8 pixels
    EXPECT_EQ(TextureCache::instance().addImage("nope.png"), t);
    RefPtr<Texture> held(t);
    TextureCache::instance().removeAllTextures();
    EXPECT_EQ(held->width(), 64); // a purge never pulls a texture from under its user
}

TEST_F(RenderTest, PngRoundTripKeepsPremultipliedPixels) {
    Texture* t =
        makeTexture(3, 2, [](int x, int y) { return argb(255, uint8_t(x * 100), uint8_t(y * 200), 7); });
    fs::path p = fs::temp_directory_path() / "toyphone-roundtrip.png";
    ASSERT_TRUE(encodePng(p.string(), t->pixels(), 3, 2, t->stride()));
    Texture* back = Texture::createFromFile(p.string(), "roundtrip");
    ASSERT_FALSE(back->isPlaceholder());
    EXPECT_TRUE(back->isOpaque()); // drawn as a plain copy
    Renderer r(3, 2);
    Sprite* s = Sprite::createWithTexture(back);
    s->setAnchorPoint({0, 0});
    r.render(s);
    EXPECT_EQ(pixelAt(r, 2, 1), t->pixels()[1 * (t->stride() / 4) + 2]);
    for (int i = 0; i < 2; ++i)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back->pixels()[i * (back->stride() / 4) + x], t->pixels()[i * (t->stride() / 4) + x]);
}

// One opaque-ish pixel drawn over a known background with each blend, at an integer position.
TEST_F(RenderTest, BlendsOnOnePixel) {
    struct Case {
        const char* name;
        Blend blend;
        uint8_t opacity;
        Color3B tint;
        uint32_t src, dst, want;
    };
    const Case cases[] = {
        {"over opaque", Blend::Normal, 255, Color3B::WHITE, argb(255, 200, 0, 0), argb(255, 0, 0, 100),
         argb(255, 200, 0, 0)},
        {"over half", Blend::Normal, 255, Color3B::WHITE, argb(128, 128, 0, 0), argb(255, 0, 0, 200),
         argb(255, 128, 0, 100)},
        {"over faded", Blend::Normal, 51, Color3B::WHITE, argb(255, 255, 255, 255), argb(255, 0, 0, 0),
         argb(255, 51, 51, 51)},
        {"tint multiplies", Blend::Normal, 255, Color3B{255, 0, 128}, argb(255, 200, 200, 200),
         argb(255, 10, 10, 10), argb(255, 200, 0, 100)},
        {"additive", Blend::Additive, 255, Color3B::WHITE, argb(128, 100, 50, 0), argb(255, 100, 100, 100),
         argb(255, 200, 150, 100)},
        {"erase clears", Blend::Erase, 255, Color3B::WHITE, argb(10, 10, 10, 10), argb(255, 90, 90, 90), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer r(4, 4);
        r.clear({uint8_t((c.dst >> 16) & 0xff), uint8_t((c.dst >> 8) & 0xff), uint8_t(c.dst & 0xff),
                 uint8_t(c.dst >> 24)});
        Sprite* s = Sprite::createWithTexture(makeTexture(1, 1, [&](int, int) { return c.src; }));
        s->setAnchorPoint({0, 0});
        s->setPosition(1, 1); // pixel (1, 2) from the top of a 4-pixel frame
        s->setOpacity(c.opacity);
        s->setColor(c.tint);
        s->setBlend(c.blend);
        r.render(s);
        EXPECT_EQ(pixelAt(r, 1, 2), c.want) << std::hex << pixelAt(r, 1, 2);
        EXPECT_EQ(pixelAt(r, 0, 0), c.dst); // nothing else touched
    }
}

// A tinted, faded image is blended four pixels at a time: rows of every width, a tail of one to three
// pixels included, must blend each pixel once, as the one-pixel formula does.
TEST_F(RenderTest, TintedRowsOfEveryWidthBlendEachPixelOnce) {
    auto channel = [](uint32_t p, int c) { return (p >> (8 * c)) & 0xff; };
    auto div255 = [](unsigned v) { return (v + 128 + ((v + 128) >> 8)) >> 8; };
    auto background = [](int x, int y) { return argb(255, uint8_t(x * 9), uint8_t(y * 40), 120); };
    auto picture = [](int x, int y) { // transparent, half and opaque pixels side by side
        uint8_t a = (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255;
        return argb(a, uint8_t(a * 3 / 4), uint8_t(a / 2), a);
    };
    const Color3B tint{250, 140, 60};
    for (Blend blend : {Blend::Normal, Blend::Additive})
        for (uint8_t opacity : {uint8_t(255), uint8_t(200)})
            for (int w = 1; w <= 9; ++w) {
                SCOPED_TRACE(testing::Message() << "width " << w << " opacity " << int(opacity)
                                                << (blend == Blend::Additive ? " added" : " over"));
                Renderer r(12, 3);
                Texture* under = makeTexture(12, 3, background);
                Sprite* back = Sprite::createWithTexture(under);
                back->setAnchorPoint({0, 0});
                Sprite* s = Sprite::createWithTexture(makeTexture(w, 2, picture));
                s->setAnchorPoint({0, 0});
                s->setPosition(1, 1);
                s->setOpacity(opacity);
                s->setColor(tint);
                s->setBlend(blend);
                back->addChild(s);
                r.render(back);
                const unsigned k[4] = {tint.b * opacity / 255u, tint.g * opacity / 255u,
                                       tint.r * opacity / 255u, opacity};
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 12; ++x) {
                        uint32_t want = background(x, y);
                        if (x >= 1 && x < 1 + w && y < 2) { // node y 1..3: frame rows 0..1, texture rows 0..1
                            uint32_t src = picture(x - 1, y), dst = want;
                            unsigned lit[4];
                            for (int c = 0; c < 4; ++c)
                                lit[c] = div255(channel(src, c) * k[c]);
                            want = 0;
                            for (int c = 0; c < 4; ++c) {
                                unsigned d = channel(dst, c);
                                unsigned sum =
                                    lit[c] + (blend == Blend::Additive ? d : div255(d * (255 - lit[3])));
                                want |= std::min(sum, 255u) << (8 * c);
                            }
                        }
                        EXPECT_EQ(pixelAt(r, x, y), want) << "at " << x << ", " << y;
                    }
            }
}

TEST_F(RenderTest, IntegerPlacementCopiesPixelsExactly) {
    Texture* t =
        makeTexture(5, 3, [](int x, int y) { return argb(255, uint8_t(x * 50), uint8_t(y * 80), 33); });
    Renderer r(16, 16);
    Sprite* s = Sprite::createWithTexture(t);
    s->setAnchorPoint({0, 0});
    s->setPosition(4, 6);
    r.render(s);
    // Node y 6..9 is frame rows 7..9 from the top (16 - 9 = 7); texture row 0 is the top.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixelAt(r, 4 + x, 7 + y), t->pixels()[y * (t->stride() / 4) + x]);
}

TEST_F(RenderTest, GlobalZDrawsOverLaterSiblings) {
    Renderer r(4, 4);
    Node* root = Node::create();
    Sprite* red = Sprite::createWithTexture(makeTexture(4, 4, [](int, int) { return argb(255, 255, 0, 0); }));
    Sprite* blue =
        Sprite::createWithTexture(makeTexture(4, 4, [](int, int) { return argb(255, 0, 0, 255); }));
    for (Sprite* s : {red, blue})
        s->setPosition(2, 2);
    red->setGlobalZOrder(1);
    root->addChild(red);
    root->addChild(blue);
    r.render(root);
    EXPECT_EQ(pixelAt(r, 2, 2), argb(255, 255, 0, 0));
}

// labels: golden
TEST_F(RenderTest, TransformedTintedFadedSpriteGolden) {
    Texture* t = makeTexture(16, 12, [](int x, int y) {
        uint8_t a = y < 3 ? 128 : 255; // a half-transparent top band
        return argb(a, uint8_t(x * 16 * a / 255), uint8_t((255 - x * 16) * a / 255),
                    uint8_t(y * 20 * a / 255));
    });
    Renderer r(64, 64);
    r.clear({30, 40, 70, 255});
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(32, 30);
    s->setRotation(30);
    s->setScale(2.0f, 1.5f);
    s->setColor({255, 200, 120});
    s->setOpacity(200);
    r.render(s);
    expectGolden(r, "sprite_transformed");
}

TEST_F(RenderTest, StillTransformedSpriteFromTheCacheMatchesTheFirstDraw) {
    // A turned image is drawn straight into the frame the first time and from its resampled copy after:
    // both must give the same pixels, at any angle, size, fade and blend, over the edges of the frame too.
    Texture* t = makeTexture(20, 10, [](int x, int y) {
        if (x < 2 || y == 9) return argb(0, 0, 0, 0); // transparent borders
        if (x > 14) return argb(255, 40, 200, 90);    // a flat opaque band
        return argb(uint8_t(120 + x * 6), uint8_t(x * 12), 90, uint8_t(y * 25));
    });
    struct Case {
        float x, y, rotation, scaleX, scaleY;
        uint8_t opacity;
        Blend blend;
    };
    for (const Case& c : {Case{20.3f, 17.8f, -20, 1.3f, 1.3f, 180, Blend::Normal},
                          Case{19.5f, 21.2f, 33, 0.6f, 0.9f, 255, Blend::Normal},
                          Case{21.7f, 18.1f, 47, 2.0f, 0.7f, 255, Blend::Additive},
                          Case{18.2f, 20.6f, 128, 1.7f, 1.7f, 90, Blend::Additive},
                          Case{2.4f, 37.3f, -65, 2.2f, 1.4f, 255, Blend::Normal},
                          Case{20.6f, 19.4f, 8, 2.3f, 2.1f, 255, Blend::Normal}, // rows of many samples
                          Case{19.1f, 20.3f, -12, 2.0f, 2.0f, 140, Blend::Normal},
                          Case{20.2f, 20.8f, 5, 3.0f, 3.0f, 200, Blend::Additive}}) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(c.x, c.y);
        s->setRotation(c.rotation);
        s->setScale(c.scaleX, c.scaleY);
        s->setOpacity(c.opacity);
        s->setBlend(c.blend);
        std::vector<std::vector<uint32_t>> frames;
        Renderer r(40, 40);
        for (int i = 0; i < 3; ++i) { // drawn directly, then resampled into the cache, then copied from it
            r.clear({10, 20, 30, 255});
            r.render(s);
            frames.emplace_back(r.pixels(), r.pixels() + 40 * 40);
        }
        EXPECT_NE(frames[0], std::vector<uint32_t>(40 * 40, argb(255, 10, 20, 30))) << c.rotation;
        EXPECT_EQ(frames[1], frames[0]) << c.rotation;
        EXPECT_EQ(frames[2], frames[0]) << c.rotation;
    }
}

bool covers(PixelBox outer, PixelBox inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

TEST_F(RenderTest, UnchangedSceneHasNoDamageAndAMovedSpriteDamagesItsOldAndNewPlace) {
    Renderer r(64, 64);
    Node* scene = Node::create();
    Sprite* dot = Sprite::createWithTexture(makeTexture(4, 4, [](int, int) { return argb(255, 255, 0, 0); }));
    dot->setPosition(10, 54); // frame pixels x 8..12, y 8..12
    scene->addChild(dot);
    r.renderScene(scene);
    EXPECT_TRUE(covers(r.lastDamage(), {0, 0, 64, 64})); // the first frame is drawn whole
    r.renderScene(scene);
    EXPECT_TRUE(r.lastDamage().empty());
    dot->setPosition(40, 34); // frame pixels x 38..42, y 28..32
    r.renderScene(scene);
    PixelBox d = r.lastDamage();
    EXPECT_TRUE(covers(d, {8, 8, 12, 12}) && covers(d, {38, 28, 42, 32}));
    EXPECT_TRUE(covers({8, 8, 42, 32}, d)) << d.x0 << "," << d.y0 << " " << d.x1 << "," << d.y1;
    EXPECT_EQ(pixelAt(r, 9, 9), argb(255, 0, 0, 0));
    EXPECT_EQ(pixelAt(r, 39, 29), argb(255, 255, 0, 0));
    r.renderScene(scene);
    EXPECT_TRUE(r.lastDamage().empty());
    // A still image drawn between two that move is not drawn again.
    Sprite* still =
        Sprite::createWithTexture(makeTexture(8, 8, [](int, int) { return argb(255, 0, 255, 0); }));
    still->setPosition(56, 8); // frame pixels x 52..60, y 52..60
    scene->addChild(still);
    Sprite* other =
        Sprite::createWithTexture(makeTexture(4, 4, [](int, int) { return argb(255, 0, 0, 255); }));
    other->setPosition(20, 54);
    scene->addChild(other);
    dot->setPosition(10, 54);
    r.renderScene(scene);
    dot->setPosition(12, 54);
    other->setPosition(22, 54);
    r.renderScene(scene);
    EXPECT_TRUE(covers({8, 8, 24, 12}, r.lastDamage()));
    // Painting into a texture the scene shows damages only where the paint went.
    RenderTexture* canvas = RenderTexture::create(32, 32);
    canvas->setPosition(40, 24); // frame pixels x 24..56, y 24..56
    scene->addChild(canvas);
    r.renderScene(scene);
    Sprite* dab = Sprite::createWithTexture(makeTexture(2, 2, [](int, int) { return argb(255, 9, 9, 9); }));
    dab->setPosition(5, 27); // canvas pixels x 4..6, y 4..6
    canvas->begin();
    canvas->visit(dab);
    canvas->end();
    r.renderScene(scene);
    EXPECT_TRUE(covers(r.lastDamage(), {28, 28, 30, 30}) && covers({28, 28, 30, 30}, r.lastDamage()));
    EXPECT_EQ(pixelAt(r, 28, 28), argb(255, 9, 9, 9));
    // Vector shapes that stay the same are not drawn again; new ones are.
    DrawNode* shapes = DrawNode::create();
    shapes->drawDot({5, 5}, 3, {1, 1, 1, 1});
    scene->addChild(shapes);
    r.renderScene(scene);
    r.renderScene(scene);
    EXPECT_TRUE(r.lastDamage().empty());
    shapes->drawDot({20, 5}, 3, {1, 1, 1, 1});
    r.renderScene(scene);
    EXPECT_TRUE(covers(r.lastDamage(), {17, 56, 23, 62}));
    EXPECT_TRUE(covers({0, 54, 26, 64}, r.lastDamage())); // only where the shapes lie, not the whole frame
    // A sprite that comes or goes damages its own place only, whatever changes after it.
    Sprite* pop = Sprite::createWithTexture(makeTexture(4, 4, [](int, int) { return argb(255, 0, 9, 0); }));
    pop->setPosition(50, 30); // frame pixels x 48..52, y 32..36
    scene->addChild(pop, -1); // drawn before all the others, while one of them moves
    other->setPosition(23, 54);
    r.renderScene(scene);
    EXPECT_TRUE(covers(r.lastDamage(), {48, 32, 52, 36}) && covers(r.lastDamage(), {20, 8, 25, 12}));
    EXPECT_TRUE(covers({20, 8, 52, 36}, r.lastDamage()));
    pop->setVisible(false);
    r.renderScene(scene);
    EXPECT_TRUE(covers(r.lastDamage(), {48, 32, 52, 36}) && covers({48, 32, 52, 36}, r.lastDamage()));
    // An overlay drawn over the frame outside the scene: all of it counts as changed, now and next time.
    r.render(Sprite::createWithTexture(makeTexture(2, 2, [](int, int) { return argb(255, 1, 2, 3); })));
    EXPECT_TRUE(covers(r.lastDamage(), {0, 0, 64, 64}));
    r.renderScene(scene);
    EXPECT_TRUE(covers(r.lastDamage(), {0, 0, 64, 64}));
}

// Frame by frame, a renderer that draws only what changed shows what one drawing everything shows.
TEST_F(RenderTest, DrawingOnlyTheDamageGivesTheFullFrame) {
    Texture* pic = makeTexture(20, 10, [](int x, int y) {
        return argb(uint8_t(120 + x * 6), uint8_t(x * 12), 90, uint8_t(y * 25));
    });
    Texture* disc = makeTexture(30, 30, [](int x, int y) {
        return std::hypot(x - 14.5, y - 14.5) < 14 ? argb(255, 255, 255, 255) : 0u;
    });
    Node* scene = Node::create();
    Sprite* back = Sprite::createWithTexture(
        makeTexture(80, 80, [](int x, int y) { return argb(255, uint8_t(x * 3), uint8_t(y * 3), 60); }));
    back->setPosition(40, 40);
    scene->addChild(back);
    Sprite* still = Sprite::createWithTexture(pic);
    still->setPosition(50.4f, 60.7f);
    still->setRotation(25);
    scene->addChild(still);
    Sprite* mover = Sprite::createWithTexture(pic);
    scene->addChild(mover);
    ClippingNode* clip = ClippingNode::create(Sprite::createWithTexture(disc));
    clip->setPosition(25, 25);
    Sprite* clipped = Sprite::createWithTexture(pic);
    clip->addChild(clipped);
    scene->addChild(clip);
    Renderer tracked(80, 80), full(80, 80);
    struct Step {
        Vec2 at;
        float rotation, scale;
        uint8_t opacity;
        Color3B tint;
        Vec2 clippedAt;
    };
    const Step steps[] = {
        {{20, 20}, 0, 1, 255, Color3B::WHITE, {0, 0}},
        {{20, 20}, 0, 1, 255, Color3B::WHITE, {0, 0}},
        {{21.5f, 20}, 10, 1.2f, 255, Color3B::WHITE, {3, 1}},
        {{21.5f, 20}, 10, 1.2f, 255, Color3B::WHITE, {3, 1}},
        {{21.5f, 20}, 10, 1.2f, 255, Color3B::WHITE, {3, 1}},
        {{60, 30}, 10, 1.2f, 140, {255, 120, 40}, {3, 1}},
        {{60, 30}, 90, 0.7f, 140, {255, 120, 40}, {-8, 4}},
        {{60, 30}, 90, 0.7f, 140, {255, 120, 40}, {-8, 4}},
    };
    for (const Step& s : steps) {
        mover->setPosition(s.at);
        mover->setRotation(s.rotation);
        mover->setScale(s.scale);
        mover->setOpacity(s.opacity);
        mover->setColor(s.tint);
        clipped->setPosition(s.clippedAt);
        tracked.renderScene(scene);
        full.clear(); // forgets the last frame: drawn whole
        full.renderScene(scene);
        ASSERT_EQ(std::vector<uint32_t>(tracked.pixels(), tracked.pixels() + 80 * 80),
                  std::vector<uint32_t>(full.pixels(), full.pixels() + 80 * 80))
            << "at step " << (&s - steps);
    }
}

// labels: golden
TEST_F(RenderTest, ClippingNodeShowsContentOnlyInsideTheStencilGolden) {
    // Stencil: a disc whose alpha falls off towards its rim, so the threshold decides the edge.
    Texture* disc = makeTexture(40, 40, [](int x, int y) {
        double d = std::hypot(x - 19.5, y - 19.5) / 20;
        auto a = uint8_t(d >= 1 ? 0 : std::lround((1 - d) * 255));
        return argb(a, a, a, a);
    });
    Texture* checker = makeTexture(64, 64, [](int x, int y) {
        return (x / 8 + y / 8) % 2 ? argb(255, 250, 220, 40) : argb(255, 40, 160, 90);
    });
    Renderer r(64, 64);
    r.clear({0, 0, 0, 255});
    Sprite* stencil = Sprite::createWithTexture(disc);
    stencil->setPosition(32, 32);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.2f);
    Sprite* content = Sprite::createWithTexture(checker);
    content->setPosition(32, 32);
    clip->addChild(content);
    r.render(clip);
    EXPECT_EQ(pixelAt(r, 1, 1), argb(255, 0, 0, 0));   // outside the disc: untouched
    EXPECT_NE(pixelAt(r, 32, 32), argb(255, 0, 0, 0)); // centre: content
    r.render(clip);                                    // the cached stencil gives the same frame
    expectGolden(r, "clipping_node");
}

// labels: golden
TEST_F(RenderTest, RenderTextureStrokeAndEraserGolden) {
    Texture* brush = makeTexture(6, 6, [](int x, int y) {
        double d = std::hypot(x - 2.5, y - 2.5) / 3;
        auto a = uint8_t(d >= 1 ? 0 : 255);
        return argb(a, a, a, a);
    });
    RenderTexture* rt = RenderTexture::create(48, 40);
    rt->begin();
    for (int i = 0; i < 40; ++i) {
        Sprite* dab = Sprite::createWithTexture(brush);
        dab->setPosition(float(4 + i), float(6 + i * 0.7));
        dab->setColor({220, 40, 90});
        rt->visit(dab);
    }
    for (int i = 0; i < 12; ++i) {
        Sprite* dab = Sprite::createWithTexture(brush);
        dab->setBlendFunc({BlendFunc::ZERO, BlendFunc::ZERO});
        dab->setPosition(float(18 + i * 0.5), float(30 - i * 2));
        rt->visit(dab);
    }
    rt->end();
    EXPECT_GT(rt->coverage(), 0.05);
    EXPECT_LT(rt->coverage(), 0.5);
    Renderer r(64, 64);
    r.clear({245, 245, 235, 255});
    rt->setPosition(32, 32);
    r.render(rt);
    expectGolden(r, "render_texture_stroke");
}

// labels: golden
TEST_F(RenderTest, LabelWithShadowBoldItalicsGolden) {
    Label* l = Label::createWithTTF("Hi 42%", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20);
    l->setTextColor({255, 0, 147, 255});
    l->enableBold();
    l->enableItalics();
    l->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
    EXPECT_GT(l->getContentSize().width, 40);
    Renderer r(96, 40);
    r.clear({200, 230, 255, 255});
    l->setPosition(48, 20);
    r.render(l);
    expectGolden(r, "label");
}

TEST_F(RenderTest, LabelCachesItsImageUntilTheTextChanges) {
    Label* l = Label::createWithTTF("10", "missing-font.ttf", 30); // falls back with a warning
    Texture* first = l->renderedTexture();
    ASSERT_NE(first, nullptr);
    l->setString("10");
    EXPECT_EQ(l->renderedTexture(), first);
    l->setString("11");
    EXPECT_NE(l->renderedTexture(), first);
    l->setString(std::string("\xff\xfe", 2)); // odd bytes show nothing rather than failing
    EXPECT_EQ(l->renderedTexture(), nullptr);
}

} // namespace
