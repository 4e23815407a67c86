#pragma once
// A bar that shows part of a sprite's image. The midpoint is where the bar grows from (0..1 of the
// image, (0, y) = the left edge) and the change rate says which axes grow ((1, 0) = horizontally only).
#include "engine/actions.h"
#include "engine/sprite.h"

namespace engine {

class ProgressTimer : public Node, public PercentTarget {
  public:
    enum class Type { BAR };
    static ProgressTimer* create(Sprite* sprite);
    bool init() override;
    const char* typeName() const override { return "ProgressTimer"; }

    void setType(Type) {} // bars only
    Type getType() const { return Type::BAR; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Vec2 getBarChangeRate() const { return rate_; }
    void setPercentage(float percent) override; // clamped to 0..100
    float getPercentage() const override { return percent_; }
    void setReverseDirection(bool v) { reverse_ = v; }
    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* s);

    // The visible part of the image, in node space.
    Rect visibleRect() const;

    void draw(Renderer& r, const DrawState& state) override;
    void describe(nlohmann::json& out) const override;

  private:
    RefPtr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percent_ = 0;
    bool reverse_ = false;
};

} // namespace engine
