#pragma once
// An image the game draws into: begin(), visit(node) any number of times, end(). Nodes are drawn in the
// texture's own coordinates (origin at its lower-left corner). The node shows the image centred at its
// position.
#include "engine/node.h"
#include "engine/texture.h"

#include <memory>

namespace engine {

class RenderTexture : public Node {
  public:
    enum class Format { RGBA8888 };
    static RenderTexture* create(int width, int height, Format format = Format::RGBA8888);
    bool init() override;
    const char* typeName() const override { return "RenderTexture"; }
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    using Node::visit;
    void visit(Node* node); // between begin() and end(); outside them it still draws, for convenience
    void end();
    void clear(float r, float g, float b, float a);
    Texture* getTexture() const { return texture_.get(); }
    // The share of pixels that are not fully transparent, 0..1.
    double coverage() const;

    void draw(Renderer& r, const DrawState& state) override;
    void describe(nlohmann::json& out) const override;

  private:
    RefPtr<Texture> texture_;
    std::unique_ptr<Renderer> target_;
    bool drawing_ = false;
};

} // namespace engine
