#pragma once
// Level 4, flying: a princess on a jump pad at the foot of a tall sky world. A tap on her or the rope
// launches her as high as the power meter shows; the world scrolls under her, she pauses at the top
// and floats down for five seconds while the child steers her, catching stars on the way.
#include "engine/events.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

class FlyingView : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(FlyingView)
    static engine::Scene* createScene() { return kit::createScene<FlyingView>(); }
    static FlyingView* create() { return kit::create<FlyingView>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;

    void CharacterManage(float dt);
    void ProgressRun(float dt);

    static constexpr int kStarCount = 55;

    // Node pointers are not owned: each node belongs to its parent.
    int steering = 0;
    int powerUpSoundId = 0;
    engine::Layer* world = nullptr;     // the whole picture world; scrolls vertically
    engine::Sprite* tapTimer = nullptr; // a running delay on it limits in-flight taps
    engine::Sprite* princess = nullptr;
    engine::Sprite* jumpPad = nullptr;
    engine::Sprite* rope = nullptr;
    engine::Sprite* stars[kStarCount + 1] = {}; // 1..55; opacity 255 = still there
    engine::ProgressTimer* powerMeter = nullptr;

  private:
    void launch();
    void land();
    void startMeterCycle();
    void showPanelButtons(bool visible);
};
