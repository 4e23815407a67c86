/*
 * Checks the scene tree's geometry and bookkeeping: child order and lookup, bounding boxes,
 * conversion between spaces, the mapping to device pixels, the JSON description and reference
 * counting. Most tests build a few nodes, set their transforms and compare the results with values
 * worked out by hand. New nodes are held by the autorelease pool, so they stay usable through a
 * test that runs no frame, even without a parent.
 */
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "frame_helpers.h"

#include <nlohmann/json.hpp>

using namespace engine;
using enginetest::EngineTest;

namespace {

class NodeTest : public EngineTest {};

// Compares within a thousandth, since scaling and rotation leave small float errors.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

TEST_F(NodeTest, ChildrenDrawByLocalZThenInsertionAndLookUpByTagAndName) {
    auto* p = Node::create();
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    auto* d = Node::create();
    p->addChild(a, 1, 10);
    p->addChild(b, -1, std::string("b"));
    p->addChild(c, 1);
    p->addChild(d, 0);
    std::vector<Node*> order;
    for (auto& k : p->getChildren())
        order.push_back(k.get());
    // The z values are b -1, d 0, then a and c at 1, where a goes first because it was added
    // first.
    EXPECT_EQ(order, (std::vector<Node*>{b, d, a, c}));
    a->setLocalZOrder(5);
    EXPECT_EQ(p->getChildren().back().get(), a);
    EXPECT_EQ(p->getChildByTag(10), a);
    EXPECT_EQ(p->getChildByName("b"), b);
    EXPECT_EQ(p->getChildByTag(99), nullptr);
    p->removeChildByTag(10);
    EXPECT_EQ(p->getChildrenCount(), 3u);
    // The pool still holds a after its removal, so it can be asked for its parent.
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotationInTheParentsSpace) {
    // The position is where the anchor lands. With a centre anchor, 40 x 20 at (100, 200) starts
    // at (80, 190); scaled by 2 and 0.5 it is 80 x 10 and starts at (60, 195). A quarter turn
    // swaps the sides to 20 x 40, and zero scale shrinks the box to the position itself.
    struct Case {
        Vec2 anchor;
        float sx, sy, rotation;
        Rect box;
    } cases[] = {
        {{0, 0}, 1, 1, 0, {100, 200, 40, 20}},         {{0.5f, 0.5f}, 1, 1, 0, {80, 190, 40, 20}},
        {{0.5f, 0.5f}, 2, 0.5f, 0, {60, 195, 80, 10}}, {{0.5f, 0.5f}, 1, 1, 90, {90, 180, 20, 40}},
        {{0, 0}, 1, 1, 90, {100, 160, 20, 40}}, // clockwise: the box swings below the anchor
        {{0.5f, 0.5f}, 0, 0, 0, {100, 200, 0, 0}},
    };
    for (const auto& c : cases) {
        auto* n = Node::create();
        n->setContentSize({40, 20});
        n->setPosition(100, 200);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << " scale " << c.sx << "x" << c.sy
                                        << " rotation " << c.rotation);
        expectRect(n->getBoundingBox(), c.box.origin.x, c.box.origin.y, c.box.size.width, c.box.size.height);
    }
    // A zero-size box is a point that still contains and intersects.
    Rect point(5, 5, 0, 0);
    EXPECT_TRUE(point.containsPoint({5, 5}));
    // Edges count as inside: the two shapes share only the corner (5, 5).
    EXPECT_TRUE(point.intersectsRect({0, 0, 5, 5}));
}

TEST_F(NodeTest, LayerSitsByItsCornerAndScalesAboutItsAnchor) {
    auto* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(768, 1024));
    expectRect(layer->getBoundingBox(), 0, 0, 768, 1024);
    // For a layer the anchor is just the pivot for scaling; moving it does not shift the layer as
    // it would a plain node.
    layer->setAnchorPoint({0.5f, 0});
    layer->setScaleY(0.95f);
    expectRect(layer->getBoundingBox(), 0, 0, 768, 1024 * 0.95f); // the bottom edge stays put
    layer->setAnchorPoint({0.5f, 0.5f});
    // Replaces the earlier vertical scale of 0.95 as well. Half size is 384 x 512, and the margins
    // are (768 - 384) / 2 = 192 and (1024 - 512) / 2 = 256.
    layer->setScale(0.5f);
    expectRect(layer->getBoundingBox(), 192, 256, 384, 512); // scaled about the screen centre
}

TEST_F(NodeTest, WorldAndNodeSpaceConvertThroughEveryAncestor) {
    auto* layer = Layer::create();
    layer->setAnchorPoint({0.5f, 0});
    layer->setScaleY(0.5f);
    auto* parked = Node::create();
    parked->setPosition(10000, 10000);
    auto* child = Node::create();
    child->setPosition(100, 100);
    layer->addChild(parked);
    parked->addChild(child);
    Vec2 w = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(w.x, 10100, 1e-2);
    // The child sits at 10000 + 100 in the layer's space, and the layer halves heights about its
    // bottom edge: 10100 * 0.5 = 5050. The x is untouched.
    EXPECT_NEAR(w.y, 5050, 1e-2);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-2);
    EXPECT_NEAR(back.y, 0, 1e-2);
    // A collapsed node maps everything to its own origin instead of dividing by zero.
    child->setScale(0);
    EXPECT_EQ(child->convertToNodeSpace({1, 2}), Vec2(0, 0));
}

TEST_F(NodeTest, BoxToScreenMapsDesignBoxesToDevicePixels) {
    View view("test", {1080, 1920});
    view.setDesignResolutionSize(768, 1024);
    // The point is the centre of the box, and results are cut to whole pixels. Left is (684 - 45)
    // * 1.40625 = 898.6, and top is counted down from the upper edge: (1024 - 946 - 45) * 1.875 =
    // 61.9. The size comes to 126.6 x 168.75.
    auto r = view.boxToScreen(684, 946, 90, 90);
    EXPECT_EQ(r.left, 898);
    EXPECT_EQ(r.top, 61);
    EXPECT_EQ(r.width, 126);
    EXPECT_EQ(r.height, 168);
    auto hidden = view.boxToScreen(0, 0, 0, 0);
    EXPECT_EQ(hidden.left, 0);
    // Design y 0 is the bottom of the screen, which is pixel row 1920 when counted from the top.
    EXPECT_EQ(hidden.top, 1920);
    EXPECT_EQ(hidden.width, 0);
    EXPECT_EQ(hidden.height, 0);
    Vec2 gl = view.convertToGL({540, 960});
    EXPECT_NEAR(gl.x, 384, 1e-3);
    EXPECT_NEAR(gl.y, 512, 1e-3);
}

// A layer with a class name of its own, so that the dump's "type" and "class" can be told apart.
class Panel : public Layer {
  public:
    ENGINE_CLASS_NAME(Panel)
    static Panel* create() { return createWith<Panel>(); }
};

TEST_F(NodeTest, DescribeWritesTheTreeDumpFields) {
    auto* scene = Scene::create();
    auto* panel = Panel::create();
    scene->addChild(panel);
    auto* n = Node::create();
    n->setContentSize({10, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100.12345f, 50);
    n->setScale(2, 1);
    n->setGlobalZOrder(100);
    n->setName("dot");
    n->setTag(7);
    panel->addChild(n, 3);
    // The scene reports the class of the layer placed in it, not its own.
    EXPECT_STREQ(scene->sceneClassName(), "Panel");

    nlohmann::json s, p, j;
    scene->describe(s);
    panel->describe(p);
    n->describe(j);
    EXPECT_EQ(s["type"], "Scene");
    EXPECT_EQ(p["type"], "Layer");
    EXPECT_EQ(p["class"], "Panel");
    EXPECT_EQ(j["type"], "Node");
    EXPECT_EQ(j["name"], "dot");
    EXPECT_EQ(j["tag"], 7);
    EXPECT_EQ(j["z"], 3);
    EXPECT_EQ(j["pos"], nlohmann::json::array({100.123, 50}));
    EXPECT_EQ(j["world"], nlohmann::json::array({100.123, 50}));
    // Coordinates are rounded to three decimals. Scaling by 2 and 1 makes the box 20 x 20, so its
    // corner lies 10 below and left of the position.
    EXPECT_EQ(j["box"], nlohmann::json::array({90.123, 40, 20, 20}));
    EXPECT_EQ(j["scale"], nlohmann::json::array({2, 1}));
    EXPECT_EQ(j["global_z"], 100);
    EXPECT_EQ(j["actions"], 0);
    EXPECT_EQ(j["visible"], true);
    EXPECT_EQ(j["opacity"], 255);
    EXPECT_FALSE(p.contains("global_z"));
    EXPECT_FALSE(j.contains("rotation3d")) << "a flat node carries no 3D rotation";
    // The third angle is also the flat rotation, so "rotation" must follow it to 30.
    n->setRotation3D({10, -20, 30});
    n->describe(j);
    EXPECT_EQ(j["rotation3d"], nlohmann::json::array({10, -20, 30}));
    EXPECT_EQ(j["rotation"], 30);
}

TEST_F(NodeTest, PoolDrainFreesWhatNobodyKept) {
    auto* kept = Node::create();
    kept->retain();
    Node::create();
    EXPECT_EQ(AutoreleasePool::instance().size(), 2u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    // Creation and retain() gave two references and the drain dropped one. The release() below
    // gives up the last.
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
}

} // namespace
