#pragma once
// Horizontal pages of the view's size. A swipe turns to the next or previous page and the content
// snaps to a whole page; a page indicator (one dot per page) shows where the child is.
#include "engine/scroll_view.h"

#include <vector>

namespace engine {

class PageView : public ScrollView {
  public:
    enum class EventType { TURNING };
    using PageCallback = std::function<void(Ref* sender, EventType type)>;
    // A swipe longer than this share of the page turns it, as does a quick flick.
    static constexpr float kTurnShare = 0.15f;
    static constexpr float kFlickSpeed = 300; // points per second
    static constexpr float kSnapSeconds = 0.3f;

    static PageView* create();
    bool init() override;
    const char* typeName() const override { return "PageView"; }

    void setContentSize(Size viewSize) override;
    void addPage(Node* page);
    void insertPage(Node* page, int index);
    void removePage(Node* page);
    void removeAllPages();
    const std::vector<RefPtr<Node>>& getPages() const { return pages_; }
    size_t getPageCount() const { return pages_.size(); }
    int getCurrentPageIndex() const { return current_; }
    void setCurrentPageIndex(int index); // at once
    void scrollToPage(int index);        // snapping over kSnapSeconds
    using ScrollView::addEventListener;
    void addEventListener(PageCallback cb) { pageCallback_ = std::move(cb); }

    void setIndicatorEnabled(bool v) { indicatorEnabled_ = v; }
    bool getIndicatorEnabled() const { return indicatorEnabled_; }
    // In the view's own space.
    void setIndicatorPosition(Vec2 p) { indicatorPos_ = p; }
    Vec2 getIndicatorPosition() const { return indicatorPos_; }
    void setIndicatorSpaceBetweenIndexNodes(float s) { indicatorSpace_ = s; }
    void setIndicatorIndexNodesScale(float s) { indicatorScale_ = s; }
    void setIndicatorSelectedIndexColor(Color3B c) { selectedColor_ = c; }
    void setIndicatorIndexNodesColor(Color3B c) { dotColor_ = c; }
    void setIndicatorIndexNodesOpacity(uint8_t o) { dotOpacity_ = o; }
    float indicatorScale() const { return indicatorScale_; }
    float indicatorSpace() const { return indicatorSpace_; }
    Color3B selectedColor() const { return selectedColor_; }
    Color3B dotColor() const { return dotColor_; }
    uint8_t dotOpacity() const { return dotOpacity_; }

    void describe(nlohmann::json& out) const override;

  protected:
    void onRelease(Vec2 velocity) override;
    void onAutoScrollFinished() override;

  private:
    void layoutPages();

    std::vector<RefPtr<Node>> pages_;
    int current_ = 0;
    bool snapping_ = false;
    PageCallback pageCallback_;
    Node* indicator_ = nullptr; // our child
    bool indicatorEnabled_ = false;
    Vec2 indicatorPos_;
    float indicatorSpace_ = 23, indicatorScale_ = 1;
    Color3B selectedColor_{100, 100, 255}, dotColor_{150, 150, 150};
    uint8_t dotOpacity_ = 255;
};

} // namespace engine
