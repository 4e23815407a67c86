// [SECTION] The Java methods and what each shows
// [SECTION] Time: ads become ready, countdowns, cards that close themselves
// [SECTION] Touches on cards and stand-ins
// [SECTION] Cards: ad, short, rewarded, the friend's hello, the grown-ups' gate
// [SECTION] Drawing with the engine's own sprites and labels
#include "host/visible_java.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "host/session_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

namespace {

constexpr double kAdsReadyAfter = 3.0; // the splash should not take a minute
constexpr double kAdLock = 5.0;        // an interstitial's close button wakes up after this
constexpr double kRewardSeconds = 5.0;
constexpr double kRewardReload = 2.0;
constexpr double kUnlockSeconds = 1.5; // the ad-free game's stand-in for a rewarded video
constexpr double kFriendSeconds = 2.5; // the friend's hello the video buttons bring
constexpr size_t kGateKeys = 10;
// One share serves the height reported to the game, the strip that takes touches and the strip
// that is drawn, so the three agree.
constexpr float kBannerShare = 0.08f;
const char* const kFont = "JungleAdventurer.ttf";

const engine::Rect kCard{84, 312, 600, 400};
const engine::Rect kGateCard{84, 192, 600, 640}; // room for the number, what is typed, the keypad
// Where the game leaves room: the rectangle between the exit pop-up's title and its card, the native
// ad in the level select's empty upper half, both clear of every button.
const engine::Rect kRectangleAd{234, 594, 300, 250};
const engine::Rect kNativeAd{84, 654, 600, 150};

// Rounds up, so a countdown shows 1 until its moment has come: 4.2 s left gives 5. A moment
// already past gives 0, as does a button's default `enabledAt` of 0.
int secondsLeft(double until, double now) {
    return std::max(0, static_cast<int>(std::ceil(until - now)));
}

// The screens the game shows a native ad on; anywhere else it would cover the game.
bool nativeAdScreen(const engine::Scene* scene) {
    if (!scene) return false;
    const std::string name = scene->sceneClassName();
    return name == "LevelScreen" || name == "LoadingScreen_Complete";
}

} // namespace

VisibleJava::VisibleJava(JavaSide& side, App& app, Config config, SessionRecord* record, Say say)
    : side_(side), app_(app), config_(config), record_(record), say_(std::move(say)),
      gateRandom_(config.seed) {
    // Without ads there is always an interstitial "ready" (shown as nothing), so the splash is quick.
    if (!config_.showAds) answer("isLoadinterstitialAd", "YES");
}

VisibleJava::~VisibleJava() = default;

// [SECTION] The Java methods and what each shows

void VisibleJava::install(engine::Java& java) {
    // The handler captures `this`, so this object must stay at its address and outlive every Java
    // call that reaches the handler.
    side_.install(
        java, [this](const JavaMethod& m, const std::vector<engine::JavaValue>& args) { onCall(m, args); });
}

// An unchanged answer returns before anything is recorded, so hiding the banner twice in a row
// leaves one `java bannerHeight 0` command in the record, not two.
void VisibleJava::answer(const std::string& query, const std::string& text) {
    if (side_.answer(query) == text) return;
    side_.setAnswer(query, text);
    if (record_) record_->command("java " + query + " " + text);
}

// The command is recorded before the game is called, so the record has it ahead of whatever the
// game does in response.
void VisibleJava::reward(cmd::Reward kind) {
    if (record_)
        record_->command(std::string("reward ") + (kind == cmd::Reward::Loaded   ? "loaded"
                                                   : kind == cmd::Reward::Failed ? "failed"
                                                                                 : "earned"));
    callFromJavaThread(app_, kind);
}

void VisibleJava::onCall(const JavaMethod& m, const std::vector<engine::JavaValue>& args) {
    const std::string name = m.method;
    const bool ads = config_.showAds;
    auto arg = [&](size_t i) {
        return i < args.size() && std::holds_alternative<int>(args[i]) ? std::get<int>(args[i]) : 0;
    };
    if (name == "ShowAlertAD") {
        if (ads) openAdCard("Overlay ad", "An overlay ad would cover the game here.");
    } else if (name == "interstitialAd") {
        if (ads) openAdCard("Interstitial ad", "A full-screen ad would show here between two screens.");
    } else if (name == "moreApps") {
        openGate("More apps", "The maker's page of other apps would open here.");
    } else if (name == "Review_Popup") {
        // The game asks for it by itself; without ads there is no store to rate in.
        if (ads) openGate("Rate this game", "The store's rating prompt would open here.");
    } else if (name == "RewardVideoAD") {
        if (ads)
            openRewardCard();
        else
            openUnlockCard();
    } else if (name == "AppOpenMethod") {
        if (ads) openShortCard("App-open ad", "An app-open ad would show here.", 2.5);
    } else if (name == "showVideoSponsorAdsMethod") {
        if (ads)
            openShortCard("Sponsor video", "The maker's own video would play here.", 4.0);
        else
            openFriendCard(); // the video button a child tapped answers with a hello of its own
    } else if (name == "bannerAdTop") {
        banner_ = ads;
        if (ads) answer("bannerHeight", std::to_string(std::lround(config_.frame.height * kBannerShare)));
    } else if (name == "hideBanner") {
        banner_ = false;
        answer("bannerHeight", "0");
    } else if (name == "showRectangleBanner") {
        rectangle_ = ads;
    } else if (name == "rectangleBannerHide") {
        rectangle_ = false;
    } else if (name == "showNativeAds") {
        native_ = ads;
    } else if (name == "hideNativeAds") {
        native_ = false;
    } else if (name == "showIconAd") {
        // A zero-size rectangle asks to hide it; the rest arrive in frame pixels from the top left.
        int left = arg(0), top = arg(1), w = arg(2), h = arg(3);
        if (w <= 0 || h <= 0 || !ads) {
            icon_ = {};
        } else {
            float sx = kDesignW / config_.frame.width, sy = kDesignH / config_.frame.height;
            icon_ = {left * sx, kDesignH - (top + h) * sy, w * sx, h * sy};
        }
    } else {
        return; // the queries show nothing
    }
    changed();
}

// `dirty_` is cleared by `draw()` once it has rebuilt; `look_` only grows, so a caller can compare
// it with the value it last saw. Several changes between two draws cost one rebuild.
void VisibleJava::changed() {
    dirty_ = true;
    ++look_;
}

bool VisibleJava::shows() const {
    return banner_ || rectangle_ || native_ || icon_.size.width > 0 || !cards_.empty();
}

// [SECTION] Time: ads become ready, countdowns, cards that close themselves

void VisibleJava::update(double now) {
    now_ = now;
    closeOnScreenChange();
    hideNativeOffItsScreens();
    if (config_.showAds && !adsReady_ && now >= kAdsReadyAfter) {
        adsReady_ = true;
        answer("isLoadinterstitialAd", "YES");
        answer("isIconLoaded", "YES");
    }
    if (rewardLoadAt_ >= 0 && now >= rewardLoadAt_) {
        rewardLoadAt_ = -1;
        reward(cmd::Reward::Loaded);
    }
    if (cards_.empty()) return;
    Card& top = cards_.back();
    if (top.rewardAt >= 0 && now >= top.rewardAt) {
        bool video = !top.friendly; // else the ad-free game's unlocking card
        closeTop();
        say_(video ? "Java side: the rewarded video ended, reward earned"
                   : "Java side: unlocked, reward earned");
        reward(cmd::Reward::Earned);
        rewardLoadAt_ = now + kRewardReload;
        return;
    }
    if (top.closeAt >= 0 && now >= top.closeAt) {
        closeTop();
        return;
    }
    if (rays_ && top.tapCloses) {
        animateFriend();
        ++look_; // the same nodes, posed anew
    }
    // Countdowns change the picture once a second.
    std::string shown;
    if (top.rewardAt >= 0 && !top.friendly) shown += std::to_string(secondsLeft(top.rewardAt, now));
    for (const auto& b : top.buttons)
        shown.append("/").append(std::to_string(secondsLeft(b.enabledAt, now)));
    if (shown != shownText_) {
        shownText_ = shown;
        changed();
    }
}

void VisibleJava::closeOnScreenChange() {
    auto& director = engine::Director::instance();
    if (cards_.empty() || director.isSceneChangePending()) return;
    const engine::Scene* running = director.getRunningScene();
    const uint64_t screen = running ? running->serial() : 0;
    for (auto& c : cards_)
        if (!c.scene) c.scene = screen; // the screen the game settled on once the card opened
    while (!cards_.empty() && cards_.back().scene != screen) {
        auto onClosed = cards_.back().onClosedByScreen;
        closeTop();
        if (onClosed) onClosed();
    }
}

// [SECTION] Touches on cards and stand-ins

// The game shows its native ad on the level select and the loading screen and hides it when it leaves
// them for a level, but not when the back key goes from the list to the title: the Java side hides it
// as soon as the game has settled on any other screen.
void VisibleJava::hideNativeOffItsScreens() {
    auto& director = engine::Director::instance();
    if (!native_ || director.isSceneChangePending() || nativeAdScreen(director.getRunningScene())) return;
    native_ = false;
    changed();
}

bool VisibleJava::touchBegan(Point p) {
    engine::Vec2 at{p.x, p.y};
    // A card takes every touch, also outside its box, so nothing beneath it can be pressed.
    if (!cards_.empty()) {
        pressed_ = at;
        return true;
    }
    // A point outside every button. If a card opens while this finger is still down, lifting it
    // over a button then does nothing.
    pressed_ = {-1, -1};
    float bannerH = kDesignH * kBannerShare;
    if (banner_ && p.y >= kDesignH - bannerH) return true;
    if (icon_.size.width > 0 && icon_.containsPoint(at)) return true;
    if (rectangle_ && kRectangleAd.containsPoint(at)) return true;
    if (native_ && kNativeAd.containsPoint(at)) return true;
    return false;
}

void VisibleJava::touchEnded(Point p) {
    if (cards_.empty()) return;
    if (cards_.back().tapCloses) {
        closeTop();
        return;
    }
    engine::Vec2 at{p.x, p.y};
    for (const auto& b : cards_.back().buttons) {
        if (b.box.containsPoint(at) && b.box.containsPoint(pressed_) && now_ >= b.enabledAt) {
            auto tap = b.onTap; // the tap may close this very card
            if (tap) tap();
            return;
        }
    }
}

bool VisibleJava::backKey() {
    if (cards_.empty()) return false;
    const Card& top = cards_.back();
    if (top.tapCloses || !top.choices.empty()) closeTop();
    return true;
}

std::string VisibleJava::topCard() const {
    return cards_.empty() ? "" : cards_.back().title;
}

std::vector<int> VisibleJava::gateChoices() const {
    return cards_.empty() ? std::vector<int>{} : cards_.back().choices;
}

int VisibleJava::gateAnswer() const {
    if (cards_.empty() || cards_.back().typed >= cards_.back().digits.size()) return -1;
    return cards_.back().digits[cards_.back().typed] - '0';
}

Point VisibleJava::cardButton(size_t i) const {
    if (cards_.empty() || i >= cards_.back().buttons.size()) return {-1, -1};
    const auto& b = cards_.back().buttons[i].box;
    return {b.midX(), b.midY()};
}

// [SECTION] Cards: ad, short, rewarded, the friend's hello, the grown-ups' gate

void VisibleJava::openCard(Card card) {
    card.opened = now_;
    if (card.box.size.width <= 0) card.box = kCard;
    say_("Java side: " + card.title);
    cards_.push_back(std::move(card));
    changed();
}

// Clearing the countdown text makes the next update compare the card below, or a new one, from
// scratch. It does not run `onClosedByScreen`, so callers deal with the consequences themselves.
void VisibleJava::closeTop() {
    if (!cards_.empty()) cards_.pop_back();
    shownText_.clear();
    changed();
}

// Two rows of five keys, the cancel button centred under them.
engine::Rect VisibleJava::gateKeyBox(size_t index) {
    if (index >= kGateKeys) return {kGateCard.midX() - 150, kGateCard.minY() + 24, 300, 72};
    const float gap = 12, w = (kGateCard.size.width - 40 - 4 * gap) / 5, h = 84;
    float x = kGateCard.minX() + 20 + static_cast<float>(index % 5) * (w + gap);
    float y = kGateCard.minY() + 228 - static_cast<float>(index / 5) * (h + gap);
    return {x, y, w, h};
}

Point VisibleJava::gateKeyCentre(size_t index) {
    engine::Rect b = gateKeyBox(index);
    return {b.midX(), b.midY()};
}

// Splits the card's inner width of 560 evenly, with gaps of 20. One button is 560 wide from x 104;
// of four, each is (560 - 60) / 4 = 125 wide and the last starts at 104 + 3 * 145 = 539, ending at
// 664, 20 short of the card's edge. `count` must be at least 1.
engine::Rect VisibleJava::buttonBox(size_t index, size_t count) {
    const float gap = 20, inner = kCard.size.width - 40;
    float w = (inner - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
    float x = kCard.minX() + 20 + static_cast<float>(index) * (w + gap);
    return {x, kCard.minY() + 24, w, 72};
}

VisibleJava::Button VisibleJava::button(size_t index, size_t count, const std::string& text,
                                        std::function<void()> onTap) {
    return {buttonBox(index, count), text, std::move(onTap), 0};
}

void VisibleJava::openAdCard(const std::string& title, const std::string& body) {
    Card c;
    c.title = title;
    c.body = body;
    Button close = button(0, 1, "Close", [this] { closeTop(); });
    close.enabledAt = now_ + kAdLock;
    // Used as a printf format with a single int, so it must hold exactly one `%d` and no other
    // conversion.
    c.lockedText = "Close in %d";
    c.buttons.push_back(close);
    openCard(std::move(c));
}

void VisibleJava::openShortCard(const std::string& title, const std::string& body, double seconds) {
    Card c;
    c.title = title;
    c.body = body;
    c.closeAt = now_ + seconds;
    c.buttons.push_back(button(0, 1, "Close", [this] { closeTop(); }));
    openCard(std::move(c));
}

void VisibleJava::openRewardCard() {
    Card c;
    c.title = "Rewarded video";
    c.rewardAt = now_ + kRewardSeconds;
    // Shared by the two ways to lose the reward, the button and a screen change, so both report
    // failure and schedule the next load alike.
    auto noReward = [this] {
        say_("Java side: the rewarded video was closed early, no reward");
        reward(cmd::Reward::Failed);
        rewardLoadAt_ = now_ + kRewardReload;
    };
    c.buttons.push_back(button(0, 1, "Close early (no reward)", [this, noReward] {
        closeTop();
        noReward();
    }));
    c.onClosedByScreen = noReward;
    openCard(std::move(c));
}

// Has no buttons: it ends when the reward is due or when the screen changes. In the latter case no
// failure is reported, only the next load is scheduled.
void VisibleJava::openUnlockCard() {
    Card c;
    c.title = "Unlocking...";
    c.friendly = true;
    c.body = "Your new things are on their way!";
    c.rewardAt = now_ + kUnlockSeconds;
    c.onClosedByScreen = [this] { rewardLoadAt_ = now_ + kRewardReload; };
    openCard(std::move(c));
}

// The friend's hello: no ad, no words to read, a character that waves and laughs, over in 2.5 s. The
// friends take turns: the title's princess, then its smiling phone. Both are art every screen has read
// (the browser holds it from the start).
void VisibleJava::openFriendCard() {
    struct Friend {
        const char* picture;
        const char* sound;
    };
    static constexpr Friend friends[] = {{"MS_M_Princess.png", "Girl_Happy_Giggle.mp3"},
                                         {"MS_M_Mobile.png", "boy_happy_01.mp3"}};
    const Friend& f = friends[friendsMet_++ % std::size(friends)];
    Card c;
    c.title = "Hello from a friend";
    c.friendly = true;
    c.tapCloses = true;
    c.picture = f.picture;
    c.closeAt = now_ + kFriendSeconds;
    openCard(std::move(c));
    // A sound of the Java side's own: the game's sounds, their ids and the trace do not hear of it.
    engine::audio().playAside(f.sound, 1.0f);
}

std::string VisibleJava::numberInWords(int n) {
    static const char* const ones[] = {"",        "one",     "two",       "three",    "four",
                                       "five",    "six",     "seven",     "eight",    "nine",
                                       "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};
    n = std::clamp(n, 100, 999);
    std::string words = std::string(ones[n / 100]) + " hundred";
    int rest = n % 100;
    if (rest == 0) return words;
    words += " and ";
    if (rest < 20) return words + ones[rest];
    words += tens[rest / 10];
    if (rest % 10) words += std::string("-") + ones[rest % 10];
    return words;
}

// A number a grown-up reads and a small child cannot, typed on ten keys that change places every time:
// a child tapping at random gets through about once in two thousand tries, and no key is always right.
void VisibleJava::openGate(const std::string& title, const std::string& body) {
    int number = std::uniform_int_distribution<int>(100, 999)(gateRandom_);
    Card c;
    c.title = "For grown-ups";
    c.body = "Type the number " + numberInWords(number);
    c.box = kGateCard;
    c.digits = std::to_string(number);
    for (int d = 0; d < static_cast<int>(kGateKeys); ++d)
        c.choices.push_back(d);
    std::shuffle(c.choices.begin(), c.choices.end(), gateRandom_);
    std::string keys;
    for (size_t i = 0; i < kGateKeys; ++i) {
        int digit = c.choices[i];
        keys += (keys.empty() ? "" : " ") + std::to_string(digit);
        c.buttons.push_back({gateKeyBox(i), std::to_string(digit),
                             [this, digit, title, body] { gateKey(digit, title, body); }, 0});
    }
    c.buttons.push_back({gateKeyBox(kGateKeys), "Cancel", [this] { closeTop(); }, 0});
    say_("Java side: parental gate before '" + title + "': type " + numberInWords(number) + " (" + c.digits +
         ") on keys " + keys);
    openCard(std::move(c));
}

void VisibleJava::gateKey(int digit, const std::string& title, const std::string& body) {
    Card& gate = cards_.back();
    if (digit != gateAnswer()) {
        closeTop();
        say_("Java side: parental gate: wrong answer, nothing opened");
        return;
    }
    if (++gate.typed < gate.digits.size()) {
        changed(); // the typed digit shows
        return;
    }
    closeTop();
    if (config_.open) {
        config_.open(title);
        return;
    }
    Card shown;
    shown.title = title;
    shown.body = body;
    shown.buttons.push_back(button(0, 1, "OK", [this] { closeTop(); }));
    openCard(std::move(shown));
}

// [SECTION] Drawing with the engine's own sprites and labels

namespace {

// A solid rectangle as a sprite of exactly its size, so it is copied pixel for pixel.
engine::Node* solid(const engine::Rect& r, engine::Color3B color, uint8_t opacity) {
    int w = std::max(1, static_cast<int>(std::lround(r.size.width)));
    int h = std::max(1, static_cast<int>(std::lround(r.size.height)));
    engine::Texture* t = engine::Texture::createBlank(w, h, "java-side");
    uint32_t* px = t->pixels();
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed `w * 4`, so rows are stepped through a byte
        // pointer. The pixels are white so that the sprite's colour comes out unaltered.
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(px) + y * t->stride());
        std::fill(row, row + w, 0xFFFFFFFFu);
    }
    t->touch();
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    s->setAnchorPoint({0, 0});
    s->setPosition(r.origin);
    s->setColor(color);
    s->setOpacity(opacity);
    return s;
}

engine::Node* text(const std::string& s, float size, engine::Vec2 centre, engine::Color4B color,
                   float width = 0) {
    auto* l = engine::Label::createWithTTF(s, kFont, size, {width, 0}, engine::TextHAlignment::CENTER,
                                           engine::TextVAlignment::CENTER);
    l->setTextColor(color);
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(centre);
    return l;
}

void standIn(engine::Node* root, const engine::Rect& r, const std::string& label) {
    const float b = 3;
    root->addChild(
        solid({r.minX() - b, r.minY() - b, r.size.width + 2 * b, r.size.height + 2 * b}, {60, 60, 70}, 230));
    root->addChild(solid(r, {236, 236, 242}, 230));
    // Scales with the shorter side within limits: a 60 by 60 icon gets size 18, while the 300 by
    // 250 rectangle would get 75 and is held at 30.
    float size = std::clamp(std::min(r.size.width, r.size.height) * 0.3f, 14.0f, 30.0f);
    root->addChild(text(label, size, {r.midX(), r.midY()}, {60, 60, 70, 255}, r.size.width));
}

} // namespace

void VisibleJava::rebuild() {
    overlay_ = engine::Node::create();
    friend_ = cheer_ = rays_ = nullptr;
    sparkles_.clear();
    engine::Node* root = overlay_.get();
    if (banner_) {
        float h = kDesignH * kBannerShare;
        root->addChild(solid({0, kDesignH - h, kDesignW, h}, {40, 40, 48}, 235));
        root->addChild(text("Banner ad", 30, {kDesignW / 2, kDesignH - h / 2}, {255, 255, 255, 255}));
    }
    if (icon_.size.width > 0) standIn(root, icon_, "Icon ad");
    if (rectangle_) standIn(root, kRectangleAd, "Rectangle ad");
    if (native_) standIn(root, kNativeAd, "Native ad");
    if (cards_.empty()) return;

    const Card& c = cards_.back();
    if (c.tapCloses) {
        drawFriend(root);
        return;
    }
    root->addChild(solid({0, 0, kDesignW, kDesignH}, {0, 0, 0}, 150));
    // The ad-free game's own card is a soft pink, the stand-ins plain grey and white.
    const bool own = c.friendly;
    const engine::Rect& box = c.box;
    root->addChild(solid({box.minX() - 4, box.minY() - 4, box.size.width + 8, box.size.height + 8},
                         own ? engine::Color3B{226, 92, 150} : engine::Color3B{60, 60, 70}, 255));
    root->addChild(solid(box, own ? engine::Color3B{255, 238, 246} : engine::Color3B{255, 255, 255}, 255));
    root->addChild(text(c.title, 44, {box.midX(), box.maxY() - (own ? 140 : 60)},
                        own ? engine::Color4B{214, 60, 130, 255} : engine::Color4B{40, 40, 60, 255}));
    std::string body = c.body;
    if (c.rewardAt >= 0 && !c.friendly)
        body = "The reward comes in " + std::to_string(secondsLeft(c.rewardAt, now_)) + " s";
    const bool gate = !c.digits.empty();
    float bodyY = gate ? box.maxY() - 140 : box.midY() - (own ? 40 : -10);
    root->addChild(text(body, 30, {box.midX(), bodyY}, {60, 60, 80, 255}, box.size.width - 60));
    if (gate) { // what is typed so far, a blank for each digit to come
        std::string entry;
        for (size_t i = 0; i < c.digits.size(); ++i)
            entry += std::string(i ? "  " : "") + (i < c.typed ? c.digits.substr(i, 1) : "_");
        root->addChild(text(entry, 56, {box.midX(), box.maxY() - 240}, {40, 40, 60, 255}));
    }
    for (const auto& b : c.buttons) {
        bool live = now_ >= b.enabledAt;
        std::string label = b.text;
        if (!live && !c.lockedText.empty()) {
            char buf[64];
            std::snprintf(buf, sizeof buf, c.lockedText.c_str(), secondsLeft(b.enabledAt, now_));
            label = buf;
        }
        root->addChild(
            solid(b.box, live ? engine::Color3B{70, 130, 220} : engine::Color3B{165, 165, 175}, 255));
        float size = gate && label.size() == 1 ? 44 : 26;
        root->addChild(
            text(label, size, {b.box.midX(), b.box.midY()}, {255, 255, 255, 255}, b.box.size.width - 8));
    }
}

namespace {

const engine::Vec2 kFriendCentre{384, 500};

// Back past the end a little before settling: a pop.
float easeOutBack(float p) {
    p = std::clamp(p, 0.0f, 1.0f) - 1;
    const float k = 1.7f;
    return 1 + p * p * ((k + 1) * p + k);
}

} // namespace

// A light veil, slowly turning sun rays, the friend popping up to wave, "Yay!" and twinkling stars.
void VisibleJava::drawFriend(engine::Node* root) {
    root->addChild(solid({0, 0, kDesignW, kDesignH}, {255, 236, 246}, 210));
    rays_ = engine::Node::create();
    rays_->setPosition(kFriendCentre);
    for (int i = 0; i < 12; ++i) {
        engine::Node* ray = solid({0, 0, 900, 68}, {255, 214, 110}, 90);
        ray->setAnchorPoint({0, 0.5f});
        ray->setRotation(static_cast<float>(i) * 30);
        rays_->addChild(ray);
    }
    root->addChild(rays_);
    sparkles_.clear();
    static const engine::Color3B colours[] = {
        {255, 200, 40}, {255, 120, 180}, {110, 190, 255}, {170, 120, 255}};
    for (int i = 0; i < 10; ++i) {
        engine::Node* star = solid({0, 0, 34, 34}, colours[i % 4], 255);
        star->setAnchorPoint({0.5f, 0.5f});
        root->addChild(star);
        sparkles_.push_back(star);
    }
    friend_ = engine::Sprite::create(cards_.back().picture);
    if (friend_) {
        friend_->setAnchorPoint({0.5f, 0.5f});
        root->addChild(friend_);
    }
    auto* cheer = engine::Label::createWithTTF("Yay!", kFont, 120, {0, 0}, engine::TextHAlignment::CENTER,
                                               engine::TextVAlignment::CENTER);
    cheer->setTextColor({236, 64, 140, 255});
    cheer->enableShadow({255, 255, 255, 255}, {4, -4});
    cheer->setAnchorPoint({0.5f, 0.5f});
    root->addChild(cheer);
    cheer_ = cheer;
    animateFriend();
}

void VisibleJava::animateFriend() {
    if (cards_.empty() || !cards_.back().tapCloses) return;
    const float t = static_cast<float>(now_ - cards_.back().opened);
    const float tau = 6.2831853f;
    const float out = std::clamp((static_cast<float>(kFriendSeconds) - t) / 0.3f, 0.0f, 1.0f); // the bow
    rays_->setRotation(t * 18);
    if (friend_) {
        float y = -260 + (kFriendCentre.y + 260) * easeOutBack(t / 0.45f);
        if (t > 0.45f) y += 14 * std::sin(tau * 1.4f * (t - 0.45f));
        friend_->setPosition({kFriendCentre.x, y});
        friend_->setRotation(8 * std::sin(tau * 1.1f * t) * std::min(1.0f, t / 0.3f));
        friend_->setScale(1.15f * out);
    }
    cheer_->setPosition({kFriendCentre.x, 850});
    cheer_->setScale(easeOutBack((t - 0.3f) / 0.35f) * (1 + 0.06f * std::sin(tau * 2 * t)) * out);
    for (size_t i = 0; i < sparkles_.size(); ++i) {
        float k = static_cast<float>(i);
        float angle = (k * 36 + t * 25) * tau / 360;
        float r = 270 + 24 * std::sin(t * 3 + k);
        sparkles_[i]->setPosition(
            {kFriendCentre.x + r * std::cos(angle), kFriendCentre.y + 40 + r * std::sin(angle)});
        float twinkle = std::fabs(std::sin(3.1415926f * (t * 1.6f + k * 0.37f)));
        sparkles_[i]->setScale(t < 0.2f ? 0 : (0.35f + 0.9f * twinkle) * out);
        sparkles_[i]->setRotation(45 + t * 90);
    }
}

void VisibleJava::draw(engine::Renderer& r) {
    if (dirty_ || !overlay_) {
        rebuild();
        dirty_ = false;
    }
    r.render(overlay_.get());
}

} // namespace host
