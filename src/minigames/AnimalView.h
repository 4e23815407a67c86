#pragma once
// Level 11, animal sounds: a big animal with its name plate in a meadow under two drifting clouds, and
// eight animal buttons; a button shows its animal, says its name and loops its sound.
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

class AnimalView : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(AnimalView)
    static engine::Scene* createScene() { return kit::createScene<AnimalView>(); }
    static AnimalView* create() { return kit::create<AnimalView>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    static constexpr int kAnimals = 8;

    // Node pointers are not owned: each node belongs to the layer.
    int currentAnimal = 0;
    int animalSoundId = 0;
    engine::Sprite* background = nullptr;
    engine::Sprite* animal = nullptr;
    engine::Sprite* namePlate = nullptr;
    engine::Sprite* animalButtons[kAnimals] = {}; // button k at index k - 1
    engine::Sprite* clouds[2] = {};

  private:
    void chooseAnimal(int k);
};
