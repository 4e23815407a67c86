#pragma once
// An image node. Its content size is the image's size; changing the image by file name keeps
// position, anchor and scale and takes the new image's size.
#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

enum class Blend { Normal, Additive, Erase };

// Blend factors as the game writes them (GL enum values); they map onto the blends we composite.
struct BlendFunc {
    uint32_t src, dst;
    static constexpr uint32_t ZERO = 0, ONE = 1, SRC_ALPHA = 0x0302, ONE_MINUS_SRC_ALPHA = 0x0303;
    static const BlendFunc ALPHA_PREMULTIPLIED, ADDITIVE, DISABLE;
    // zero/zero clears, anything with a destination factor of one adds, the rest is OVER.
    Blend blend() const {
        if (src == ZERO && dst == ZERO) return Blend::Erase;
        if (dst == ONE) return Blend::Additive;
        return Blend::Normal;
    }
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFunc::ONE, BlendFunc::ZERO};

class Sprite : public Node {
  public:
    static Sprite* create();                        // empty sprite: no image, content size 0
    static Sprite* create(const std::string& file); // image from the asset folder
    static Sprite* createWithTexture(Texture* t);
    // The way screens build themselves: a sprite of `file` at `at`, added to `parent` at `z`.
    static Sprite* addTo(Node* parent, const std::string& file, Vec2 at, int z = 0);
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
    void setBlendFunc(BlendFunc f) { blend_ = f.blend(); }

    void draw(Renderer& r, const DrawState& state) override;
    void describe(nlohmann::json& out) const override;

  private:
    RefPtr<Texture> texture_;
    bool flipX_ = false, flipY_ = false;
    Blend blend_ = Blend::Normal;
};

} // namespace engine
