/*
 * Lays equally wide pages side by side in a scroll view's inner container and keeps the view
 * resting on one of them. The resting x of the container is minus the page width times current_,
 * and the relayout, the jump and the snap all use that rule. A released drag picks its target in
 * onRelease, passes through scrollToPage and ends in onAutoScrollFinished, which reports to the
 * page callback. The dots are a separate child node that reads its owner's settings whenever it
 * draws, so changing a setting needs no notification.
 */
#include "engine/page_view.h"

#include "engine/renderer.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Dots of the page indicator, centred on the indicator position, the current page in its colour.
class PageIndicator : public Node {
  public:
    static PageIndicator* create(PageView* owner) {
        PageIndicator* p = createWith<PageIndicator>();
        if (p) p->owner_ = owner;
        return p;
    }
    const char* typeName() const override { return "PageIndicator"; }
    void draw(Renderer& r, const DrawState& state) override {
        // The page count test also protects n - 1 below, which is unsigned and would wrap to a
        // huge number for zero pages.
        if (!owner_ || !owner_->getIndicatorEnabled() || owner_->getPageCount() == 0) return;
        size_t n = owner_->getPageCount();
        float radius = 10 * owner_->indicatorScale(), space = owner_->indicatorSpace();
        Vec2 c = owner_->getIndicatorPosition();
        // Centres the row on c: three dots 23 apart around x = 100 start at 100 - 23 * 2 / 2 = 77
        // and end at 123.
        float x0 = c.x - space * float(n - 1) / 2;
        Color3B on = owner_->selectedColor(), off = owner_->dotColor();
        uint64_t contents =
            Renderer::contentsOf({double(n), radius, space, c.x, c.y, double(owner_->getCurrentPageIndex()),
                                  double(on.r), double(on.g), double(on.b), double(off.r), double(off.g),
                                  double(off.b), double(owner_->dotOpacity())});
        // A negative spacing puts the last dot left of the first, hence fmin and fabs to keep the
        // box's width positive.
        float x1 = x0 + space * float(n - 1);
        Rect dots(std::fmin(x0, x1) - radius, c.y - radius, std::fabs(x1 - x0) + 2 * radius, 2 * radius);
        r.drawShapes(state, contents, dots, [&](cairo_t* cr) {
            for (size_t i = 0; i < n; ++i) {
                bool current = int(i) == owner_->getCurrentPageIndex();
                Color3B col = current ? owner_->selectedColor() : owner_->dotColor();
                double a = (current ? 1.0 : owner_->dotOpacity() / 255.0) * state.opacity;
                cairo_set_source_rgba(cr, col.r / 255.0, col.g / 255.0, col.b / 255.0, a);
                cairo_arc(cr, x0 + space * float(i), c.y, radius, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        });
    }

  private:
    PageView* owner_ = nullptr; // weak: the owner is our parent
};

} // namespace

PageView* PageView::create() {
    return createWith<PageView>();
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    setScrollBarEnabled(false);
    setInertiaScrollEnabled(false);
    PageIndicator* ind = PageIndicator::create(this);
    // Node::addChild makes the dots a child of the view itself, so they stay put while the pages
    // scroll.
    Node::addChild(ind, 1 << 20, "pageIndicator");
    indicator_ = ind;
    return true;
}

void PageView::setContentSize(Size viewSize) {
    ScrollView::setContentSize(viewSize);
    layoutPages();
}

void PageView::layoutPages() {
    Size view = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setContentSize(view);
        pages_[i]->setPosition(view.width * float(i), 0);
    }
    setInnerContainerSize({view.width * float(std::max<size_t>(1, pages_.size())), view.height});
    // Removing pages can leave current_ past the end: with two pages left, 2 becomes 1. With none
    // left the upper bound is still 0, so clamp gets a valid range.
    current_ = std::clamp(current_, 0, std::max(0, int(pages_.size()) - 1));
    setInnerContainerPosition({-view.width * float(current_), 0});
}

void PageView::addPage(Node* page) {
    insertPage(page, int(pages_.size()));
}

void PageView::insertPage(Node* page, int index) {
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    index = std::clamp(index, 0, int(pages_.size()));
    pages_.insert(pages_.begin() + index, RefPtr<Node>(page));
    // With this anchor the position names the page's bottom-left corner, which layoutPages relies
    // on.
    page->setAnchorPoint({0, 0});
    ScrollView::addChild(page);
    layoutPages();
}

void PageView::removePage(Node* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    // Erasing drops the list's reference; this one keeps the page valid through removeChild.
    RefPtr<Node> keep = *it;
    pages_.erase(it);
    ScrollView::removeChild(page, true);
    layoutPages();
}

void PageView::removeAllPages() {
    while (!pages_.empty())
        removePage(pages_.back().get());
}

void PageView::setCurrentPageIndex(int index) {
    if (pages_.empty()) return;
    current_ = std::clamp(index, 0, int(pages_.size()) - 1);
    stopAutoScroll();
    setInnerContainerPosition({-getContentSize().width * float(current_), 0});
}

void PageView::scrollToPage(int index) {
    if (pages_.empty()) return;
    // Set before the movement starts, so during the snap the getter and the highlighted dot
    // already name the target page.
    current_ = std::clamp(index, 0, int(pages_.size()) - 1);
    snapping_ = true;
    startAutoScroll({-getContentSize().width * float(current_), 0}, kSnapSeconds, true);
}

void PageView::onRelease(Vec2 velocity) {
    float w = getContentSize().width;
    // The container moves left towards the next page. At width 400 the threshold is 60: dragging
    // from -400 to -470 gives 70 and turns the page, while 20 turns it only with a flick.
    float moved = dragStartInner().x - getInnerContainerPosition().x; // > 0: towards the next page
    int target = current_;
    if (moved > w * kTurnShare || velocity.x < -kFlickSpeed)
        target = current_ + 1;
    else if (moved < -w * kTurnShare || velocity.x > kFlickSpeed)
        target = current_ - 1;
    // Also runs when no page is turned, to slide back; a target past either end is clamped there.
    scrollToPage(target);
}

void PageView::onAutoScrollFinished() {
    if (!snapping_) return;
    // Cleared before the callback, so that a scrollToPage made inside it keeps its own flag.
    snapping_ = false;
    if (pageCallback_) {
        RefPtr<PageView> keep(this);
        // Calling a copy lets the callback replace pageCallback_ without destroying the function
        // being run.
        PageCallback cb = pageCallback_;
        cb(this, EventType::TURNING);
    }
}

void PageView::describe(nlohmann::json& out) const {
    ScrollView::describe(out);
    out["page"] = current_;
}

} // namespace engine
