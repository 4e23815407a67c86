#pragma once
// Level 5, firecrackers: a toy phone whose display shows a night picture. A finger on the display
// lights a sparkling fuse that follows it with a whistle; where the finger lifts, a firework bursts
// in a random colour with a bang and a buzz. The button under the display changes the picture.
#include "engine/clipping_node.h"
#include "engine/events.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

class FirecrackersView : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(FirecrackersView)
    static engine::Scene* createScene() { return kit::createScene<FirecrackersView>(); }
    static FirecrackersView* create() { return kit::create<FirecrackersView>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Node pointers are not owned: each node belongs to the layer.
    int backgroundIndex = 1;
    int sparkLit = 0;
    bool sparkMoved = false;
    int whistleAudioId = 0;
    engine::Sprite* displayPicture = nullptr;
    engine::Sprite* pictureButton = nullptr;
    engine::ClippingNode* sky = nullptr; // the fuse and the bursts, shown on the display only
    engine::ParticleSystem* spark = nullptr;
    engine::Sprite* whistleTimer = nullptr;      // a running delay on it spaces the whistles
    engine::ParticleSystem* blast = nullptr;     // the latest burst's core; removes itself when done
    engine::ParticleSystem* blastRing = nullptr; // and its ring

  private:
    engine::ParticleSystem* addBurst(const char* file);
};
