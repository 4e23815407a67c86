#pragma once
// Level 8, drum play: a kitty sits behind a little stage on the toy phone's screen. The three buttons
// at the top choose what she plays (hand toys, a drum kit, a tapping board); the chosen set shows in
// her paws and on the stage, and tapping the left or right one makes that paw strike it.
#include "engine/events.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

class PlayView : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(PlayView)
    static engine::Scene* createScene() { return kit::createScene<PlayView>(); }
    static PlayView* create() { return kit::create<PlayView>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void HideAll();

    // Node pointers are not owned: each node belongs to its parent.
    int selectedSet = 0;                // 0 none yet, 1 hand toys, 2 drums, 3 tapping board
    engine::Sprite* setButtons[3] = {}; // the chosen one at opacity 250
    engine::Sprite* kitty = nullptr;
    engine::Sprite* leftPaw = nullptr; // both rest at 10 degrees and strike at 0
    engine::Sprite* rightPaw = nullptr;
    engine::Sprite* leftStick = nullptr;
    engine::Sprite* rightStick = nullptr;
    engine::Sprite* leftDrum = nullptr;
    engine::Sprite* rightDrum = nullptr;
    engine::Sprite* drumTable = nullptr;
    engine::Sprite* leftHeldToy = nullptr;
    engine::Sprite* rightHeldToy = nullptr;
    engine::Sprite* leftToy = nullptr;
    engine::Sprite* rightToy = nullptr;
    engine::Sprite* leftBoard = nullptr;
    engine::Sprite* rightBoard = nullptr;
    engine::Sprite* tapEffect = nullptr;
    engine::ParticleSystem* musicNotes = nullptr;

  private:
    void selectSet(int k);
    void strike(int side, engine::Sprite* target);
};
