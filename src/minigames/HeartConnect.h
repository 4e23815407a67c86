#pragma once
// Level 3, heart connect: a dot-to-dot picture. The child drags the sticker from dot to dot in order,
// a yellow trail following the finger and a straight line joining each dot reached; the last dot
// turns the outline into the finished coloured picture with a burst and praise, and a second later
// the next of the ten shapes is built.
#include "engine/draw_node.h"
#include "engine/events.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

#include <string>

class HeartConnect : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(HeartConnect)
    static engine::Scene* createScene() { return kit::createScene<HeartConnect>(); }
    static HeartConnect* create() { return kit::create<HeartConnect>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void randompart(engine::Vec2 position);
    void nextShape(); // the rebuild one second after a completed shape
    void ToolCompleteParticle(engine::Vec2 position, float scale, float delay,
                              const std::string& particleFile);
    void Appriciation_Sound();

    static constexpr int kPoolSize = 80;
    static constexpr int kMaxDots = 16;

    // Node pointers are not owned: every node belongs to this layer.
    engine::Sprite* background = nullptr;
    engine::Sprite* outline = nullptr;
    engine::Sprite* dots[kPoolSize + 1] = {};     // 1..80; dots 1..dotCount are the targets
    engine::Vec2 dotPositions[kMaxDots + 1] = {}; // 1..dotCount, in drawing order
    int dotCount = 0;
    engine::DrawNode* segmentLayer = nullptr; // the straight lines between dots reached
    engine::DrawNode* trailLayer = nullptr;   // the freehand trail of the current stroke
    engine::Sprite* startSticker = nullptr;
    engine::Sprite* penSticker = nullptr;
    engine::Sprite* fingerProbe = nullptr; // its box is the finger's hit area
    int drawState = 0;                     // 0 idle, 1 drawing, 50 shape finished
    int fromDot = 0;
    int targetDot = 0;
    int anchorDot = 0;
    int started = 0;
    int armed = 0;
    int praiseCount = 0;
    engine::ParticleSystem* completeBurst = nullptr;

  private:
    // Pool dot i, or null outside 1..80, so a stray index never reads past the pool.
    engine::Sprite* dot(int i) const { return i >= 1 && i <= kPoolSize ? dots[i] : nullptr; }
    bool probeTouches(int i) const;
    void startTargetPulse(int i);
    void completeShape();
};
