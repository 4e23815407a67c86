/*
 * Draws its children through a clip made from a separate stencil node. Each visit works out the
 * clip, then hands it to Node::visit in a copy of the parent's state. A childless sprite's
 * rendered stencil is cached and reused while its inputs stay the same.
 */
#include "engine/clipping_node.h"

#include "engine/renderer.h"
#include "engine/sprite.h"

#include <cstring>

namespace engine {

// Holds the inputs a stencil was rendered from together with the result; same() compares the
// inputs and leaves the result out.
struct ClippingNode::Cache {
    Transform world, stencilLocal;
    const Texture* texture = nullptr;
    uint64_t revision = 0;
    Size size;
    float threshold = 0;
    uint8_t opacity = 0;
    bool visible = false;
    ClipRegion area;
    std::shared_ptr<const Stencil> stencil;

    bool same(const Cache& o) const {
        auto eq = [](const Transform& a, const Transform& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return eq(world, o.world) && eq(stencilLocal, o.stencilLocal) && texture == o.texture &&
               revision == o.revision && size == o.size && threshold == o.threshold && opacity == o.opacity &&
               visible == o.visible && area.x0 == o.area.x0 && area.y0 == o.area.y0 && area.x1 == o.area.x1 &&
               area.y1 == o.area.y1 && area.stencil == o.area.stencil;
    }
};

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = createWith<ClippingNode>();
    if (c) c->setStencil(stencil);
    return c;
}

bool ClippingNode::init() {
    return Node::init();
}

void ClippingNode::setStencil(Node* stencil) {
    stencil_ = stencil;
    // The key does not name the stencil node, so a new one must drop the old result.
    cache_.reset();
}

void ClippingNode::visit(Renderer& r, const DrawState& parent) {
    if (!isVisible()) return;
    DrawState own = childState(parent);
    // The stencil's shape counts, not how faded or tinted this node is drawn.
    own.opacity = 1;
    own.color = Color3B::WHITE;
    DrawState clipped = parent;
    Node* st = stencil_.get();
    auto* sprite = dynamic_cast<Sprite*>(st);
    if (!st) {
        clipped.clip = r.clipToRect(own, Rect(0, 0, 0, 0)); // no stencil: nothing shows
    } else if (sprite && sprite->getChildrenCount() == 0) {
        const ClipRegion* area = r.clipToRect(own, st->getBoundingBox());
        Cache key;
        key.world = own.transform;
        key.stencilLocal = st->nodeToParentTransform();
        key.texture = sprite->getTexture();
        key.revision = key.texture ? key.texture->revision() : 0;
        key.size = st->getContentSize();
        key.threshold = threshold_;
        key.opacity = st->getOpacity();
        key.visible = st->isVisible();
        key.area = *area;
        if (!cache_ || !cache_->same(key)) {
            // A threshold of 1 or more is passed as 0, while 0.5 stays 0.5.
            key.stencil = r.renderStencil(st, own, threshold_ >= 1 ? 0 : threshold_, *area);
            cache_ = std::make_shared<Cache>(key);
        }
        clipped.clip = r.clipToStencil(own, cache_->stencil);
    } else {
        clipped.clip = r.clipToStencil(own, st, threshold_ >= 1 ? 0 : threshold_);
    }
    // Only the clip differs from the parent's state, so the opacity and colour reset in own do not
    // reach the children.
    Node::visit(r, clipped);
}

} // namespace engine
