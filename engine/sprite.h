#pragma once
// An image node. Its content size is the image's size; changing the image by file name keeps
// position, anchor and scale and takes the new image's size.
#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

enum class Blend { Normal, Additive, Erase };

class Sprite : public Node {
public:
    static Sprite* create();                         // empty sprite: no image, content size 0
    static Sprite* create(const std::string& file);  // image from the asset folder
    static Sprite* createWithTexture(Texture* t);
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* t);
    const char* typeName() const override { return "Sprite"; }

    void setTexture(const std::string& file);
    void setTexture(Texture* t);
    Texture* getTexture() const { return texture_.get(); }
    void setFlippedX(bool v) { flipX_ = v; }
    void setFlippedY(bool v) { flipY_ = v; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlend(Blend b) { blend_ = b; }
    Blend getBlend() const { return blend_; }

    void draw(Renderer& r, const DrawState& state) override;
    void describe(nlohmann::json& out) const override;

private:
    RefPtr<Texture> texture_;
    bool flipX_ = false, flipY_ = false;
    Blend blend_ = Blend::Normal;
};

} // namespace engine
