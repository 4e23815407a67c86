#pragma once
// Level 6, the colouring page: ten pages to colour with a finger. The child picks one of twelve pencils
// from a scrolling pencil box and paints into the page's paint texture, which shows only inside the
// page's colouring area and under its outlines; an eraser rubs paint out, retry starts the page again
// and two arrows turn to the previous or next page. Until a page has been turned in this run, every
// visit opens with the pencil box scrolling right and back by itself.
#include "engine/button.h"
#include "engine/clipping_node.h"
#include "engine/events.h"
#include "engine/render_texture.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

#include <vector>

class ColorPage : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(ColorPage)
    static engine::Scene* createScene() { return kit::createScene<ColorPage>(); }
    static ColorPage* create() { return kit::create<ColorPage>(); }
    bool init() override;

    void OnButtonClick(engine::Ref* sender, engine::TouchEventType type);
    void Enter_Panal(float dt);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;

    static constexpr int kPages = 10;
    static constexpr int kPencils = 12;

    // Node pointers are not owned: each node belongs to its parent (paintTexture to paintClip).
    engine::Sprite* pageShadow = nullptr; // also carries the stroke sounds' pacing delays
    engine::Sprite* pageMask = nullptr;   // the stencil of paintClip, behind the background
    engine::ClippingNode* paintClip = nullptr;
    engine::RenderTexture* paintTexture = nullptr;
    engine::Sprite* lineArt = nullptr;
    engine::ScrollView* pencilBox = nullptr;
    engine::Button* pencils[kPencils + 1] = {}; // pencil k (tag k) at index k
    engine::Sprite* fingerProbe = nullptr;      // never shown; its box is the painting hit area
    engine::Sprite* leftArrow = nullptr;
    engine::Sprite* rightArrow = nullptr;
    engine::Sprite* eraserButton = nullptr;
    engine::Sprite* retryButton = nullptr;
    engine::Color3B palette[kPencils + 1] = {}; // colour of pencil k at index k
    int selectedColour = 0;
    bool pencilMode = false;
    bool eraserMode = false;
    // Where the stroke's dabs reach: the previous touch location, unless moves too short to lay a dab
    // came since, so a slow finger still paints once it has moved more than a point.
    engine::Vec2 strokeFrom;
    // The dabs of the latest stroke segment. Owned, so they go with the page, not only at the next segment.
    std::vector<engine::RefPtr<engine::Sprite>> brushDabs;

  private:
    void buildPage();
    void buildPencilBox();
    void buildToolButtons();
    void turnPage(int step);
    void paintSegment(engine::Vec2 c, engine::Vec2 p);
};
