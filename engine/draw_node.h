#pragma once
// Points and round-capped segments drawn with cairo in node space, each frame from the kept lists.
#include "engine/node.h"

#include <vector>

namespace engine {

class DrawNode : public Node {
  public:
    static DrawNode* create(float defaultLineWidth = 2);
    bool init() override;
    const char* typeName() const override { return "DrawNode"; }

    // A square dot of `pointSize` points centred on the point.
    void drawPoint(Vec2 at, float pointSize, Color4F color);
    void drawPoints(const std::vector<Vec2>& points, float pointSize, Color4F color);
    // A line with round caps; `radius` is half its width.
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    // A filled disc.
    void drawDot(Vec2 at, float radius, Color4F color);
    void clear();
    void setLineWidth(float w) { lineWidth_ = w; }
    float getLineWidth() const { return lineWidth_; }
    size_t pointCount() const { return points_.size(); }
    size_t segmentCount() const { return segments_.size(); }

    void draw(Renderer& r, const DrawState& state) override;
    void describe(nlohmann::json& out) const override;

  private:
    struct Point {
        Vec2 at;
        float size;
        Color4F color;
        bool round;
    };
    struct Segment {
        Vec2 from, to;
        float radius;
        Color4F color;
    };
    std::vector<Point> points_;
    std::vector<Segment> segments_;
    float lineWidth_ = 2;
    uint64_t revision_ = 0; // new whenever the lists change, unique among all draw nodes
    Rect bounds_;           // what the lists cover, node space
    bool bounded_ = false;  // bounds_ holds something
    void changed(Vec2 at, float reach);
    void cleared();
};

} // namespace engine
