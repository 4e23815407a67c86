#pragma once
// Level 7, toy collect: a girl holds a basket at the bottom of a sunny sky. Balloons of four colours
// float in from the right, swaying, each with a toy on a rope. A tap pops one; popped over the
// middle its toy drops into the basket, elsewhere it falls away; empty balloons buzz the device.
#include "engine/events.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

class ToyCollect : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(ToyCollect)
    static engine::Scene* createScene() { return kit::createScene<ToyCollect>(); }
    static ToyCollect* create() { return kit::create<ToyCollect>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void random_Balloon_come(float dt);
    void IntersactCheck(float dt);
    void ParticleStopMethod(float dt);

    // Node pointers are not owned. Balloons are children of the layer tagged 1, 2, 3, ... and named
    // after the toy they carry; a balloon's opacity drops to 254 once its toy went into the basket.
    int balloonCount = 0;
    int toyCount = 0;
    int poppedTag = 0;
    engine::Sprite* catchZone = nullptr; // invisible strip down the middle: over it, toys are caught
    engine::Sprite* fallingToy = nullptr;
    // Held, because the latest burst may finish and leave the layer before its 0.5 s stop comes.
    engine::RefPtr<engine::ParticleSystem> popBurst;

  private:
    void pop(engine::Node* balloon);
};
