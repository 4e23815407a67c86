#pragma once
// Level 12, the alphabet pop-it: board 1 with the letters A to Z, board 2 with the numbers 1 to 20
// (WhichPopItSelect). Each bubble presses in, shows its letter or number fully and says it; a cleared
// board celebrates. Board 1's own next button rebuilds the scene on board 2.
#include "PopItSlots.h"
#include "minigames/MiniGameKit.h"
#include "minigames/PopItBubbles.h"

class PopItView : public PopItBoard {
  public:
    ENGINE_CLASS_NAME(PopItView)
    static engine::Scene* createScene() { return kit::createScene<PopItView>(); }
    static PopItView* create() { return kit::create<PopItView>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    static constexpr int kMaxBubbles = popit::kLetterCount;

    // Node pointers are not owned: each node belongs to the layer.
    int bubbleCount[2] = {popit::kLetterCount, popit::kNumberCount};
    engine::Vec2 bubbleSlots[2][kMaxBubbles];
    engine::Sprite* bubbles[kMaxBubbles] = {};      // bubble n at index n - 1, current board only
    engine::Sprite* bubbleLabels[kMaxBubbles] = {}; // the letter or number on bubble n
    engine::Sprite* boardNextButton = nullptr;

  private:
    static int board(); // WhichPopItSelect as a board number, 1 or 2
    void speak(int n);
};
