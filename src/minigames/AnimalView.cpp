/*
 * Builds the animal scene once in init, back to front, and from then on changes it only in answer
 * to touches. A touch that passes the gate is tested against the button boxes, and a hit goes to
 * chooseAnimal, which swaps the textures of the one big animal and its name plate instead of
 * creating new nodes. The same call restarts the sounds and holds touchBusy at 1 for two seconds.
 */
#include "minigames/AnimalView.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "state/Globals.h"

#include <string>

namespace {

const float kButtonX[4] = {131.45f, 293.155f, 463.945f, 627.466f};
const float kButtonY[2] = {221.294f, 74.125f};
const float kCloudY[2] = {833.963f, 793.99f};
constexpr float kCloudX = -105.953f;

// Across the sky in its own time, then back to the start, forever.
void drift(engine::Sprite* cloud) {
    // Drawn once, outside the repeated sequence, so a cloud keeps its pace on every lap while the
    // two clouds may differ.
    const int seconds = engine::randomInt(5, 8);
    // Read before the move begins: Place returns here after each lap, so the cloud must already
    // stand at its starting point.
    const engine::Vec2 start = cloud->getPosition();
    cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(float(seconds), kit::designPoint(1100, 0)), engine::Place::create(start))));
}

} // namespace

bool AnimalView::init() {
    if (!engine::Layer::init()) return false;
    startSteps();

    background = engine::Sprite::addTo(this, "Animal_Bg.png", kit::designPoint(384, 512));
    for (int c = 0; c < 2; ++c)
        clouds[c] = engine::Sprite::addTo(this, kit::numbered("Animal_Cloud%d.png", c + 1),
                                          kit::designPoint(kCloudX, kCloudY[c]));
    for (engine::Sprite* cloud : clouds)
        drift(cloud);
    animal = engine::Sprite::addTo(this, "Animal_1.png", kit::designPoint(388.819f, 510.552f));
    namePlate = engine::Sprite::addTo(this, "Animal_Name_Plate_1.png", kit::designPoint(392.453f, 906.639f));
    // Four buttons to a row: k = 6 gives column 5 % 4 = 1 and row 5 / 4 = 1, so x 293.155, y
    // 74.125.
    for (int k = 1; k <= kAnimals; ++k)
        animalButtons[k - 1] =
            engine::Sprite::addTo(this, kit::numbered("Animal_Button_%d.png", k),
                                  kit::designPoint(kButtonX[(k - 1) % 4], kButtonY[(k - 1) / 4]));

    touchBusy = 0;
    listenToTouches();
    return true;
}

bool AnimalView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    if (touchGateClosed()) return true;
    for (int k = 1; k <= kAnimals; ++k)
        if (animalButtons[k - 1]->getBoundingBox().containsPoint(touchPoint)) chooseAnimal(k);
    return true;
}

void AnimalView::chooseAnimal(int k) {
    engine::audio().play("Pop2.mp3", false, 1.0f);
    for (engine::Sprite* button : animalButtons) {
        button->stopAllActions();
        button->setScale(1.0f);
    }
    // The breathing action never ends by itself; without this stop each choice would add another
    // one.
    animal->stopAllActions();
    animal->setRotation(0);
    animal->setScale(1.0f);
    animal->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.9f), engine::ScaleTo::create(0.3f, 1.0f))));

    // Only one animal speaks at a time; the music comes back with the next banner check.
    engine::audio().stopAll();
    animalSoundId = engine::audio().play("AnimalSoundNew_" + std::to_string(k) + ".mp3", true, 1.0f);
    kit::pulse(animalButtons[k - 1]);

    currentAnimal = k;
    engine::audio().play("AnimalName_" + std::to_string(k) + ".mp3", false, 1.0f);
    animal->setTexture(kit::numbered("Animal_%d.png", currentAnimal));
    namePlate->setTexture(kit::numbered("Animal_Name_Plate_%d.png", currentAnimal));

    // Runs on the background because the stopAllActions calls above would cut it short on the
    // animal or a button.
    background->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                                   engine::CallFunc::create([this] { touchBusy = 0; })));
    touchBusy = 1;
}
