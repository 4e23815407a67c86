#pragma once
// Shows its children only where its stencil node draws with an alpha above the threshold. The stencil
// is any node, placed in this node's space; it need not be a child (it is usually drawn elsewhere too).
#include "engine/node.h"

#include <memory>

namespace engine {

struct Stencil;

class ClippingNode : public Node {
  public:
    static ClippingNode* create(Node* stencil = nullptr);
    bool init() override;
    const char* typeName() const override { return "ClippingNode"; }

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // 0..1; 1 (the default) counts every pixel the stencil touches at all.
    void setAlphaThreshold(float t) { threshold_ = t; }
    float getAlphaThreshold() const { return threshold_; }

    void visit(Renderer& r, const DrawState& parent) override;

  private:
    RefPtr<Node> stencil_;
    float threshold_ = 1;
    // The last stencil mask and what it was made from: a still sprite stencil is rendered once.
    struct Cache;
    std::shared_ptr<Cache> cache_;
};

} // namespace engine
