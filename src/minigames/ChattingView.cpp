// [SECTION] Building the chat: init and the keyboard
// [SECTION] Touches and the clock
// [SECTION] Posting: the child's tap, the slide-up, the two avatars and the friend's reply
// [SECTION] Composition helpers
// [SECTION] Text stickers
// [SECTION] Emoji
// [SECTION] Animated pictures
#include "minigames/ChattingView.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "minigames/PhoneStatusBar.h"

#include <string>
#include <vector>

namespace {

// Laughs for the child's tap. click_level draws an index with randomInt(1, 8) - 1, so the table
// has to keep exactly eight entries or the draw has to change with it.
const char* const kChildLaughs[8] = {"baby_laugh_02.mp3", "baby_laugh_04.mp3", "Girl_Happy_Giggle.mp3",
                                     "giggle2.mp3",       "giggle1.mp3",       "girl_heeheee_Z.mp3",
                                     "girl_laugh_v.mp3",  "girldoubt01.mp3"};
// Laughs for the friend's messages, drawn in generaterandom by the same 1 to 8 draw, so this table
// is tied to eight entries too.
const char* const kFriendLaughs[8] = {"boy_giggle1.mp3",    "boy_giggle2.mp3",  "boy_giggle3.mp3",
                                      "boy_giggle4.mp3",    "boy_happy_01.mp3", "boyhappy.mp3",
                                      "girl_heeheee_Z.mp3", "girldoubt01.mp3"};

// The sparkle goes over the text stickers and the animated pictures; the shine goes over the emoji
// bubbles.
const char* const kSparkleFile = "tool_end_zv_1.plist";
const char* const kShineFile = "bankShineParticles 2.plist";

// Where item kind k (index k - 1) lands: a design point, then an offset in points.
struct ItemPlace {
    // The two parts are treated differently: placeOf scales design to the screen and adds points
    // as they are, so a nudge of -10 is the same size on every screen.
    engine::Vec2 design, points;
};
// Rows follow the item kinds: 1 to 5 text stickers, 6 to 10 emoji, 11 to 15 animated pictures.
// Kind 15 reads index 14, the last row. The five emoji rows are equal because those items share
// one bubble.
const ItemPlace kChildSide[15] = {
    {{462.432f, 592.109f}, {}}, {{445.606f, 606.592f}, {10, -10}}, {{445.606f, 606.592f}, {10, -10}},
    {{424.696f, 597.529f}, {}}, {{445.606f, 606.592f}, {10, -10}}, {{510, 587.633789f}, {}},
    {{510, 587.633789f}, {}},   {{510, 587.633789f}, {}},          {{510, 587.633789f}, {}},
    {{510, 587.633789f}, {}},   {{462.432f, 592.109f}, {}},        {{462.432f, 589.828f}, {}},
    {{462.432f, 589.828f}, {}}, {{462.432f, 589.828f}, {}},        {{462.432f, 589.828f}, {0, -10}},
};
// Same row order as kChildSide. randomEmoji_Animation picks its own face whatever the kind, so
// rows 6 to 10 must stay equal for the bubble to land in one place.
const ItemPlace kFriendSide[15] = {
    {{303.109f, 438.973f}, {0, -20}},        {{303.109f, 438.973f}, {0, -20}},
    {{303.109f, 438.973f}, {0, -20}},        {{303.109f, 438.973f}, {-20, -20}},
    {{303.109f, 438.973f}, {0, -20}},        {{267.200897f, 430.957825f}, {-10, 50}},
    {{267.200897f, 430.957825f}, {-10, 50}}, {{267.200897f, 430.957825f}, {-10, 50}},
    {{267.200897f, 430.957825f}, {-10, 50}}, {{267.200897f, 430.957825f}, {-10, 50}},
    {{303.109f, 438.973f}, {20, -30}},       {{380.716f, 438.973f}, {-80, -30}},
    {{345.063f, 438.973f}, {-40, -30}},      {{303.109f, 438.973f}, {0, -25}},
    {{380.716f, 438.973f}, {-80, -30}},
};

engine::Vec2 placeOf(const ItemPlace& place) {
    return kit::designPoint(place.design.x, place.design.y) + place.points;
}

// Keyboard button positions inside a page, by i mod 5.
const engine::Vec2 kKeyInPage[5] = {{226, 167}, {397, 167}, {542, 167}, {311, 97}, {473, 97}};

// The slide-up of every exchange, in points.
constexpr float kSlideUp = 350;

// Maps a kind to its thumbnail by restarting the number in each group of five: kind 3 gives text
// thumb 3, kind 7 gives emoji 2, kind 12 gives gif thumb 2.
std::string keyboardImage(int kind) {
    if (kind <= 5) return kit::numbered("text_thumb_0%d_Zorp.png", kind);
    if (kind <= 10) return kit::numbered("emoji_0%d_Zorp_.png", kind - 5);
    return kit::numbered("gif_thumb_0%d_Zorp.png", kind - 10);
}

} // namespace

// [SECTION] Building the chat: init and the keyboard

bool ChattingView::init() {
    if (!engine::Layer::init()) return false;
    // A sprite with no picture, used as a timer: while a delay runs on it the chat is busy and
    // click_level ignores taps.
    busyMarker = engine::Sprite::create();
    addChild(busyMarker);
    startSteps();

    chatBackground = engine::Sprite::addTo(this, "phone_bg_Zorp.png", kit::designPoint(384, 512));
    engine::Sprite::addTo(this, "phone_Zorp.png", kit::designPoint(384, 512));
    engine::Sprite::addTo(this, "phone_down_penal_Zorp.png", kit::designPoint(384, 512), 2);
    PhoneStatusBar bar = addPhoneStatusBar(this);
    hourLabel = bar.hourLabel;
    minuteLabel = bar.minuteLabel;
    buildKeyboard();
    engine::Sprite::addTo(this, "phone_bg_Zorp_dummy.png", kit::designPoint(384, 512), 2);

    // The chat opens with a message from the friend. The avatar comes first and takes its own item
    // number, then the message takes the next one.
    GenerateLeftUser();
    generaterandom();
    listenToTouches();
    schedule([this](float dt) { timer_update_method(dt); }, "timer_update_method", 0);
    return true;
}

// Fills three pages with five buttons each, one page per group of kinds, and gives each button its
// kind as tag. click_level knows what was tapped by that tag alone.
void ChattingView::buildKeyboard() {
    stickerPager = engine::PageView::create();
    stickerPager->setAnchorPoint({0, 0});
    stickerPager->setContentSize({630, 208});
    stickerPager->setBounceEnabled(true);
    stickerPager->setTouchEnabled(true);
    stickerPager->setIndicatorEnabled(true);
    stickerPager->setIndicatorPosition({384, 7});
    stickerPager->setIndicatorIndexNodesScale(0.5f);
    stickerPager->setIndicatorSelectedIndexColor({255, 255, 255});
    stickerPager->setPosition({0, 100});
    stickerPager->setLocalZOrder(2);
    addChild(stickerPager, 2);

    for (auto& page : keyboardPages)
        page = engine::Layout::create();
    // Page order has to match the groups of kinds, since the loop below picks the page by index:
    // stickers on 0, emoji on 1, pictures on 2.
    stickerPager->addPage(keyboardPages[0]);
    stickerPager->insertPage(keyboardPages[1], 1);
    stickerPager->insertPage(keyboardPages[2], 2);

    for (int i = 0; i < 15; ++i) {
        engine::Button* button = engine::Button::create(keyboardImage(i + 1));
        // Tags start at 1 so that 0 can mean "no button" in click_level.
        button->setTag(i + 1);
        button->setPosition(kKeyInPage[i % 5]);
        button->setScale(0.8f * kit::designScaleX(), 0.8f * kit::designScaleY());
        button->addTouchEventListener(
            [this](engine::Ref* sender, engine::TouchEventType type) { click_level(sender, type); });
        // Each comparison adds 1 once the index passes a page boundary. For i = 7 this is 1 + 0,
        // page 1, and 7 % 5 = 2 puts the button in the third position; its kind is 8, the third
        // emoji.
        keyboardPages[(i >= 5) + (i >= 10)]->addChild(button, 2);
        keyboardButtons[i] = button;
    }
}

// [SECTION] Touches and the clock

void ChattingView::timer_update_method(float) {
    kit::timer_update_method(hourLabel, minuteLabel);
}

// [SECTION] Posting: the child's tap, the slide-up, the two avatars and the friend's reply

void ChattingView::click_level(engine::Ref* sender, engine::TouchEventType type) {
    // Only the release counts; the other touch phases would otherwise post the same item again.
    if (type != engine::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    // A sender that is not a node gives kind 0, which the range check below turns away together
    // with any tag outside 1 to 15.
    int kind = button ? button->getTag() : 0;
    if (kind < 1 || kind > 15 || busyMarker->getNumberOfRunningActions() > 0) return;

    // The slide comes before anything new is posted, so it moves only the items already in the
    // chat and leaves the landing places free for the coming exchange.
    slideChatUp();
    engine::audio().play(kChildLaughs[engine::randomInt(1, 8) - 1], false, 1.0f);
    // The lock of 0.7 s outlasts both the 0.3 s slide and the friend's reply at 0.4 s. Without it
    // a tap at 0.1 s would slide only the old items, and two exchanges would land on top of each
    // other.
    busyMarker->runAction(engine::DelayTime::create(0.7f));
    // Timeline of one exchange: at 0.2 s the child's avatar and item appear, at 0.4 s the friend's
    // avatar and reply. The kind is captured by value because the callbacks run long after this
    // method has returned.
    chatBackground->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([this, kind] {
                                     GenerateRightUser();
                                     engine::audio().play("Message_Z.mp3", false, 1.0f);
                                     buildItem(kind, true);
                                 }),
                                 engine::DelayTime::create(0.2f), engine::CallFunc::create([this] {
                                     // Avatar before message, as in init, so each takes its own
                                     // number.
                                     GenerateLeftUser();
                                     generaterandom();
                                 })));
}

// Moves each posted avatar and item up by the same distance, finding them by the item number they
// carry as tag. With one point per design unit, an item at y 592 goes to 942, 1292, 1642, 1992 and
// 2342, so it passes the limit of 2048 and is removed at the end of its fifth slide.
void ChattingView::slideChatUp() {
    // Items far above the window never come back: once one is more than a screen above the top it
    // goes, so a long chat keeps a bounded scene. Items just out of view still slide with the rest.
    float gone = 2 * kit::designY(1024);
    for (int t = itemCount; t >= 1; --t) {
        engine::Node* item = getChildByTag(t);
        // Numbers are not handed out again after an item is removed, so gaps among the older ones
        // are normal.
        if (!item) continue;
        item->runAction(engine::Sequence::create(engine::MoveBy::create(0.3f, {0, kSlideUp}),
                                                 engine::CallFunc::create([item, gone] {
                                                     // The check waits for the end of the move, so it
                                                     // sees the new height. The sequence runs on the item
                                                     // itself, which is why the callback can use the
                                                     // plain pointer.
                                                     if (item->getPositionY() > gone)
                                                         item->removeFromParent();
                                                 })));
    }
}

// Posts the child's avatar under a number of its own; without that tag slideChatUp would not find
// it and it would stay behind while the chat moves.
void ChattingView::GenerateRightUser() {
    itemCount += 1;
    engine::Sprite* avatar = engine::Sprite::create("User2_Zorp.png");
    avatar->setPosition(kit::designPoint(579.60083f, 593.12677f));
    // The panel is a child of the avatar and hidden from the start; the bubble seen with an emoji
    // is a separate sprite built in emojiItem.
    engine::Sprite::addTo(avatar, "UserPanel2_Z.png", kit::designPoint(-104.499176f, 36.528137f))
        ->setVisible(false);
    addChild(avatar, 0, itemCount);
}

// The friend's counterpart of GenerateRightUser, numbered in the same sequence. The 20 subtracted
// from the height is in points and is not scaled with the design.
void ChattingView::GenerateLeftUser() {
    itemCount += 1;
    engine::Sprite* avatar = engine::Sprite::create("User1_Zorp.png");
    avatar->setPosition({kit::designX(194.400955f), kit::designY(448.000061f) - 20});
    engine::Sprite::addTo(avatar, "UserPanel1_Z.png", kit::designPoint(182.300903f, 42.401428f))
        ->setVisible(false);
    addChild(avatar, 0, itemCount);
}

// Posts a random message from the friend. The position argument is ignored: the place follows from
// the kind through kFriendSide. Laugh and kind are separate draws, so any laugh can go with any
// item.
void ChattingView::generaterandom(engine::Vec2) {
    int kind = engine::randomInt(1, 15);
    engine::audio().play(kFriendLaughs[engine::randomInt(1, 8) - 1], false, 1.0f);
    buildItem(kind, false);
}

// Turns a kind into a place and a builder. Only the place and, for emoji, the choice of face
// depend on the side; stickers and pictures use the same builders for both.
void ChattingView::buildItem(int kind, bool childSide) {
    using Builder = void (ChattingView::*)(engine::Vec2);
    static const Builder kStickers[5] = {&ChattingView::stiker1_Animation, &ChattingView::stiker2_Animation,
                                         &ChattingView::stiker3_Animation, &ChattingView::stiker4_Animation,
                                         &ChattingView::stiker5_Animation};
    static const Builder kPictures[5] = {&ChattingView::Gif1_Animation, &ChattingView::Gif2_Animation,
                                         &ChattingView::Gif3_Animation, &ChattingView::Gif4_Animation,
                                         &ChattingView::Gif5_Animation};
    // Guards the table lookups below, which index with kind - 1 and kind - 11.
    if (kind < 1 || kind > 15) return;
    engine::Vec2 at = placeOf((childSide ? kChildSide : kFriendSide)[kind - 1]);
    if (kind <= 5) {
        (this->*kStickers[kind - 1])(at);
    } else if (kind <= 10) {
        if (childSide) {
            // The builder takes only a position, so the face travels through this field and must
            // be set before the call. Kind 8 gives face 3.
            emojiIndex = kind - 5;
            Emoji_Animation(at);
        } else {
            randomEmoji_Animation(at);
        }
    } else {
        (this->*kPictures[kind - 11])(at);
    }
}

// [SECTION] Composition helpers

namespace {

// The item's main sprite before it is posted: its start scale and place.
engine::Sprite* mainSprite(const std::string& file, engine::Vec2 position, float scaleX, float scaleY) {
    // The sprite has no parent yet; the builder must hand it to postItem. Builders pass a vertical
    // scale of 0, so the item starts flat or as a point and its first action opens it.
    engine::Sprite* main = engine::Sprite::create(file);
    main->setScale(scaleX, scaleY);
    main->setPosition(position);
    return main;
}

// A part at a design-relative point inside its parent.
engine::Sprite* addPart(engine::Node* parent, const std::string& file, float x, float y,
                        engine::Vec2 anchor = {0.5f, 0.5f}) {
    engine::Sprite* part = engine::Sprite::addTo(parent, file, kit::designPoint(x, y));
    part->setAnchorPoint(anchor);
    return part;
}

// A short twinkle over the composition; it leaves once its last particle has faded.
void addSparkle(engine::Node* main, const char* file, float x, float y, float scaleX = 0.7f,
                float scaleY = 0.7f) {
    engine::ParticleSystem* sparkle = engine::ParticleSystem::create(file);
    sparkle->setPosition(kit::designPoint(x, y));
    sparkle->setScale(scaleX, scaleY);
    // Half a second of emission; particles already in the air live out their time before the
    // system removes itself.
    sparkle->setDuration(0.5f);
    sparkle->setAutoRemoveOnFinish(true);
    main->addChild(sparkle, 10);
}

engine::RepeatForever* forever(const std::vector<engine::FiniteTimeAction*>& steps) {
    return engine::RepeatForever::create(engine::Sequence::create(steps));
}

// Starts a loop on `node` after `delay` seconds (at once for 0).
void loopAfter(engine::Node* node, float delay, const std::vector<engine::FiniteTimeAction*>& steps) {
    // With no delay the loop starts directly, without a sequence around it.
    if (delay <= 0) {
        node->runAction(forever(steps));
        return;
    }
    // The loop is created now but started only after the delay. The counted reference captured by
    // the callback keeps it alive until then; a plain pointer could be left pointing at a released
    // action.
    engine::RefPtr<engine::RepeatForever> loop = forever(steps);
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay),
                                 engine::CallFunc::create([node, loop] { node->runAction(loop.get()); })));
}

// The up-down bob of two animated pictures, design-relative.
engine::RepeatForever* bob() {
    // The two moves cancel, so each cycle of 1.6 s ends at the height where it began and the item
    // does not drift.
    return forever({engine::MoveBy::create(0.8f, {0, kit::designY(10)}),
                    engine::MoveBy::create(0.8f, {0, -kit::designY(10)})});
}

// Overshoots the target scale a little and then settles on it.
engine::FiniteTimeAction* backOutTo(float seconds, float scale) {
    return engine::EaseBackOut::create(engine::ScaleTo::create(seconds, scale));
}
// Reaches the target and rebounds from it a few times, without going past it.
engine::FiniteTimeAction* bounceOutTo(float seconds, float scale) {
    return engine::EaseBounceOut::create(engine::ScaleTo::create(seconds, scale));
}

} // namespace

// Posts a built main sprite into the chat under the newest item number.
void ChattingView::postItem(engine::Sprite* main) {
    // The tag is the current itemCount, so a builder has to raise the count before it calls this.
    // Otherwise the item would share its avatar's tag, getChildByTag would return only one of the
    // two, and the other would miss the slide.
    addChild(main, 0, itemCount);
    engine::logf("Item No %d", itemCount);
}

// [SECTION] Text stickers

void ChattingView::stiker1_Animation(engine::Vec2 position) {
    itemCount += 1;
    // Nearly full width but no height: the sticker unfolds vertically in 0.1 s.
    engine::Sprite* main = mainSprite("text_01_3_Zorp_.png", position, 0.95f, 0);
    main->runAction(backOutTo(0.1f, 1.0f));
    postItem(main);
    // The star is anchored at its left edge and the heart at its right edge, so each pulse shrinks
    // and grows from that edge instead of from the middle.
    engine::Sprite* star = addPart(main, "text_01_2_Zorp_.png", 56.956848f, 18.077209f, {0, 0.5f});
    engine::Sprite* heart = addPart(main, "text_01_1_Zorp_.png", 21.116882f, 15.774353f, {1, 0.5f});
    for (engine::Sprite* part : {star, heart})
        loopAfter(part, 0, {engine::ScaleTo::create(0.3f, 0.8f), engine::ScaleTo::create(0.3f, 0.9f)});
    addSparkle(main, kSparkleFile, 51.632629f, 51.878784f);
}

// Three parts rock from side to side, each pivoting on the middle of its bottom edge. They start
// at 0, 0.2 and 0.4 s; every cycle lasts 1.4 s, so the stagger stays and the motion runs through
// them like a wave.
void ChattingView::stiker2_Animation(engine::Vec2 position) {
    itemCount += 1;
    engine::Sprite* main = mainSprite("text_02_1_Zorp_.png", position, 0.95f, 0);
    main->runAction(backOutTo(0.1f, 0.9f));
    postItem(main);
    const engine::Vec2 at[3] = {{64.02887f, 20.042023f}, {79.388855f, 30.021027f}, {98.844818f, 46.908569f}};
    for (int n = 0; n < 3; ++n) {
        engine::Sprite* part =
            addPart(main, "text_02_" + std::to_string(n + 2) + "_Zorp_.png", at[n].x, at[n].y, {0.5f, 0});
        loopAfter(part, 0.2f * float(n),
                  {engine::ScaleTo::create(0.2f, 1.0f), engine::RotateTo::create(0.3f, -10),
                   engine::RotateTo::create(0.3f, 0), engine::RotateTo::create(0.3f, 10),
                   engine::RotateTo::create(0.3f, 0)});
    }
    addSparkle(main, kSparkleFile, 101.632629f, 51.878784f);
}

// The plainest sticker: it unfolds and sparkles, with no parts and no loop.
void ChattingView::stiker3_Animation(engine::Vec2 position) {
    itemCount += 1;
    engine::Sprite* main = mainSprite("text_03_2_Zorp_.png", position, 0.95f, 0);
    main->runAction(backOutTo(0.1f, 1.0f));
    postItem(main);
    addSparkle(main, kSparkleFile, 101.632629f, 51.878784f);
}

void ChattingView::stiker4_Animation(engine::Vec2 position) {
    itemCount += 1;
    engine::Sprite* main = mainSprite("text_04_1_Zorp_.png", position, 0.95f, 0);
    // Only the box itself is hidden; the holder drawn over it shows.
    main->setOpacity(0);
    main->setCascadeOpacityEnabled(false);
    main->runAction(backOutTo(0.1f, 1.0f));
    postItem(main);

    engine::Sprite* holder = engine::Sprite::create("text_04_1_Zorp_.png");
    // The pivot sits near the bottom edge, and the subtracted 30 and 50 are unscaled points.
    holder->setAnchorPoint({0.5f, 0.1f});
    holder->setPosition({kit::designX(113.882431f) - 30, kit::designY(55.424927f) - 50});
    main->addChild(holder);
    const engine::Vec2 anchor[3] = {{0.7f, 0}, {0.5f, 0}, {0.5f, 0}};
    const engine::Vec2 at[3] = {{17.544861f, 49.584717f}, {63.624847f, 51.119934f}, {43.144867f, 80.289368f}};
    for (int n = 0; n < 3; ++n) {
        engine::Sprite* piece =
            addPart(holder, "text_04_" + std::to_string(n + 2) + "_Zorp_.png", at[n].x, at[n].y, anchor[n]);
        // Starting at scale 0 keeps a piece out of sight until its loop begins, so the three pop
        // up one after another at 0, 0.2 and 0.4 s.
        piece->setScale(0);
        // Both opacities are drawn once per piece, not once per cycle: a piece keeps flickering
        // between the same two values, and the range of 180 to 255 keeps it from fading away.
        // After the first cycle the scale step changes nothing and acts as a 0.2 s rest.
        auto a = uint8_t(engine::randomInt(180, 255));
        auto b = uint8_t(engine::randomInt(180, 255));
        loopAfter(piece, 0.2f * float(n),
                  {engine::ScaleTo::create(0.2f, 1.0f), engine::FadeTo::create(0.2f, a),
                   engine::FadeTo::create(0.2f, b)});
    }
    addSparkle(main, kSparkleFile, 101.632629f, 51.878784f);
}

void ChattingView::stiker5_Animation(engine::Vec2 position) {
    itemCount += 1;
    engine::Sprite* main = mainSprite("text_05_1_Zorp_.png", position, 1.0f, 0);
    main->runAction(backOutTo(0.1f, 0.9f));
    // Breathes between 0.9 and 0.8 in a cycle of one second, for as long as the sticker is in the
    // chat.
    main->runAction(
        forever({backOutTo(0.5f, 0.9f), engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0.8f))}));
    postItem(main);
    addPart(main, "text_05_2_Zorp_.png", 38.000854f, 68.739868f);
    addSparkle(main, kSparkleFile, 101.632629f, 51.878784f);
}

// [SECTION] Emoji

void ChattingView::emojiItem(const char* bubbleFile, engine::Vec2 anchor, int emoji, engine::Vec2 position,
                             engine::Vec2 shineAt) {
    // Shared by both sides; the caller has already raised itemCount, as postItem needs.
    engine::Sprite* bubble = mainSprite(bubbleFile, position, 0, 0);
    // The position refers to this anchor, so the bubble grows out of a point near one side: 0.9 is
    // near the right edge for the child, 0.1 near the left edge for the friend.
    bubble->setAnchorPoint(anchor);
    bubble->runAction(bounceOutTo(0.2f, 0.95f));
    postItem(bubble);

    // The content size does not include the scale, so the face can be centred while the bubble is
    // still at scale 0. The extra 15 points lift it above the middle.
    engine::Size size = bubble->getContentSize();
    engine::Sprite* face = engine::Sprite::addTo(bubble, kit::numbered("hart_emoji_use_%d_01.png", emoji),
                                                 {size.width / 2, size.height / 2 + 15});
    face->runAction(forever({engine::ScaleTo::create(0.4f, 0.9f), engine::ScaleTo::create(0.4f, 1.0f)}));
    addSparkle(bubble, kShineFile, shineAt.x, shineAt.y, 1.0f, 0.7f);
}

// The child gets the face that was tapped: buildItem has stored it in emojiIndex just before.
void ChattingView::Emoji_Animation(engine::Vec2 position) {
    itemCount += 1;
    emojiItem("UserPanel2_Z.png", {0.9f, 0.5f}, emojiIndex, position, {71.632629f, 51.878784f});
}

// The face is drawn afresh here, so the friend's kind decides only that an emoji comes: kind 7 may
// well show face 4.
void ChattingView::randomEmoji_Animation(engine::Vec2 position) {
    itemCount += 1;
    emojiItem("UserPanel1_Z.png", {0.1f, 0.5f}, engine::randomInt(1, 5), position, {101.632629f, 51.878784f});
}

// [SECTION] Animated pictures

void ChattingView::Gif1_Animation(engine::Vec2 position) {
    itemCount += 1;
    engine::Sprite* main = mainSprite("gif_01_1_Zorp_.png", position, 0, 0);
    main->runAction(backOutTo(0.1f, 1.0f));
    // The bob moves the position while the pop changes the scale, so both can run at once.
    main->runAction(bob());
    postItem(main);
    engine::Sprite* down = addPart(main, "gif_01_2_Zorp_.png", 43.500854f, 33.903992f);
    engine::Sprite* up = addPart(main, "gif_01_3_Zorp_.png", 43.500854f, 56.932434f);
    // Starts hidden so that only one pair of paws shows. Both sequences below switch at 0.3 s and
    // again at 0.6 s, and their delays have to stay equal.
    up->setVisible(false);
    // One wave only: the paws go up and come down again.
    down->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::Hide::create(),
                                             engine::DelayTime::create(0.3f), engine::Show::create()));
    up->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::Show::create(),
                                           engine::DelayTime::create(0.3f), engine::Hide::create()));
}

// Bounces in at 0.85 and bobs like the first picture; its one part has no motion of its own and
// rides along.
void ChattingView::Gif2_Animation(engine::Vec2 position) {
    itemCount += 1;
    engine::Sprite* main = mainSprite("gif_02_1_Zorp_.png", position, 0, 0);
    main->runAction(bounceOutTo(0.1f, 0.85f));
    main->runAction(bob());
    postItem(main);
    addPart(main, "gif_02_2_Zorp_.png", 45.000854f, 44.382996f);
    addSparkle(main, kSparkleFile, 71.632629f, 71.878784f);
}

void ChattingView::Gif3_Animation(engine::Vec2 position) {
    itemCount += 1;
    engine::Sprite* main = mainSprite("gif_03_3_Zorp.png", position, 0, 0);
    main->runAction(bounceOutTo(0.1f, 0.85f));
    postItem(main);
    engine::Sprite* open = addPart(main, "gif_03_1_Zorp.png", 55.264862f, 44.650574f);
    engine::Sprite* closed = addPart(main, "gif_03_2_Zorp.png", 56.288818f, 46.95343f);
    // Opposite start states with equal delays keep exactly one of the two frames showing: they
    // swap every 0.4 s. Changing one delay alone would make them overlap or leave a gap.
    closed->setVisible(false);
    open->runAction(forever({engine::DelayTime::create(0.4f), engine::Hide::create(),
                             engine::DelayTime::create(0.4f), engine::Show::create()}));
    closed->runAction(forever({engine::DelayTime::create(0.4f), engine::Show::create(),
                               engine::DelayTime::create(0.4f), engine::Hide::create()}));
    addSparkle(main, kSparkleFile, 51.632629f, 51.878784f);
}

void ChattingView::Gif4_Animation(engine::Vec2 position) {
    itemCount += 1;
    engine::Sprite* main = mainSprite("gif_04_01_Zorp.png", position, 0, 0);
    main->runAction(bounceOutTo(0.1f, 0.85f));
    // Tilts to -10 degrees and back to upright in two seconds. The heart is a child and tilts
    // along while it pulses on its own one-second cycle.
    main->runAction(forever({engine::RotateTo::create(1.0f, -10), engine::RotateTo::create(1.0f, 0)}));
    postItem(main);
    engine::Sprite* heart = addPart(main, "gif_04_02_Zorp.png", 42.976868f, 35.439209f);
    heart->runAction(forever({engine::ScaleTo::create(0.5f, 0.9f), engine::ScaleTo::create(0.5f, 1.0f)}));
    addSparkle(main, kSparkleFile, 71.632629f, 51.878784f);
}

void ChattingView::Gif5_Animation(engine::Vec2 position) {
    itemCount += 1;
    engine::Sprite* main = mainSprite("gif_use_05_01_Zorp.png", position, 0, 0);
    // With the anchor low on the picture, the pop grows upward from near its base.
    main->setAnchorPoint({0.5f, 0.1f});
    main->runAction(bounceOutTo(0.1f, 0.85f));
    postItem(main);
    addPart(main, "gif_use_05_02_Zorp.png", 42.45285f, 39.277283f);
    engine::Sprite* eyelids = addPart(main, "gif_use_05_03_Zorp.png", 41.428894f, 46.185852f);
    // An overlay that starts hidden and then shows and hides every 0.4 s. The face beneath it
    // stays visible, so unlike in Gif3_Animation a single loop is enough.
    eyelids->setVisible(false);
    eyelids->runAction(forever({engine::DelayTime::create(0.4f), engine::Show::create(),
                                engine::DelayTime::create(0.4f), engine::Hide::create()}));
    addSparkle(main, kSparkleFile, 71.632629f, 71.878784f);
}
