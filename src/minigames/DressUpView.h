#pragma once
// Level 10, dress-up: the princess wears item 1 of each category (wand, dress, earrings, crown). The
// child picks a category on the left, its ten items come in on the right in two pages of five, and a
// tapped item flies onto the princess. Items 3 to 10 can be locked behind a rewarded video; watching
// one to the end unlocks the whole category for good.
#include "engine/button.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"
#include "services/PlexADRewardListener.h"

class DressUpView : public kit::GameLayer, public PlexADRewardListener {
  public:
    ENGINE_CLASS_NAME(DressUpView)
    static engine::Scene* createScene() { return kit::createScene<DressUpView>(); }
    static DressUpView* create() { return kit::create<DressUpView>(); }
    // A reward can come long after the child left: the bridge must never call a freed screen.
    ~DressUpView() override;
    bool init() override;

    void ToolCome(int n);
    void touch_manage(float dt) override;
    void PanelTextureChange(float dt);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void CrownChange(float dt);    // wand
    void ClothChange(float dt);    // dress
    void HandItemChange(float dt); // earrings
    void GlassChange(float dt);    // crown
    void Appriciation_Sound();
    void OnButtonClickVideoAd(engine::Ref* sender, engine::TouchEventType type);

    void onRewardAdLoaded() override;
    void onRewardAdFailedToLoad() override;
    void onUserEarnedReward() override;

    // Node pointers are not owned: every node belongs to this layer or to the pop-up.
    engine::Sprite* background = nullptr;
    int category = 0; // 1 wand, 2 dress, 3 earrings, 4 crown; 0 before the first selection
    int page = 0;     // 0 items 1-5 shown, 1 items 6-10
    int selectCount = 0;
    int itemNo = 0;
    int panelBusy = 0;
    int applyBusy = 0; // 100 while an item is being put on
    int buttonTag = 0;
    int praiseCount = 0;
    int rewardCategory = 0; // the category the last video was watched for

    engine::Sprite* items[11] = {};          // 1..10
    engine::Sprite* badges[11] = {};         // 1..10, badge j is a child of item j
    engine::Sprite* categoryButtons[5] = {}; // 1..4
    engine::Sprite* itemPanel = nullptr;
    engine::Sprite* downArrow = nullptr;
    engine::Sprite* upArrow = nullptr;

    engine::Sprite* body = nullptr;
    engine::Sprite* face = nullptr;
    engine::Sprite* hair = nullptr;
    engine::Sprite* worn[5] = {}; // 1..4, the princess's sprite for each category
    engine::Sprite* flyingCopy = nullptr;

    engine::Layer* unlockPopUp = nullptr;
    engine::Button* shade = nullptr;
    engine::Sprite* unlockCard = nullptr;
    engine::Button* watchButton = nullptr;
    engine::Button* closeButton = nullptr;

  private:
    bool selectCategory(int k); // true when the touch handler ends with it
    void turnPage(int direction);
    void openUnlockPopUp();
    void applyItem(int j);
    void putOn(int k);
    void popIn(int j, float delay, float scale);
    void shrinkAway(int j, float delay);
};
