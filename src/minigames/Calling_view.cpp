// Calling_view: level 1, the phone call; OG the outgoing call, ICA an answered incoming one.
// [SECTION] Building the phone: init, status bar, dial pad, the four screens
// [SECTION] Touch dispatch: the screen in front, then its key (incoming call, outgoing call, dial pad)
// [SECTION] Typing and the dial pad's number
// [SECTION] Outgoing call and the call timer
// [SECTION] Contact list
// [SECTION] Incoming call
#include "minigames/Calling_view.h"
#include "minigames/PhoneStatusBar.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "state/Globals.h"

#include <cstdio>

namespace {

// The dial and contacts keys' waits and the ring-back sequence run under this tag, so stopping them
// leaves the layer's other actions (the banner and music keep-alive) running.
constexpr int kPhoneSequenceTag = 0x0CA11;

const char* const kFont = "JungleAdventurer.ttf";
const engine::Color4B kTimerColour = {191, 24, 90, 255};

const float kKeyX[3] = {230, 385, 540};
const float kKeyY[3] = {600, 475, 350};

engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Color4B colour,
                        engine::Vec2 at, int z = 0) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    label->setTextColor(colour);
    label->enableBold();
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

// A screen that is not in use is parked, not made invisible. Its keys keep their boxes inside the
// layer, so a hit test still finds them; the arm state or the phone's flags must rule them out.
engine::Layer* addScreenLayer(engine::Node* parent) {
    engine::Layer* layer = engine::Layer::create();
    layer->setPosition(kit::kParked);
    parent->addChild(layer);
    return layer;
}

// At the origin, the screen's own coordinates match those of the phone layer, which is what lets
// one touchPoint be tested against keys of either.
void show(engine::Node* screen) {
    screen->setPosition(0, 0);
}
void hide(engine::Node* screen) {
    screen->setPosition(kit::kParked);
}

// Pads to two places: 7 becomes "07", while 100 stays "100". Sixteen bytes hold any 32-bit int
// with its sign and terminator.
std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string callScreenFile(int person) {
    return "call_screen_" + std::to_string(person) + ".png";
}

// One tick of the call timer both call screens share: minutes, colon, seconds from 00:00.
void countNumber(int& seconds, int& minutes, engine::Label* minuteLabel, engine::Label* secondLabel) {
    // Between ticks seconds stays within 0 to 59. From 59 the first block makes it 60 and the
    // second wraps it at once, so the label ends the tick on "00" with one more minute.
    if (seconds <= 59) {
        secondLabel->setScale(0.9f);
        seconds += 1;
        secondLabel->setString(twoDigits(seconds));
    }
    if (seconds == 60) {
        seconds = 0;
        minutes += 1;
        minuteLabel->setString(twoDigits(minutes));
        secondLabel->setString("00");
    }
}

} // namespace

// [SECTION] Building the phone: init, status bar, dial pad, the four screens

bool Calling_view::init() {
    if (!engine::Layer::init()) return false;
    startSteps();

    engine::Sprite::addTo(this, "chat_view_bg.png", kit::designPoint(384, 512));
    engine::Sprite::addTo(this, "XQ_Mobile.png", kit::designPoint(384, 512));
    buildStatusBar();
    buildDialPad();
    outgoingLayer = addScreenLayer(this);
    contactLayer = addScreenLayer(this);
    contactLayer->setName("ContactName");
    incomingLayer = addScreenLayer(this);
    inCallLayer = addScreenLayer(this);
    buildOutgoingScreen();
    buildContactScreen();
    buildIncomingScreen();
    buildInCallScreen();

    listenToTouches();
    IncomingStart = false;
    CallStart = false;
    ScrollStart = false;
    touchBusy = 0;
    callSeconds = 0;
    callMinutes = 0;
    schedule([this](float dt) { timer_update_method(dt); }, "timer_update_method", 0);
    scheduleIncomingCalls(5.0f);
    return true;
}

void Calling_view::buildStatusBar() {
    PhoneStatusBar bar = addPhoneStatusBar(this);
    networkIcon = bar.networkIcon;
    batteryIcon = bar.batteryIcon;
    hourLabel = bar.hourLabel;
    minuteLabel = bar.minuteLabel;
}

void Calling_view::buildDialPad() {
    engine::Sprite::addTo(this, "CallVpannel.png", kit::designPoint(384, 721.758f));
    // Keys 1 to 9 fill a three by three grid from the top left: key 5 has column 4 % 3 = 1 and row
    // 4 / 3 = 1, giving (385, 475). Key 10 stands alone under the middle column.
    for (int k = 1; k <= 10; ++k) {
        engine::Vec2 at =
            k == 10 ? kit::designPoint(385, 225) : kit::designPoint(kKeyX[(k - 1) % 3], kKeyY[(k - 1) / 3]);
        numberKeys[k - 1] = engine::Sprite::addTo(this, kit::numbered("Vuq_B_0%d_Num_Button.png", k), at);
    }
    contactKey = engine::Sprite::addTo(this, "Vuq_B_Contact_Button.png", kit::designPoint(540, 225));
    contactKey->setScale(0.7f);
    callKey = engine::Sprite::addTo(this, "Vuq_B_Call_Button.png", kit::designPoint(230, 225));
    callKey->setScale(0.7f);

    dialedLabel = engine::Label::createWithTTF("", kFont, 55, {500, 100}, engine::TextHAlignment::LEFT,
                                               engine::TextVAlignment::TOP);
    dialedLabel->setTextColor({255, 255, 255, 255});
    dialedLabel->setOpacity(255);
    dialedLabel->setPosition(kit::kParked);
    addChild(dialedLabel, 1);
}

// The outgoing and the accepted call's screens differ only in where the caller's picture sits.
void Calling_view::buildCallScreen(engine::Layer* screen, engine::Sprite* (&pictures)[11],
                                   engine::Vec2 pictureAt, engine::Label*& minuteLabel,
                                   engine::Label*& secondLabel, engine::Sprite*& endKey) {
    engine::Sprite::addTo(screen, "vuq_back_screen.png", kit::designPoint(384, 512));
    // All ten pictures lie on the same spot and start hidden; placing a call reveals one. Index 0
    // stays null, so loops over this array must start at 1.
    for (int k = 1; k <= 10; ++k) {
        pictures[k] = engine::Sprite::addTo(screen, callScreenFile(k), pictureAt);
        pictures[k]->setVisible(false);
    }
    minuteLabel = addLabel(screen, "00", 35, kTimerColour, kit::designPoint(338, 303));
    addLabel(screen, ":", 35, kTimerColour, kit::designPoint(387, 303));
    secondLabel = addLabel(screen, "00", 35, kTimerColour, kit::designPoint(435, 303));
    endKey = engine::Sprite::addTo(screen, "Vuq_B_End_Button.png", kit::designPoint(384, 206));
}

void Calling_view::buildOutgoingScreen() {
    buildCallScreen(outgoingLayer, outgoingPictures, {kit::designX(384), kit::designY(512) + 10},
                    outgoingMinuteLabel, outgoingSecondLabel, outgoingEndKey);
}

void Calling_view::buildContactScreen() {
    engine::Sprite::addTo(contactLayer, "vuq_back_screen.png", kit::designPoint(384, 512));
    contactScroll = engine::ScrollView::create();
    contactScroll->setDirection(engine::ScrollView::Direction::VERTICAL);
    contactScroll->setPosition(kit::designPoint(384, 485.834f));
    contactScroll->setAnchorPoint({0.5f, 0.5f});
    contactScroll->setContentSize({476, 581});
    contactScroll->setInnerContainerSize({476, 1580});
    contactScroll->setBounceEnabled(true);
    contactScroll->addEventListener([this](engine::Ref* sender, engine::ScrollView::EventType event) {
        color_testScroll(sender, event);
    });
    contactLayer->addChild(contactScroll);

    for (int j = 0; j < 10; ++j) {
        engine::Button* button = engine::Button::create("VUq_CoAnimal_" + std::to_string(j + 1) + ".png");
        // The tag is the person's number, 1 to 10, and the only thing OnButtonClick learns about
        // the button.
        button->setTag(j + 1);
        button->addTouchEventListener(
            [this](engine::Ref* sender, engine::TouchEventType type) { OnButtonClick(sender, type); });
        // Rows are 150 design units apart, from 1430 for the first down to 1430 - 9 * 150 = 80 for
        // the tenth, which fits the inner height of 1580 as long as the design scale is near 1.
        button->setPosition({contactScroll->getContentSize().width - 250, kit::designY(1430 - 150.0f * j)});
        contactScroll->addChild(button);
        contactButtons[j] = button;
    }
}

void Calling_view::buildIncomingScreen() {
    engine::Sprite::addTo(incomingLayer, "vuq_back_screen.png", kit::designPoint(384, 512));
    incomingPicture = engine::Sprite::addTo(incomingLayer, callScreenFile(1), kit::designPoint(384, 522));
    acceptKey =
        engine::Sprite::addTo(incomingLayer, "Vuq_B_Call_Button.png", kit::designPoint(281.453f, 206.399f));
    declineKey =
        engine::Sprite::addTo(incomingLayer, "Vuq_B_End_Button.png", kit::designPoint(502.594f, 206.399f));
    // The keys arm when their screen shows; until then they are spent.
    kit::disarm(acceptKey);
    kit::disarm(declineKey);
}

void Calling_view::buildInCallScreen() {
    buildCallScreen(inCallLayer, inCallPictures, kit::designPoint(378, 512), inCallMinuteLabel,
                    inCallSecondLabel, inCallEndKey);
    // Its screen has not been shown yet: a tap there while the phone rings must not end a call.
    kit::disarm(inCallEndKey);
}

// [SECTION] Touch dispatch: the screen in front, then its key (incoming call, outgoing call, dial pad)

// A tap goes to the screen in front: the ringing or answered incoming call, the outgoing call or the
// contact list, else the dial pad.
bool Calling_view::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    if (touchGateClosed()) return true;
    if (IncomingStart)
        touchIncomingCall();
    else if (CallStart || ScrollStart)
        touchOutgoingCall();
    else
        touchDialPad();
    return true;
}

bool Calling_view::touched(const engine::Node* key) const {
    return key->getBoundingBox().containsPoint(touchPoint);
}

// Touches on the incoming call: accept, decline, end.

void Calling_view::touchIncomingCall() {
    if (touched(acceptKey) && kit::isArmed(acceptKey))
        acceptIncomingCall();
    else if (declineKey->isVisible() && touched(declineKey) && kit::isArmed(declineKey))
        declineIncomingCall();
    else if (touched(inCallEndKey) && kit::isArmed(inCallEndKey))
        endIncomingCall();
}

void Calling_view::silenceAndClick() {
    auto& audio = engine::audio();
    audio.stop(ringtoneId);
    audio.stopAll();
    audio.play("ui_button.mp3", false, 1.0f);
}

void Calling_view::acceptIncomingCall() {
    silenceAndClick();
    kit::disarm(acceptKey);
    hide(incomingLayer);
    declineKey->setVisible(false);
    stopCallVoice();
    ToolCome(3);
    ICACallMethode();
    touchBusy = 1;
    scheduleTouchManage(1.0f);
    unschedule("IncomingCall_method");
    kit::arm(inCallEndKey);
}

void Calling_view::declineIncomingCall() {
    silenceAndClick();
    unschedule("IncomingCall_method");
    kit::disarm(declineKey);
    hide(incomingLayer);
    backToIdle();
}

void Calling_view::endIncomingCall() {
    silenceAndClick();
    unschedule("ICAcountNumber");
    hide(inCallLayer);
    kit::disarm(inCallEndKey);
    backToIdle();
}

void Calling_view::backToIdle() {
    CallStart = IncomingStart = ScrollStart = false;
    stopCallVoice();
    scheduleIncomingCalls(15.0f);
}

// Only the outgoing call's end key answers here; the open contact list answers through its buttons.
void Calling_view::touchOutgoingCall() {
    if (!CallStart || !touched(outgoingEndKey)) return;
    touchBusy = 1;
    stopAllActionsByTag(kPhoneSequenceTag);
    engine::audio().play("ui_button.mp3", false, 1.0f);
    CallStart = false;
    stopCallVoice();
    unschedule("OGcountNumber");
    hide(outgoingLayer);
    scheduleTouchManage(1.0f);
    unschedule("IncomingCall_method");
    scheduleIncomingCalls(15.0f);
}

// Touches on the dial pad: number keys, the call key, the contact key.

void Calling_view::touchDialPad() {
    for (int k = 1; k <= 10; ++k) {
        if (touched(numberKeys[k - 1])) {
            pressNumberKey(k);
            break;
        }
    }
    if (touched(callKey) && touchBusy == 0 && digitCount >= 1)
        placeCall();
    else if (touched(contactKey))
        openContacts();
}

void Calling_view::pressNumberKey(int k) {
    stopCallVoice();
    engine::audio().stopAll();
    dialSound(k);
    touchBusy = 1;
    scheduleTouchManage(0.3f);
}

// The call starts a second after the key.
void Calling_view::placeCall() {
    stopAllActionsByTag(kPhoneSequenceTag);
    engine::audio().play("ui_button.mp3", false, 1.0f);
    touchBusy = 1;
    auto* dial = engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                              stopCallVoice();
                                              ToolCome(2);
                                              CallStart = true;
                                              CallMethode();
                                              touchBusy = 1;
                                              scheduleTouchManage(1.0f);
                                          }));
    dial->setTag(kPhoneSequenceTag);
    runAction(dial);
}

void Calling_view::openContacts() {
    ToolCome(2);
    engine::audio().play("ui_button.mp3", false, 1.0f);
    contactKey->stopAllActions();
    touchBusy = 1;
    auto* open = engine::Sequence::create(engine::DelayTime::create(0.4f), engine::CallFunc::create([this] {
                                              ScrollStart = true;
                                              show(contactLayer);
                                              scheduleTouchManage(0.5f);
                                          }));
    open->setTag(kPhoneSequenceTag);
    runAction(open);
}

void Calling_view::timer_update_method(float) {
    kit::timer_update_method(hourLabel, minuteLabel);
}

// Outgoing and accepted calls share callVoiceId, which works because CallStart lets only one call
// exist at a time.
void Calling_view::stopCallVoice() {
    engine::audio().stop(callVoiceId);
}

// [SECTION] Typing and the dial pad's number

void Calling_view::dialSound(int key) {
    // Key 10 types "0"; the other keys type their own number. Sound, counter, text and label move
    // together, so digitCount matches the length of dialedText.
    engine::audio().play("Dial_sound_" + std::to_string(key) + ".mp3", false, 1.0f);
    digitCount += 1;
    dialedText += key == 10 ? "0" : std::to_string(key);
    dialedLabel->setString(dialedText);
    // The box moves left with every digit, so the number grows towards the left.
    dialedLabel->setPosition(kit::designPoint(820 - 35.0f * digitCount, 693));
    // The tenth digit wipes the whole entry, so the pad shows nine digits at most and the next key
    // starts a new number.
    if (digitCount == 10) ToolCome(2);
}

// Mode 2 empties and parks the typed number; mode 3 opens the accepted call's screen with the
// picture of incomingCaller, which must be drawn beforehand. Other values do nothing.
void Calling_view::ToolCome(int mode) {
    if (mode == 2) {
        digitCount = 0;
        dialedLabel->setString("");
        dialedLabel->setPosition(kit::kParked);
        dialedText.clear();
    } else if (mode == 3) {
        for (int k = 1; k <= 10; ++k)
            inCallPictures[k]->setVisible(false);
        if (incomingCaller >= 1 && incomingCaller <= 10) inCallPictures[incomingCaller]->setVisible(true);
        show(inCallLayer);
        hide(incomingLayer);
    }
}

// [SECTION] Outgoing call and the call timer

void Calling_view::CallMethode() {
    for (int k = 1; k <= 10; ++k)
        outgoingPictures[k]->setVisible(false);
    outgoingCaller = engine::randomInt(1, 10);
    OGCallMethode();
}

// Both ways into an outgoing call end here, from the dial key through CallMethode and from the
// contact list. outgoingCaller must be set first, because picture and voice are both chosen from
// it.
void Calling_view::OGCallMethode() {
    for (int k = 1; k <= 10; ++k)
        outgoingPictures[k]->setVisible(false);
    if (outgoingCaller >= 1 && outgoingCaller <= 10) outgoingPictures[outgoingCaller]->setVisible(true);
    ToolCome(2);
    engine::audio().play("PhoneRing.mp3", false, 1.0f);
    // Rings at once and again after 1.5 seconds; the voice follows one second later and loops
    // until stopCallVoice.
    auto* ring = engine::Sequence::create(
        engine::DelayTime::create(1.5f),
        engine::CallFunc::create([] { engine::audio().play("PhoneRing.mp3", false, 1.0f); }),
        engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
            callVoiceId =
                engine::audio().play("Call_Sound_" + std::to_string(outgoingCaller) + ".mp3", true, 1.0f);
        }));
    ring->setTag(kPhoneSequenceTag);
    runAction(ring);
    show(outgoingLayer);
    callSeconds = 0;
    callMinutes = 0;
    outgoingMinuteLabel->setString("00");
    outgoingSecondLabel->setString("00");
    // One displayed second every three real ones: the pretend call's clock runs slow on purpose.
    schedule([this](float dt) { OGcountNumber(dt); }, "OGcountNumber", 3.0f);
}

void Calling_view::OGcountNumber(float) {
    countNumber(callSeconds, callMinutes, outgoingMinuteLabel, outgoingSecondLabel);
}

// Both call timers advance the same callSeconds and callMinutes, so they must not run together;
// each call zeroes the pair before scheduling its own.
void Calling_view::ICAcountNumber(float) {
    countNumber(callSeconds, callMinutes, inCallMinuteLabel, inCallSecondLabel);
}

// [SECTION] Contact list

void Calling_view::OnButtonClick(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    // A release that ends a scroll over a button must not place a call. CallStart refuses taps
    // while the phone rings over a list that was open, since ScrollStart is then still set.
    if (!ScrollStart || contactScrolling || CallStart) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    outgoingCaller = button->getTag();
    ScrollStart = false;
    CallStart = true;
    hide(contactLayer);
    OGCallMethode();
}

void Calling_view::color_testScroll(engine::Ref*, engine::ScrollView::EventType event) {
    // Holds only while the latest event is SCROLLING; whatever other event comes next clears it
    // and lets the buttons answer again.
    contactScrolling = event == engine::ScrollView::EventType::SCROLLING;
}

// [SECTION] Incoming call

void Calling_view::scheduleIncomingCalls(float interval) {
    // The timer repeats under one fixed name, the same one the touch code passes to unschedule.
    schedule([this](float dt) { IncomingCall_method(dt); }, "IncomingCall_method", interval);
}

bool Calling_view::dialOrContactsPending() const {
    return getActionByTag(kPhoneSequenceTag) != nullptr;
}

void Calling_view::IncomingCall_method(float) {
    // A dial or contacts key still on its way would open its screen under the ringing one.
    if (CallStart || dialOrContactsPending()) return;
    // An open contact list does not hold a call back; it is put away here, and ScrollStart is
    // cleared when the incoming call is declined or ended.
    hide(contactLayer);
    hide(outgoingLayer);
    hide(inCallLayer);
    engine::audio().stopAll();
    // Answering or declining uses a key up, so both are armed afresh for each ringing.
    kit::arm(declineKey);
    kit::arm(acceptKey);
    ringtoneId = engine::audio().play("ringing.mp3", true, 1.0f);
    incomingCaller = engine::randomInt(1, 10);
    incomingPicture->setTexture(callScreenFile(incomingCaller));
    declineKey->setVisible(true);
    show(incomingLayer);
    ToolCome(2);
    // The timer keeps ticking while the phone rings. CallStart makes those ticks return early, so
    // a ringing call is not replaced by another.
    CallStart = true;
    IncomingStart = true;
}

void Calling_view::ICACallMethode() {
    callSeconds = 0;
    callMinutes = 0;
    inCallMinuteLabel->setString("00");
    inCallSecondLabel->setString("00");
    callVoiceId = engine::audio().play("Call_Sound_" + std::to_string(incomingCaller) + ".mp3", true, 1.0f);
    schedule([this](float dt) { ICAcountNumber(dt); }, "ICAcountNumber", 1.0f);
}
