#pragma once
// Level 1, the pretend phone call: a toy phone with a status bar and clock, a dial pad with the typed
// number, a call key and a contact list, outgoing calls with a running timer, and an incoming call
// every few seconds while the phone is idle, which the child accepts or declines.
#include "engine/button.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

#include <string>

class Calling_view : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(Calling_view)
    static engine::Scene* createScene() { return kit::createScene<Calling_view>(); }
    static Calling_view* create() { return kit::create<Calling_view>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void OnButtonClick(engine::Ref* sender, engine::TouchEventType type);
    void color_testScroll(engine::Ref* sender, engine::ScrollView::EventType event);

    void dialSound(int key);
    void CallMethode();
    void OGCallMethode();
    void OGcountNumber(float dt);
    void IncomingCall_method(float dt);
    void ICACallMethode();
    void ICAcountNumber(float dt);
    void ToolCome(int mode);
    void timer_update_method(float dt);

    // Node pointers are not owned: each node belongs to its parent.
    engine::Sprite* networkIcon = nullptr;
    engine::Sprite* batteryIcon = nullptr;
    engine::Label* hourLabel = nullptr;
    engine::Label* minuteLabel = nullptr;
    engine::Sprite* numberKeys[10] = {}; // key k at index k - 1; key 10 types the digit 0
    engine::Sprite* contactKey = nullptr;
    engine::Sprite* callKey = nullptr;
    engine::Label* dialedLabel = nullptr;
    std::string dialedText;
    int digitCount = 0;

    engine::Layer* outgoingLayer = nullptr;
    engine::Sprite* outgoingPictures[11] = {}; // person k at index k (1..10)
    int outgoingCaller = 0;
    engine::Sprite* outgoingEndKey = nullptr;
    engine::Label* outgoingMinuteLabel = nullptr;
    engine::Label* outgoingSecondLabel = nullptr;

    engine::Layer* contactLayer = nullptr;
    engine::ScrollView* contactScroll = nullptr;
    engine::Button* contactButtons[10] = {};
    bool contactScrolling = false;

    engine::Layer* incomingLayer = nullptr;
    engine::Sprite* incomingPicture = nullptr;
    engine::Sprite* acceptKey = nullptr;
    engine::Sprite* declineKey = nullptr;
    int incomingCaller = 0;

    engine::Layer* inCallLayer = nullptr;
    engine::Sprite* inCallPictures[11] = {}; // person k at index k (1..10)
    engine::Sprite* inCallEndKey = nullptr;
    engine::Label* inCallMinuteLabel = nullptr;
    engine::Label* inCallSecondLabel = nullptr;

    int callSeconds = 0;
    int callMinutes = 0;
    int ringtoneId = 0;
    int callVoiceId = 0;

  private:
    void buildStatusBar();
    void buildDialPad();
    void buildCallScreen(engine::Layer* screen, engine::Sprite* (&pictures)[11], engine::Vec2 pictureAt,
                         engine::Label*& minuteLabel, engine::Label*& secondLabel, engine::Sprite*& endKey);
    void buildOutgoingScreen();
    void buildContactScreen();
    void buildIncomingScreen();
    void buildInCallScreen();
    void scheduleIncomingCalls(float interval);
    bool dialOrContactsPending() const;
    void stopCallVoice();

    // The steps of a tap (onTouchBegan): to the screen in front, then to the key under the finger.
    bool touched(const engine::Node* key) const;
    void touchIncomingCall();
    void acceptIncomingCall();
    void declineIncomingCall();
    void endIncomingCall();
    void silenceAndClick(); // the ringtone and every sound stop, the button clicks
    void backToIdle();      // no call, no list: the next incoming call in 15 s
    void touchOutgoingCall();
    void touchDialPad();
    void pressNumberKey(int k);
    void placeCall();
    void openContacts();
};
