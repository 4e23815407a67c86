/*
 * Builds and places the level buttons that several screens share, and turns a tapped button back
 * into its level number. The tag carries that number: addLevelButtons writes it and levelOfButton
 * reads it. addLevelStrip fixes the order of work: LevelValue is loaded, the buttons are made, the
 * slots are filled, and then the buttons are placed.
 */
#include "shell/LevelButtons.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "minigames/MiniGameKit.h"
#include "services/Plexad.h"
#include "shell/LevelTable.h"
#include "state/Globals.h"

#include <string>

using namespace engine;

// A null sender, a sender that is not a Node and a tag outside 1..12 all give 0, so callers need
// one test.
int levelOfButton(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    int n = button ? button->getTag() : 0;
    return isLevel(n) ? n : 0;
}

void addLevelButtons(ScrollView* list, LevelButtonSet& set, float tagScale, Widget::TouchCallback listener) {
    for (int n = 1; n <= kLevelCount; ++n) {
        auto* button = Button::create("New_Level_" + std::to_string(n) + ".png", "", "");
        button->setScale(1);
        // A press reads the level's images ahead, so the release that opens it finds them decoded.
        button->addTouchEventListener([n, listener](Ref* sender, TouchEventType type) {
            if (type == TouchEventType::BEGAN) prefetchLevel(n);
            listener(sender, type);
        });
        button->setTag(n);
        list->addChild(button);

        auto* tag = Sprite::create("NewTag_1.png");
        tag->setPosition(55.297016f, 184.995667f);
        tag->setScale(tagScale);
        // Read once at creation: a play counted later does not change this tag.
        tag->setVisible(!(LevelValue[n] > 0));
        button->addChild(tag);
        tag->runAction(RepeatForever::create(
            Animate::create(Animation::create({"NewTag_1.png", "NewTag_2.png", "NewTag_3.png"}, 0.16f))));

        set.levelButtons[size_t(n - 1)] = button;
        set.newTags[size_t(n - 1)] = tag;
    }
}

void placeLeastPlayedFirst(const LevelButtonSet& set, const std::array<Vec2, kLevelCount>& slots) {
    // The order holds level numbers, the button array counts from 0: if it starts 3, 1, then
    // levelButtons[2] goes to slots[0] and levelButtons[0] to slots[1].
    std::array<int, kLevelCount> order = leastPlayedOrder();
    for (size_t k = 0; k < order.size(); ++k)
        set.levelButtons[size_t(order[k] - 1)]->setPosition(slots[k]);
}

ScrollView* addLevelStrip(Node* layer, LevelButtonSet& set, Widget::TouchCallback listener,
                          ScrollView::ScrollCallback scrolled) {
    // Comes first because both the New tags and the placement below read LevelValue.
    loadLevelValues();
    auto* list = ScrollView::create();
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setPosition(384, 120);
    list->setScale(1);
    list->setContentSize({768, 250});
    list->setInnerContainerSize({2496, 220});
    list->setBounceEnabled(true);
    list->addEventListener(std::move(scrolled));
    list->setAnchorPoint({0.5f, 0.5f});
    list->setScrollBarEnabled(false);

    addLevelButtons(list, set, 1.0f, std::move(listener));
    for (int k = 0; k < kLevelCount; ++k)
        set.levelSlots[size_t(k)] = {kit::designX(200.0f * float(k + 1)), 125};
    placeLeastPlayedFirst(set, set.levelSlots);

    layer->addChild(list);
    return list;
}

void startStripLevel(int n) {
    audio().stopAll();
    LEVEL_NO = n;
    Plexad::showInterstitialAds();
    Plexad::hideIconAd();
    Plexad::hideRectangleBanner();
    Plexad::showBannerAdsTop();
}

void moveScrollThumb(Node* thumb, float percent, float top, float bottom) {
    thumb->setPosition(thumb->getPositionX(), top - 3.1f * percent);
    // With top 379 and bottom 82, 100 percent gives 379 - 310 = 69, which is lifted to 83; 0
    // percent gives 379 itself, which is lowered to 378.
    if (thumb->getPositionY() <= bottom) thumb->setPositionY(bottom + 1);
    if (thumb->getPositionY() >= top) thumb->setPositionY(top - 1);
}
