#pragma once
// The Java side a parent can see (the window's): every method the game calls answers with something
// visible drawn over the game's frame. A top banner strip of about 8 % of the frame, framed stand-ins
// where the game asks for icon, rectangle and native ads, full-frame cards for interstitial, overlay,
// app-open, sponsor-video and rewarded ads, and a parental gate (a small sum) before the rating prompt
// or the more-apps page. A rewarded video counts down 5 s and then reports the reward through the
// game's entry points from a thread of its own. Main thread only (the game calls Java from there).
#include "engine/math.h"
#include "engine/ref.h"
#include "host/app.h"
#include "host/design_space.h"
#include "host/java_side.h"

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
        bool noAds = false;
        uint32_t seed = 0; // the parental gate's sums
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

    // Draws the stand-ins over the frame the renderer holds.
    void draw(engine::Renderer& r);

    // What is up, for the terminal and tests: the top card's title, "" when none.
    std::string topCard() const;
    // The parental gate's choices and which one is right (-1 when no gate is up).
    std::vector<int> gateChoices() const;
    int gateAnswer() const;
    // Where the i-th button of the top card sits (design points), for tests that press it.
    Point cardButton(size_t i) const;
    // The centre of button `index` of a row of `count` on a card.
    static Point buttonCentre(size_t index, size_t count);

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
        std::vector<int> choices; // parental gate
        int answer = -1;
        std::string lockedText; // a locked button's text ("Close in %d")
    };

    void onCall(const JavaMethod& m, const std::vector<engine::JavaValue>& args);
    void answer(const std::string& query, const std::string& text); // recorded when it changes
    void reward(cmd::Reward kind);
    void openCard(Card card);
    void closeTop();
    void openAdCard(const std::string& title, const std::string& body);
    void openShortCard(const std::string& title, const std::string& body, double seconds);
    void openRewardCard();
    void openGate(const std::string& title, const std::string& body);
    static engine::Rect buttonBox(size_t index, size_t count);
    Button button(size_t index, size_t count, const std::string& text, std::function<void()> onTap);
    void rebuild();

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
    std::string shownText_; // the countdown texts drawn last, to notice a change
    engine::RefPtr<engine::Node> overlay_;
};

} // namespace host
