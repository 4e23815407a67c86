#pragma once
// The window's Java side. By default it answers as a host without ads would: no banner (its height is
// 0), interstitials ready from the start and shown as nothing, no icon, rectangle or native ad, no
// rating prompt, and a rewarded video (a locked dress-up item) is a short "unlocking" card after which
// the reward arrives through the game's entry points from a thread of its own. The video buttons'
// sponsor video is a friend's hello instead: the princess or the smiling phone pops up, waves and
// laughs for 2.5 s (a tap or the back key closes it sooner). The more-apps page stays behind the
// grown-ups' gate: a three-digit number written in words, typed on a keypad whose keys sit in a new
// order each time; a wrong key, cancel or the back key closes it. With showAds every ad gets a visible
// stand-in drawn over the game's frame: a top banner strip of about 8 % of the frame, framed boxes where the
// game leaves room for icon, rectangle and native ads (the native one only while the level select or the
// loading screen is up), full-frame cards for interstitial, overlay, app-open and sponsor-video ads, a 5 s
// rewarded video, and the gate before the rating prompt too. A card closes by itself when the game changes
// screen. Main thread only (the game calls Java from there).
#include "engine/math.h"
#include "engine/ref.h"
#include "host/app.h"
#include "host/design_space.h"
#include "host/java_side.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Java;
class Node;
class Renderer;
} // namespace engine

namespace host {

class SessionRecord;

class VisibleJava {
  public:
    struct Config {
        engine::Size frame{1080, 1440}; // the device frame in pixels
        bool showAds = false;
        uint32_t seed = 0; // the parental gate's sums
        // What a right answer at the gate opens (its title: "More apps", "Rate this game"), where the
        // host can open it (the browser page's new tab); without it a card says what would open.
        std::function<void(const std::string& title)> open{};
    };
    using Say = std::function<void(const std::string&)>; // a line for the parent (the terminal)

    VisibleJava(JavaSide& side, App& app, Config config, SessionRecord* record, Say say);
    ~VisibleJava();
    void install(engine::Java& java);

    // Session time in seconds: ads become ready, countdowns run, short cards close.
    void update(double now);

    // Touches in design points. A touch that begins on a stand-in or while a card is up belongs to the
    // Java side (the game never sees it); then its moves and end come here too.
    bool touchBegan(Point p);
    void touchEnded(Point p);
    bool cardShown() const { return !cards_.empty(); }
    // The device's back key while a card is up: it closes the friend's hello and the grown-ups' gate,
    // as a tap on them or the gate's cancel would; an ad's stand-in and the unlocking card keep it
    // unchanged. False when no card is up (the key is the game's).
    bool backKey();

    // Whether anything is drawn over the game's frame, and a number that changes whenever that picture
    // does (a window redraws the overlay only then).
    bool shows() const;
    uint64_t look() const { return look_; }
    // Draws the stand-ins over the frame the renderer holds.
    void draw(engine::Renderer& r);

    // What is up, for the terminal and tests: the top card's title, "" when none.
    std::string topCard() const;
    // The grown-ups' gate: its keys' digits in button order, and the digit to type next (-1 when no
    // gate is up).
    std::vector<int> gateChoices() const;
    int gateAnswer() const;
    // Where the i-th button of the top card sits (design points), for tests that press it.
    Point cardButton(size_t i) const;
    // The centre of the gate's key `index` (0..9 its digit keys, left to right and top row first, 10
    // its cancel button).
    static Point gateKeyCentre(size_t index);
    // The number a grown-up reads, "three hundred and forty-six" for 346 (100..999).
    static std::string numberInWords(int n);

  private:
    struct Button {
        engine::Rect box;
        std::string text;
        std::function<void()> onTap;
        double enabledAt = 0; // session time from which it reacts
    };
    struct Card {
        std::string title, body;
        std::vector<Button> buttons;
        double opened = 0;
        double closeAt = -1;      // closes itself then (< 0: never)
        double rewardAt = -1;     // rewarded video: the reward is earned then
        engine::Rect box;         // the card's frame (design points)
        std::vector<int> choices; // the gate's keys in button order
        std::string digits;       // the gate's number, typed one digit after the other
        size_t typed = 0;
        bool tapCloses = false; // any tap closes it (the friend's hello)
        std::string picture;    // the friend's
        std::string lockedText; // a locked button's text ("Close in %d")
        uint64_t scene = 0;     // the serial of the game's screen it belongs to, once the game settled on one
        std::function<void()> onClosedByScreen; // the game changed screen under it
        bool friendly = false;                  // the ad-free game's own card, not an ad's stand-in
    };

    void onCall(const JavaMethod& m, const std::vector<engine::JavaValue>& args);
    void answer(const std::string& query, const std::string& text); // recorded when it changes
    void reward(cmd::Reward kind);
    void openCard(Card card);
    void closeTop();
    void openAdCard(const std::string& title, const std::string& body);
    void openShortCard(const std::string& title, const std::string& body, double seconds);
    void openRewardCard();
    void openUnlockCard();
    void openFriendCard();
    void gateKey(int digit, const std::string& title, const std::string& body);
    void hideNativeOffItsScreens();
    void closeOnScreenChange();
    void changed();
    void openGate(const std::string& title, const std::string& body);
    static engine::Rect buttonBox(size_t index, size_t count);
    static engine::Rect gateKeyBox(size_t index);
    Button button(size_t index, size_t count, const std::string& text, std::function<void()> onTap);
    void rebuild();
    void drawFriend(engine::Node* root);
    void animateFriend();

    JavaSide& side_;
    App& app_;
    Config config_;
    SessionRecord* record_;
    Say say_;
    std::mt19937 gateRandom_;
    double now_ = 0;
    bool adsReady_ = false;
    double rewardLoadAt_ = 2.0; // the first rewarded video is ready shortly after start
    bool banner_ = false, rectangle_ = false, native_ = false;
    engine::Rect icon_;       // design points; zero size = hidden
    std::vector<Card> cards_; // the last one is on top
    engine::Vec2 pressed_{-1, -1};
    bool dirty_ = true;
    uint64_t look_ = 0;
    std::string shownText_; // the countdown texts drawn last, to notice a change
    engine::RefPtr<engine::Node> overlay_;
    size_t friendsMet_ = 0;
    // The friend's hello: its moving parts, children of the overlay, posed anew every frame.
    engine::Node* friend_ = nullptr;
    engine::Node* cheer_ = nullptr;
    engine::Node* rays_ = nullptr;
    std::vector<engine::Node*> sparkles_;
};

} // namespace host
