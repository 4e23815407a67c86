// [SECTION] The four categories
// [SECTION] Building the screen: init, the opening animation
// [SECTION] Touch dispatch, category selection, page arrows
// [SECTION] Putting an item on the princess
// [SECTION] The unlock pop-up and the rewarded video
#include "minigames/DressUpView.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/ease.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "minigames/coin_panal.h"
#include "services/Plexad.h"
#include "state/Globals.h"

#include <string>

// [SECTION] The four categories

namespace {

// One row of data per category, so selecting, applying and unlocking share the same code. The
// member pointer lets applyItem schedule the row's own method without a switch.
struct Category {
    const char* key;   // stored setting: true once the category is unlocked
    const char* thumb; // item image in the panel, %d = 1..10
    const char* worn;  // image on the princess, %d = 1..10
    engine::Vec2 anchor;
    const char* applyName;
    void (DressUpView::*apply)(float);
    const char* burst;
    float popBase; // first-page pop-in: item j waits popBase + 0.2 j
    float popScale;
};

// The row number is the category number used for worn, categoryButtons, kCategoryY and the button
// pictures, so rows can't be reordered alone. Go by the row, not the method name: CrownChange
// serves the wand and GlassChange the crown.
const Category kCategories[5] = {
    {},
    {"Wand",
     "Wand_Thumb%d.png",
     "Wand_use%d.png",
     {187.861f, 456.604f},
     "CrownChange",
     &DressUpView::CrownChange,
     "attrection_star.plist",
     1.0f,
     1.0f},
    {"Dress",
     "Dress_Thumb%d.png",
     "Dress_Use%d.png",
     {395.663f, 256.031f},
     "ClothChange",
     &DressUpView::ClothChange,
     "clean.plist",
     2.2f,
     0.9f},
    {"EarRing",
     "earrings_thumb%d.png",
     "Ear_Ring_Use%d.png",
     {383.076f, 533.057f},
     "HandItemChange",
     &DressUpView::HandItemChange,
     "attrection_star.plist",
     2.2f,
     1.0f},
    {"Crown",
     "Crown_Thumb%d.png",
     "Crown_Use%d.png",
     {380.083f, 775.132f},
     "GlassChange",
     &DressUpView::GlassChange,
     "Back_Level_Button.plist",
     2.2f,
     0.9f},
};

// Row 0 is an empty filler with null strings and a null method pointer. Check a category number
// here before using its row.
bool isCategory(int k) {
    return k >= 1 && k <= 4;
}

// The worn sprite, the end of the flight and the burst all use this one point, so the flying copy
// lands exactly where the item then appears.
engine::Vec2 anchorOf(int k) {
    return kit::designPoint(kCategories[k].anchor.x, kCategories[k].anchor.y);
}

const float kSlotY[5] = {712.946f, 612.756f, 517.793f, 413.034f, 301.099f};
// Entry 0 is a filler, because categories count from 1.
const float kCategoryY[5] = {0, 714.046f, 546.89f, 381.551f, 219.846f};
const engine::Vec2 kPopUpParked = {2000, 2000};
const engine::Vec2 kBodyAt = {384, 565.87f};

// Items 1 to 5 and 6 to 10 share the same five places: items 2 and 7 both get index 1, y 612.756.
// Only their scale tells which page is on show.
engine::Vec2 slotOf(int j) {
    return {kit::designX(704.124f) - 15, kit::designY(kSlotY[(j - 1) % 5])};
}

} // namespace

// [SECTION] Building the screen: init, the opening animation

DressUpView::~DressUpView() {
    // Another object may have registered since, so the listener is removed only while it is still
    // this one. Leaving this one registered would let a late reward call reach a destroyed screen.
    if (plexADRewardListener == this) Plexad::removePlexADRewardListener();
}

bool DressUpView::init() {
    if (!engine::Layer::init()) return false;
    if (startSteps()) panel->playAreaButton->setPosition(kit::designX(181) - 20, kit::designY(955) - 90);

    background = engine::Sprite::addTo(this, "dress_bg.png", kit::designPoint(384, 512));
    background->setScale(kit::designScaleX(), kit::designScaleY());
    body = engine::Sprite::addTo(this, "DressUpbody.png", kit::designPoint(kBodyAt.x, kBodyAt.y));
    face = engine::Sprite::addTo(this, "DressUp_Face_Blnk.png", kit::designPoint(kBodyAt.x, kBodyAt.y));
    // Drawn once per screen: one blink takes 1 or 2 seconds, so with the 1 second wait the face
    // repeats every 2 or 3 seconds.
    const float blinkTime = float(engine::randomInt(1, 2));
    face->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::Blink::create(blinkTime, 1))));
    hair = engine::Sprite::addTo(this, "earring_Up_Hair.png", kit::designPoint(kBodyAt.x, kBodyAt.y));
    // The princess is built dress, crown, earrings, wand: the wand in her hand goes over everything.
    for (int k : {2, 4, 3, 1})
        worn[k] = engine::Sprite::addTo(this, kit::numbered(kCategories[k].worn, 1), anchorOf(k));

    // The buttons start 1000 to the left of their places. ToolCome moves them by the same 1000, so
    // the two numbers must change together.
    for (int k = 1; k <= 4; ++k) {
        categoryButtons[k] =
            engine::Sprite::addTo(this, kit::numbered("D_Thumb_Btn_%d.png", k),
                                  {kit::designX(70.86f) - 1000, kit::designY(kCategoryY[k])});
        categoryButtons[k]->setScale(0.8f);
    }
    // Waits 1000 to the right until a category is selected. Later selections run the same MoveTo,
    // which then ends where the panel already stands.
    itemPanel = engine::Sprite::addTo(this, "Dress_penal.png",
                                      {kit::designX(687.465f) + 1000, kit::designY(506.808f)});

    // Items start at scale 0, which onTouchBegan treats as not on show. Each badge is a child of
    // its item, so it grows and shrinks with it.
    for (int j = 1; j <= 10; ++j) {
        items[j] = engine::Sprite::addTo(this, "", slotOf(j));
        items[j]->setScale(0);
        badges[j] = engine::Sprite::addTo(
            items[j], "",
            {items[j]->getContentSize().width + 50, items[j]->getContentSize().height / 2 + 30});
    }
    // The first two items are free in every category: their badges are hidden here, and
    // selectCategory shows badges again only from item 3 on.
    badges[1]->setVisible(false);
    badges[2]->setVisible(false);
    if (!LockManage)
        for (int j = 1; j <= 10; ++j)
            badges[j]->setVisible(false);

    downArrow = engine::Sprite::addTo(this, "penal_next_button.png",
                                      {kit::designX(702.671f) - 15, kit::designY(168.973f)});
    downArrow->setFlippedY(true);
    downArrow->setVisible(false);
    upArrow = engine::Sprite::addTo(this, "penal_next_button.png",
                                    {kit::designX(702.671f) - 15, kit::designY(835.779f)});
    upArrow->setVisible(false);
    // One sprite serves every flight to the princess; applyItem gives it a new picture and
    // starting place each time.
    flyingCopy = engine::Sprite::addTo(this, "", background->getPosition(), 10);
    flyingCopy->setScale(0);

    // Built once and kept parked far off the screen; opening and closing only move and scale it.
    // Its z-order of 1000 puts it above the trail and the flying copy at 10.
    unlockPopUp = engine::Layer::create();
    unlockPopUp->setPosition(kPopUpParked);
    addChild(unlockPopUp, 1000);
    shade = engine::Button::create("Back_Trans.png");
    shade->setZoomScale(0);
    shade->setPosition(kit::designPoint(384, 512));
    unlockPopUp->addChild(shade);
    engine::Size win = engine::Director::instance().getWinSize();
    unlockCard = engine::Sprite::addTo(unlockPopUp, "unlock_item.png", {win.width / 2, win.height / 2});
    auto onButton = [this](engine::Ref* sender, engine::TouchEventType type) {
        OnButtonClickVideoAd(sender, type);
    };
    watchButton = engine::Button::create("watch_btn.png");
    // The two buttons share one handler, which tells them apart by tag: 1 watches the video, 2
    // closes.
    watchButton->setTag(1);
    watchButton->setPosition(kit::designX(384), kit::designY(20) + 350);
    watchButton->addTouchEventListener(onButton);
    unlockPopUp->addChild(watchButton);
    kit::pulse(watchButton);
    closeButton = engine::Button::create("close_button.png");
    closeButton->setTag(2);
    closeButton->setPosition(kit::designX(598) - 10, kit::designY(690) - 30);
    closeButton->addTouchEventListener(onButton);
    unlockPopUp->addChild(closeButton);

    listenToTouches();
    ToolCome(1);
    return true;
}

// Slides the category buttons in, 0.15 s apart. Button 4 starts at 0.6 s and lands at 1.6 s,
// inside the 2.0 s given to scheduleTouchManage. Any n other than 1 does nothing.
void DressUpView::ToolCome(int n) {
    if (n != 1) return;
    for (int j = 1; j <= 10; ++j)
        items[j]->setTexture("1.png");
    for (int k = 1; k <= 4; ++k)
        categoryButtons[k]->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.15f * k),
            engine::Spawn::create(engine::CallFunc::create([] { kit::play("MacroTool_Come.mp3"); }),
                                  engine::EaseBackInOut::create(engine::MoveBy::create(1.0f, {1000, 0})))));
    scheduleTouchManage(2.0f);
}

// Opens both gates that onTouchBegan checks: panelBusy, closed while items come and go, and
// applyBusy, closed while an item flies. Any nonzero value closes a gate, so the 100 in applyBusy
// means no more than a 1.
void DressUpView::touch_manage(float) {
    panelBusy = 0;
    applyBusy = 0;
}

// Reads the category when the timer fires, not when it was set. That is the same one, because
// panelBusy blocks another selection meanwhile.
void DressUpView::PanelTextureChange(float) {
    if (!isCategory(category)) return;
    for (int j = 1; j <= 10; ++j)
        items[j]->setTexture(kit::numbered(kCategories[category].thumb, j));
}

// [SECTION] Touch dispatch, category selection, page arrows

bool DressUpView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    if (panelBusy != 0 || applyBusy != 0) return true;

    // The very first selection returns false and lets the touch run on. It finds both arrows
    // hidden and all items still at scale 0, so nothing else reacts.
    for (int k = 1; k <= 4; ++k)
        if (categoryButtons[k]->getBoundingBox().containsPoint(touchPoint) && selectCategory(k)) return true;

    if (downArrow->isVisible() && downArrow->getBoundingBox().containsPoint(touchPoint)) {
        kit::play("Button_Scale.mp3");
        downArrow->setVisible(false);
        upArrow->setVisible(true);
        turnPage(+1);
    } else if (upArrow->isVisible() && upArrow->getBoundingBox().containsPoint(touchPoint)) {
        kit::play("Button_Scale.mp3");
        upArrow->setVisible(false);
        downArrow->setVisible(true);
        turnPage(-1);
    }

    for (int j = 1; j <= 10; ++j) {
        // Both pages lie on the same places, so scale picks the item: those on show rest at 0.9 or
        // 1.0, those of the other page at 0. The 0.6 limit also skips items that are still small
        // in mid-animation.
        if (items[j]->getScale() < 0.6f || !items[j]->getBoundingBox().containsPoint(touchPoint)) continue;
        itemNo = j;
        // A visible badge is the lock itself; no other flag is asked before an item is applied.
        if (badges[j]->isVisible())
            openUnlockPopUp();
        else
            applyItem(j);
        break;
    }
    return true;
}

// Starts a timed change of the whole panel: old items shrink, thumbnails and badges are swapped,
// then the new first page pops in. Returns true when a page was on show and had to be shrunk,
// false for the first selection, when there is nothing to clear.
bool DressUpView::selectCategory(int k) {
    selectCount += 1;
    category = k;
    downArrow->setVisible(false);
    upArrow->setVisible(false);
    kit::play("MacroTool_Come.mp3");

    itemPanel->runAction(engine::MoveTo::create(1.0f, kit::designPoint(687.465f, 506.808f)));
    // The arrow appears at 3.2 s, just before the 3.3 s given to scheduleTouchManage below.
    downArrow->runAction(engine::Sequence::create(engine::DelayTime::create(3.2f), engine::Show::create()));

    // The lock state is decided anew at every selection, from the stored key and this run's ads.
    if (engine::settings().getBool(kCategories[k].key, false)) {
        for (int j = 1; j <= 10; ++j)
            badges[j]->runAction(
                engine::Sequence::create(engine::DelayTime::create(1.2f), engine::Hide::create()));
    } else if (LockManage) {
        for (int j = 3; j <= 10; ++j)
            badges[j]->runAction(
                engine::Sequence::create(engine::DelayTime::create(1.2f), engine::Show::create()));
    } else {
        for (int j = 3; j <= 10; ++j)
            badges[j]->setVisible(false);
    }
    // The order of times matters: badges get a plain picture at 1.2 s, PanelTextureChange swaps
    // the thumbnails at 1.3 s, and at 1.4 s the badges are centred by the new thumbnails' sizes.
    // Centring before the swap would use the old sizes.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.2f), engine::CallFunc::create([this] {
                                           for (int j = 1; j <= 10; ++j)
                                               badges[j]->setTexture("Noname.png");
                                       }),
                                       engine::DelayTime::create(0.2f), engine::CallFunc::create([this] {
                                           for (int j = 1; j <= 10; ++j) {
                                               engine::Size size = items[j]->getContentSize();
                                               badges[j]->setPosition(size.width / 2, size.height / 2);
                                               badges[j]->setTexture("Video_Button.png");
                                           }
                                       })));

    // For Dress, item 1 waits 2.2 + 0.2 = 2.4 s and item 5 waits 3.2 s, well after the old first
    // page has shrunk at 1.3 s.
    for (int j = 1; j <= 5; ++j)
        popIn(j, kCategories[k].popBase + 0.2f * j, kCategories[k].popScale);

    panelBusy = 1;
    scheduleOnce([this](float dt) { PanelTextureChange(dt); }, "PanelTextureChange", 1.3f);
    scheduleTouchManage(3.3f);

    // The second page was on show, so items 10 to 6 are the ones to clear. The page goes back to 0
    // because a new category opens on its first page.
    if (page == 1) {
        page = 0;
        for (int j = 10; j >= 6; --j)
            shrinkAway(j, 0.2f * (11 - j));
        return true;
    }
    // From the second selection on, items 1 to 5 are on show: item 5 goes first at 0.2 s, item 1
    // last at 1.0 s.
    if (selectCount != 1) {
        for (int j = 5; j >= 1; --j)
            shrinkAway(j, 0.2f * (6 - j));
        return true;
    }
    return false;
}

// Swaps the five items on show for the other five. The caller has already switched the arrows,
// which keeps page between 0 and 1. The last item starts at 2.0 s and is full size at 2.3 s,
// before the 2.6 s given to scheduleTouchManage.
void DressUpView::turnPage(int direction) {
    panelBusy = 1;
    const int wasPage = page;
    page += direction;
    if (direction > 0 && wasPage == 0) {
        for (int j = 5; j >= 1; --j)
            shrinkAway(j, 0.2f * (6 - j));
        for (int j = 6; j <= 10; ++j)
            popIn(j, 1.2f + 0.2f * (j - 6), 1.0f);
    } else if (direction < 0 && page == 0) {
        for (int j = 10; j >= 6; --j)
            shrinkAway(j, 0.2f * (11 - j));
        for (int j = 1; j <= 5; ++j)
            popIn(j, 1.2f + 0.2f * (j - 1), 1.0f);
    }
    scheduleTouchManage(2.6f);
}

// Doesn't stop what the item is already doing, so when the same item is also shrinking, the delays
// alone keep the two apart.
void DressUpView::popIn(int j, float delay, float scale) {
    items[j]->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::Spawn::create(engine::ScaleTo::create(0.3f, scale),
                              engine::CallFunc::create([] { kit::play("CP_Entry_SFX.mp3"); }))));
}

void DressUpView::shrinkAway(int j, float delay) {
    items[j]->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::Spawn::create(engine::ScaleTo::create(0.3f, 0.0f),
                              engine::CallFunc::create([] { kit::play("CP_Entry_SFX.mp3"); }))));
}

// [SECTION] Putting an item on the princess

void DressUpView::applyItem(int j) {
    // Without a chosen category the row would be 0, whose method pointer is null.
    if (!isCategory(category)) return;
    const Category& c = kCategories[category];
    // Closes the touch gate for the flight, so itemNo and category still name this item when putOn
    // runs.
    applyBusy = 100;
    kit::play("starTouch.mp3");

    // The trail is decoration: if it can't be created, the item still flies and is put on.
    if (engine::ParticleSystem* trail = engine::ParticleSystem::create("doneParticles.plist")) {
        trail->setDuration(engine::ParticleSystem::DURATION_INFINITY);
        trail->setPosition(kit::designPoint(1100, 837));
        addChild(trail, 10);
        trail->setPosition(items[j]->getPosition());
        // An endless trail keeps simulating while hidden: end it where the item lands.
        trail->runAction(engine::Sequence::create(engine::MoveTo::create(0.7f, anchorOf(category)),
                                                  engine::Hide::create(), engine::CallFunc::create([trail] {
                                                      trail->stopSystem();
                                                      trail->removeFromParent();
                                                  })));
    }

    // The last flight left the copy hidden, at full size and on the princess, so everything is set
    // back before the new one starts.
    flyingCopy->stopAllActions();
    flyingCopy->setPosition(items[j]->getPosition());
    flyingCopy->setVisible(true);
    flyingCopy->setScale(0);
    flyingCopy->setTexture(kit::numbered(c.worn, j));
    flyingCopy->runAction(
        engine::Sequence::create(engine::Spawn::create(engine::MoveTo::create(0.7f, anchorOf(category)),
                                                       engine::ScaleTo::create(0.7f, 1.0f)),
                                 engine::Hide::create()));

    // The delay equals the 0.7 s flight, so the worn picture changes just as the copy arrives and
    // hides. A change to one time needs the same change to the other.
    auto apply = c.apply;
    scheduleOnce([this, apply](float dt) { (this->*apply)(dt); }, c.applyName, 0.7f);
}

// This and the next three methods only turn a table entry into its category number for putOn; the
// float is there to fit the timer call.
void DressUpView::CrownChange(float) {
    putOn(1);
}
void DressUpView::ClothChange(float) {
    putOn(2);
}
void DressUpView::HandItemChange(float) {
    putOn(3);
}
void DressUpView::GlassChange(float) {
    putOn(4);
}

// Changes the picture of category k alone, so items of the other categories stay on. It uses the
// itemNo stored by the touch, and a missing burst is simply skipped.
void DressUpView::putOn(int k) {
    worn[k]->setVisible(true);
    worn[k]->setTexture(kit::numbered(kCategories[k].worn, itemNo));
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create(kCategories[k].burst)) {
        burst->setPosition(anchorOf(k));
        burst->setAutoRemoveOnFinish(true);
        addChild(burst, 0);
    }
    kit::play("coloring_selected.mp3");
    Appriciation_Sound();
    // Ends the closed time that applyItem began; without it applyBusy would stay at 100 and
    // further touches would be ignored.
    scheduleTouchManage(0.2f);
}

void DressUpView::Appriciation_Sound() {
    kit::Appriciation_Sound(background, praiseCount);
}

// [SECTION] The unlock pop-up and the rewarded video

void DressUpView::openUnlockPopUp() {
    shade->runAction(engine::FadeTo::create(0.2f, 255));
    // A reopen while the last close still shrinks the card must not be undone by that close.
    unlockPopUp->stopAllActions();
    // Moves the layer in from its parking place before it grows, so a card shrunk to 0 by an
    // earlier close is already in place. The jump has no travel, only a hop 100 high, and ends
    // back at the origin.
    unlockPopUp->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::Place::create({0, 0}),
        engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)),
                              engine::JumpBy::create(0.3f, {0, 0}, 100, 1))));
}

void DressUpView::OnButtonClickVideoAd(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    buttonTag = button->getTag();
    // The background's running actions serve as a timer: the 1 second delay makes a second tap on
    // either button do nothing. Another action running on the background blocks the buttons too.
    if (background->getNumberOfRunningActions() > 0) return;
    background->runAction(engine::DelayTime::create(1.0f));

    if (buttonTag == 1) {
        kit::play("button_touch123k.mp3");
        unlockPopUp->stopAllActions();
        unlockPopUp->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.0f), engine::Place::create({0, 0})));
        // The child may pick another category while the video plays; the reward is for this one.
        rewardCategory = category;
        // Registered before the video is asked for, so the reward call finds this screen even if
        // it comes at once.
        Plexad::setPlexADRewardListener(this);
        Plexad::showRewardAds();
    } else if (buttonTag == 2) {
        kit::play("button_sound.mp3");
        unlockPopUp->stopAllActions();
        unlockPopUp->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.0f),
                                                        engine::Place::create(kPopUpParked)));
    }
}

// Loading or failing to load changes nothing on this screen; only an earned reward does.
void DressUpView::onRewardAdLoaded() {}

void DressUpView::onRewardAdFailedToLoad() {}

// Stores the unlock for the whole category, so one video frees all its items and later selections
// find the key set. The badges on show are cleared only if that category is still selected;
// otherwise they belong to another one and must stay.
void DressUpView::onUserEarnedReward() {
    if (isCategory(rewardCategory)) engine::settings().setBool(kCategories[rewardCategory].key, true);
    if (rewardCategory == category)
        for (int j = 1; j <= 10; ++j) {
            // A selection of this category moments ago may still be about to show the badges.
            badges[j]->stopAllActions();
            badges[j]->setVisible(false);
        }
    // One registration serves one reward; the next tap on the watch button registers again.
    Plexad::removePlexADRewardListener();
}
