#pragma once
// Level 9, the colour pop-it: eighteen coloured bubbles to press in one by one, each with a pop and a
// tap ring; confetti, a fanfare and cheering once all of them are in, after which the board rests.
#include "PopItSlots.h"
#include "engine/events.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

class ColorPopItView : public engine::Layer {
  public:
    ENGINE_CLASS_NAME(ColorPopItView)
    static engine::Scene* createScene() { return kit::createScene<ColorPopItView>(); }
    static ColorPopItView* create() { return kit::create<ColorPopItView>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void PopParticleStart();
    void ViewComplete(float dt);

    static constexpr int kBubbles = popit::kColourCount;

    // Node pointers are not owned: each node belongs to the layer.
    engine::Vec2 touchPoint;
    int toolState = 1;
    int touchBusy = 0;
    int poppedCount = 0;
    int bubbleCount = kBubbles;
    engine::Vec2 bubbleSlots[kBubbles];
    engine::Sprite* bubbles[kBubbles] = {}; // bubble n at index n - 1
    engine::Sprite* background = nullptr;
    engine::Sprite* tapEffect = nullptr;
    engine::ParticleSystem* confetti = nullptr;

  private:
    void finishPress();
};
