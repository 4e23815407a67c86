#pragma once
// Level 9, the colour pop-it: eighteen coloured bubbles to press in one by one, each with a pop and a
// tap ring; confetti, a fanfare and cheering once all of them are in, after which the board rests.
#include "PopItSlots.h"
#include "minigames/MiniGameKit.h"
#include "minigames/PopItBubbles.h"

class ColorPopItView : public PopItBoard {
  public:
    ENGINE_CLASS_NAME(ColorPopItView)
    static engine::Scene* createScene() { return kit::createScene<ColorPopItView>(); }
    static ColorPopItView* create() { return kit::create<ColorPopItView>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    static constexpr int kBubbles = popit::kColourCount;

    // Node pointers are not owned: each node belongs to the layer.
    int bubbleCount = kBubbles;
    engine::Vec2 bubbleSlots[kBubbles];
    engine::Sprite* bubbles[kBubbles] = {}; // bubble n at index n - 1
};
