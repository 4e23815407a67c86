// [SECTION] The Java methods and what each shows
// [SECTION] Time: ads become ready, countdowns, cards that close themselves
// [SECTION] Touches on cards and stand-ins
// [SECTION] Cards: ad, short, rewarded, parental gate
// [SECTION] Drawing with the engine's own sprites and labels
#include "host/visible_java.h"

#include "engine/director.h"
#include "engine/label.h"
#include "engine/renderer.h"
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
constexpr float kBannerShare = 0.08f;
const char* const kFont = "JungleAdventurer.ttf";

const engine::Rect kCard{84, 312, 600, 400};
// Where the game leaves room: the rectangle between the exit pop-up's title and its card, the native
// ad in the level select's empty upper half, both clear of every button.
const engine::Rect kRectangleAd{234, 594, 300, 250};
const engine::Rect kNativeAd{84, 654, 600, 150};

int secondsLeft(double until, double now) {
    return std::max(0, static_cast<int>(std::ceil(until - now)));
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
    side_.install(
        java, [this](const JavaMethod& m, const std::vector<engine::JavaValue>& args) { onCall(m, args); });
}

void VisibleJava::answer(const std::string& query, const std::string& text) {
    if (side_.answer(query) == text) return;
    side_.setAnswer(query, text);
    if (record_) record_->command("java " + query + " " + text);
}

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
        if (ads) openShortCard("Sponsor video", "The maker's own video would play here.", 4.0);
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
    const void* screen = director.getRunningScene();
    for (auto& c : cards_)
        if (!c.scene) c.scene = screen; // the screen the game settled on once the card opened
    while (!cards_.empty() && cards_.back().scene != screen) {
        auto onClosed = cards_.back().onClosedByScreen;
        closeTop();
        if (onClosed) onClosed();
    }
}

// [SECTION] Touches on cards and stand-ins

bool VisibleJava::touchBegan(Point p) {
    engine::Vec2 at{p.x, p.y};
    if (!cards_.empty()) {
        pressed_ = at;
        return true;
    }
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
    engine::Vec2 at{p.x, p.y};
    for (const auto& b : cards_.back().buttons) {
        if (b.box.containsPoint(at) && b.box.containsPoint(pressed_) && now_ >= b.enabledAt) {
            auto tap = b.onTap; // the tap may close this very card
            if (tap) tap();
            return;
        }
    }
}

std::string VisibleJava::topCard() const {
    return cards_.empty() ? "" : cards_.back().title;
}

std::vector<int> VisibleJava::gateChoices() const {
    return cards_.empty() ? std::vector<int>{} : cards_.back().choices;
}

int VisibleJava::gateAnswer() const {
    return cards_.empty() ? -1 : cards_.back().answer;
}

Point VisibleJava::cardButton(size_t i) const {
    if (cards_.empty() || i >= cards_.back().buttons.size()) return {-1, -1};
    const auto& b = cards_.back().buttons[i].box;
    return {b.midX(), b.midY()};
}

// [SECTION] Cards: ad, short, rewarded, parental gate

void VisibleJava::openCard(Card card) {
    card.opened = now_;
    say_("Java side: " + card.title);
    cards_.push_back(std::move(card));
    changed();
}

void VisibleJava::closeTop() {
    if (!cards_.empty()) cards_.pop_back();
    shownText_.clear();
    changed();
}

engine::Rect VisibleJava::buttonBox(size_t index, size_t count) {
    const float gap = 20, inner = kCard.size.width - 40;
    float w = (inner - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
    float x = kCard.minX() + 20 + static_cast<float>(index) * (w + gap);
    return {x, kCard.minY() + 24, w, 72};
}

Point VisibleJava::buttonCentre(size_t index, size_t count) {
    engine::Rect b = buttonBox(index, count);
    return {b.midX(), b.midY()};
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

void VisibleJava::openUnlockCard() {
    Card c;
    c.title = "Unlocking...";
    c.friendly = true;
    c.body = "Your new things are on their way!";
    c.rewardAt = now_ + kUnlockSeconds;
    c.onClosedByScreen = [this] { rewardLoadAt_ = now_ + kRewardReload; };
    openCard(std::move(c));
}

void VisibleJava::openGate(const std::string& title, const std::string& body) {
    std::uniform_int_distribution<int> term(2, 9);
    int a = term(gateRandom_), b = term(gateRandom_);
    Card c;
    c.title = "For grown-ups";
    c.body = "What is " + std::to_string(a) + " + " + std::to_string(b) + "?";
    c.answer = a + b;
    c.choices = {a + b - 1, a + b, a + b + 1};
    std::shuffle(c.choices.begin(), c.choices.end(), gateRandom_);
    for (size_t i = 0; i < c.choices.size(); ++i) {
        int choice = c.choices[i];
        c.buttons.push_back(button(i, 4, std::to_string(choice), [this, choice, right = a + b, title, body] {
            closeTop();
            if (choice != right) {
                say_("Java side: parental gate: wrong answer, nothing opened");
                return;
            }
            if (config_.open) {
                config_.open(title);
                return;
            }
            Card shown;
            shown.title = title;
            shown.body = body;
            shown.buttons.push_back(button(0, 1, "OK", [this] { closeTop(); }));
            openCard(std::move(shown));
        }));
    }
    c.buttons.push_back(button(3, 4, "Cancel", [this] { closeTop(); }));
    std::string choices;
    for (int v : c.choices)
        choices += (choices.empty() ? "" : ", ") + std::to_string(v);
    say_("Java side: parental gate before '" + title + "': " + std::to_string(a) + " + " + std::to_string(b) +
         " = ? (choices " + choices + ")");
    openCard(std::move(c));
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
    float size = std::clamp(std::min(r.size.width, r.size.height) * 0.3f, 14.0f, 30.0f);
    root->addChild(text(label, size, {r.midX(), r.midY()}, {60, 60, 70, 255}, r.size.width));
}

} // namespace

void VisibleJava::rebuild() {
    overlay_ = engine::Node::create();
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
    root->addChild(solid({0, 0, kDesignW, kDesignH}, {0, 0, 0}, 150));
    // The ad-free game's own card is a soft pink, the stand-ins plain grey and white.
    const bool own = c.friendly;
    root->addChild(solid({kCard.minX() - 4, kCard.minY() - 4, kCard.size.width + 8, kCard.size.height + 8},
                         own ? engine::Color3B{226, 92, 150} : engine::Color3B{60, 60, 70}, 255));
    root->addChild(solid(kCard, own ? engine::Color3B{255, 238, 246} : engine::Color3B{255, 255, 255}, 255));
    root->addChild(text(c.title, 44, {kCard.midX(), kCard.maxY() - (own ? 140 : 60)},
                        own ? engine::Color4B{214, 60, 130, 255} : engine::Color4B{40, 40, 60, 255}));
    std::string body = c.body;
    if (c.rewardAt >= 0 && !c.friendly)
        body = "The reward comes in " + std::to_string(secondsLeft(c.rewardAt, now_)) + " s";
    root->addChild(text(body, 30, {kCard.midX(), kCard.midY() - (own ? 40 : -10)}, {60, 60, 80, 255},
                        kCard.size.width - 60));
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
        root->addChild(
            text(label, 26, {b.box.midX(), b.box.midY()}, {255, 255, 255, 255}, b.box.size.width - 8));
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
