/*
 * Places a row of animated icons and clock labels on a given screen node and hands back pointers
 * to the parts that a caller may update later. The icons loop by themselves once added, while the
 * hour and minute labels need their text written from outside. The colon's text stays fixed, so
 * its label is added to the screen but not returned.
 */
#include "minigames/PhoneStatusBar.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "minigames/MiniGameKit.h"

#include <string>
#include <vector>

namespace {

constexpr int kBarZ = 10;
constexpr float kBarY = 816.443f;
const engine::Color4B kClockColour = {255, 0, 147, 255};

// `frames` must not be empty, because its first entry is also the sprite's opening image. One loop
// lasts the frame count times `secondsPerFrame`: three network frames at 0.4 s repeat every 1.2 s.
engine::Sprite* addAnimatedIcon(engine::Node* screen, const std::vector<std::string>& frames, float x,
                                float secondsPerFrame) {
    engine::Sprite* icon = engine::Sprite::addTo(screen, frames.front(), kit::designPoint(x, kBarY), kBarZ);
    icon->runAction(engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::create(frames, secondsPerFrame))));
    return icon;
}

engine::Label* addClockLabel(engine::Node* screen, const std::string& text, float x) {
    engine::Label* label = engine::Label::createWithTTF(text, "JungleAdventurer.ttf", 30);
    label->setTextColor(kClockColour);
    label->enableBold();
    // Here `x` is used as given and only y is converted, so callers pass an x that has already
    // been through kit::designX.
    label->setPosition({x, kit::designY(kBarY)});
    screen->addChild(label, kBarZ);
    return label;
}

} // namespace

PhoneStatusBar addPhoneStatusBar(engine::Node* screen) {
    PhoneStatusBar bar;
    bar.networkIcon = addAnimatedIcon(screen, {"XQ_Net1.png", "XQ_Net2.png", "XQ_Net3.png"}, 505.673f, 0.4f);
    bar.batteryIcon = addAnimatedIcon(screen,
                                      {"CallV_battery_anim_01.png", "CallV_battery_anim_02.png",
                                       "CallV_battery_anim_03.png", "CallV_battery_anim_04.png"},
                                      582.609f, 0.5f);
    // The labels start on a wide placeholder until the first frame writes the time; the hour and
    // minute sit 30 points either side of the colon, whatever the window's scale.
    float colonX = kit::designX(200);
    bar.hourLabel = addClockLabel(screen, "10000", colonX - 30);
    addClockLabel(screen, ":", colonX);
    bar.minuteLabel = addClockLabel(screen, "10000", colonX + 30);
    return bar;
}
