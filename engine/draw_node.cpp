/*
 * Collects points and segments in two lists and paints them with cairo when the node is drawn.
 * Each addition also grows a bounding box and takes a new revision number, and draw() hands both
 * to the renderer along with the painting callback. Any new way to alter the lists must therefore
 * go through changed() or cleared(), or the renderer is given a stale box and revision.
 */
#include "engine/draw_node.h"

#include "engine/renderer.h"

#include <cairo.h>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

DrawNode* DrawNode::create(float defaultLineWidth) {
    DrawNode* d = createWith<DrawNode>();
    if (d) d->lineWidth_ = defaultLineWidth;
    return d;
}

bool DrawNode::init() {
    return Node::init();
}

namespace {
// One counter serves every node, so two nodes with different contents never share a number; 0 is
// left for a node not yet changed.
uint64_t nextRevision() {
    static uint64_t next = 0;
    return ++next;
}
} // namespace

// Something new drawn within `reach` of `at`.
void DrawNode::changed(Vec2 at, float reach) {
    // A negative radius would otherwise give a rectangle with negative size and spoil the union.
    reach = std::fabs(reach);
    Rect r(at.x - reach, at.y - reach, 2 * reach, 2 * reach);
    // The first shape replaces the empty box instead of joining it. Dots of radius 5 at x 100 and
    // 150 give 95 to 105, then 95 to 155.
    if (bounded_) {
        float x0 = std::fmin(bounds_.minX(), r.minX()), y0 = std::fmin(bounds_.minY(), r.minY());
        float x1 = std::fmax(bounds_.maxX(), r.maxX()), y1 = std::fmax(bounds_.maxY(), r.maxY());
        r = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    bounds_ = r;
    bounded_ = true;
    revision_ = nextRevision();
}

void DrawNode::cleared() {
    bounds_ = {};
    bounded_ = false;
    revision_ = nextRevision();
}

void DrawNode::drawPoint(Vec2 at, float pointSize, Color4F color) {
    points_.push_back({at, pointSize, color, false});
    changed(at, pointSize / 2);
}

void DrawNode::drawPoints(const std::vector<Vec2>& points, float pointSize, Color4F color) {
    for (Vec2 p : points)
        drawPoint(p, pointSize, color);
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    segments_.push_back({from, to, radius, color});
    // The box around both end caps also holds the straight line between them.
    changed(from, radius);
    changed(to, radius);
}

void DrawNode::drawDot(Vec2 at, float radius, Color4F color) {
    // Point keeps the full width for squares and discs alike, so the radius is doubled here and
    // halved again in draw().
    points_.push_back({at, radius * 2, color, true});
    changed(at, radius);
}

void DrawNode::clear() {
    points_.clear();
    segments_.clear();
    cleared();
}

void DrawNode::draw(Renderer& r, const DrawState& state) {
    if (points_.empty() && segments_.empty()) return;
    r.drawShapes(state, revision_, bounds_, [&](cairo_t* cr) {
        // Tint and opacity come from the draw state, not the lists, so nothing here gives them a
        // new revision.
        auto source = [&](const Color4F& c) {
            double k = state.opacity;
            Color3B t = state.color;
            cairo_set_source_rgba(cr, c.r * t.r / 255.0, c.g * t.g / 255.0, c.b * t.b / 255.0, c.a * k);
        };
        // With round caps a segment whose ends coincide still shows, as a disc.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Drawn in the order the game added them, segments first as the trail lies under the dots.
        for (const Segment& s : segments_) {
            source(s.color);
            cairo_set_line_width(cr, s.radius * 2);
            cairo_move_to(cr, s.from.x, s.from.y);
            cairo_line_to(cr, s.to.x, s.to.y);
            cairo_stroke(cr);
        }
        for (const Point& p : points_) {
            source(p.color);
            if (p.round) {
                cairo_arc(cr, p.at.x, p.at.y, p.size / 2, 0, 6.283185307179586);
            } else {
                cairo_rectangle(cr, p.at.x - p.size / 2, p.at.y - p.size / 2, p.size, p.size);
            }
            // Filling also empties the path; otherwise the next arc would be joined to this shape
            // by a line.
            cairo_fill(cr);
        }
    });
}

void DrawNode::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["points"] = points_.size();
    out["segments"] = segments_.size();
}

} // namespace engine
