#pragma once
// The mini-game kit: the behaviours all twelve mini-games share, written once. Each game keeps its own
// members (by the names its design gives them) and calls these by the same names.
//
// How a game uses it (the whole pattern, in the order its init runs):
//
//   class PopItView : public kit::GameLayer {      // touch point, busy gate, panel, default handlers
//   public:
//       ENGINE_CLASS_NAME(PopItView)              // the kit finds the game's row by this name
//       static engine::Scene* createScene() { return kit::createScene<PopItView>(); }
//       static PopItView* create() { return kit::create<PopItView>(); }
//       bool init() override;
//       bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // only what it does
//       void Appriciation_Sound() { kit::Appriciation_Sound(background, praiseCount); }  // guarded form
//       void ViewComplete(float) { kit::ViewComplete(confetti); }
//       int toolState = 1; int praiseCount = 0; ...
//   };
//
//   bool PopItView::init() {
//       if (!engine::Layer::init()) return false;
//       startSteps();                          // steps A-F in this class's order, panel at its z-order
//       ... build the screen (kit::designPoint(x, y) for design-relative positions) ...
//       confetti = kit::createConfetti(this);  // pop-it games only
//       listenToTouches();                     // swallows or not, as the class's row says
//       return true;
//   }
//
//   bool PopItView::onTouchBegan(engine::Touch* touch, engine::Event*) {
//       trackTouch(touch);
//       if (touchGateClosed(toolState)) return true;
//       ... touchBusy = 1; scheduleTouchManage(0.5f); ...
//       return true;
//   }
//
// The other pieces: kit::Appriciation_Sound(praiseCount) is the unguarded praise form,
// kit::ToolCompleteParticle(...) the completion burst, kit::timer_update_method(hourLabel, minuteLabel)
// the status-bar clock (schedule it every frame), kit::press / kit::pulse / kit::wobble the button
// animations, kit::arm / kit::disarm / kit::isArmed the opacity latch, kit::placeIconAd the icon ad,
// kit::numbered the numbered file names and kit::play a sound played once.
// The panel a game gets is in GameLayer::panel and in its global (Coin_Calling_view, CoinPanal_PopItView,
// ...).
//
// [SECTION] Design-relative scaling, parking
// [SECTION] The class table and the start steps A-F
// [SECTION] Scene factory
// [SECTION] Touch listener, touch point, touch gate
// [SECTION] GameLayer: the base of every game and menu screen
// [SECTION] Praise voice, completion burst, celebration
// [SECTION] File names and sounds
// [SECTION] Status-bar clock, icon ad, button animations, latches
#include "engine/director.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/scene.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

class coin_panal;

namespace kit {

// [SECTION] Design-relative scaling, parking
// Design values scale by the window against 768 x 1024 (factor 1 under the exact-fit view); offsets
// written "plus n points" are added after scaling.
float designScaleX();
float designScaleY();
inline float designX(float x) {
    return designScaleX() * x;
}
inline float designY(float y) {
    return designScaleY() * y;
}
inline engine::Vec2 designPoint(float x, float y) {
    return {designX(x), designY(y)};
}

// Parking: a node is hidden by moving it here, far off screen, and shown by moving it back. A parked
// node still answers hit tests there, so handlers gate on state, not on where a node is.
inline constexpr engine::Vec2 kParked{10000, 10000};

// [SECTION] The class table and the start steps A-F
// One row per mini-game class: the start steps it runs (letters A-F, in its order), its analytics
// screen name (null: no step A), the z-order of its panel, whether its touch listener swallows, and
// the global that holds its panel.
struct GameRow {
    const char* className;
    const char* steps;
    const char* screenName;
    int panelZ;
    bool swallows;
    coin_panal** panel;
};

// The row of a class by its name; null for a class that is not a mini-game.
const GameRow* rowFor(const std::string& className);

// Runs the start steps of `game`'s row (found by its class name) right after the layer's own init:
//   A analytics screen + "<name>Start" event + exitName = "<name>Exit"
//   B viewScale   C remove the reward listener   D purge the texture cache
//   E the panel, into the class's global, at the row's z-order   F the pop-it icon ad
// Classes without step A clear exitName, so leaving them never logs the previous game's exit.
// Returns the panel (also in the class's global), or null when the class has none.
coin_panal* startSteps(engine::Layer* game);

// [SECTION] Scene factory
// The one factory of every screen, the shell's included. Allocates without throwing, zero-fills,
// constructs, runs init (with `args`) and autoreleases; null on failure.
template <class T, class... Args> T* create(Args&&... args) {
    return engine::createWith<T>(std::forward<Args>(args)...);
}

// A new scene holding one new layer of the class (an empty scene if the layer cannot be made).
template <class T, class... Args> engine::Scene* createScene(Args&&... args) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (T* layer = create<T>(std::forward<Args>(args)...)) scene->addChild(layer);
    return scene;
}

// [SECTION] Touch listener, touch point, touch gate
// The one way a screen listens to touches: a one-by-one listener at `owner`'s scene-graph priority,
// swallowing or not. Every screen and the panel reach it through GameLayer::listenToTouches.
void registerTouchListener(engine::Node* owner, bool swallow,
                           std::function<bool(engine::Touch*, engine::Event*)> began,
                           std::function<void(engine::Touch*, engine::Event*)> moved,
                           std::function<void(engine::Touch*, engine::Event*)> ended);
// The same for a mini-game, swallowing where its row says so.
void registerTouchListener(engine::Layer* game, std::function<bool(engine::Touch*, engine::Event*)> began,
                           std::function<void(engine::Touch*, engine::Event*)> moved,
                           std::function<void(engine::Touch*, engine::Event*)> ended);

// The keyboard at `screen`'s scene-graph priority, bound to its own onKeyReleased (the panel, the menus).
template <class T> void listenToKeys(T* screen) {
    auto* l = engine::EventListenerKeyboard::create();
    l->onKeyReleased = [screen](engine::KeyCode k, engine::Event* e) { screen->onKeyReleased(k, e); };
    engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, screen);
}

// The touch's view location, then GL, then the layer's node space, each stored in touchPoint in turn.
void convertTouch(engine::Touch* touch, engine::Node* layer, engine::Vec2& touchPoint);

// True while a tap must be ignored: an interaction is still animating or the game is not ready.
inline bool touchGateClosed(int touchBusy, int toolState = 1, int readyValue = 1) {
    return touchBusy != 0 || toolState != readyValue;
}

// [SECTION] GameLayer: the base of every game and menu screen
// What every screen that listens to touches has once: the touch point, the busy gate and its
// touch_manage, the listener bound to the handlers, and for a mini-game its start steps and panel.
// The default handlers only keep touchPoint where the finger is (began claims the touch); a screen
// overrides the ones it acts on. The dump still names the layer by the screen's own class.
class GameLayer : public engine::Layer {
  public:
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // Opens the busy gate again; scheduleTouchManage calls it.
    virtual void touch_manage(float dt);

    // A one-by-one listener at this layer's scene-graph priority bound to the handlers above:
    // swallowing where the mini-game's row says so, or as a menu screen says.
    void listenToTouches();
    void listenToTouches(bool swallow);

    engine::Vec2 touchPoint; // the last touch, in this layer's space
    int touchBusy = 0;       // non-zero while an interaction animates: taps are ignored

  protected:
    // The mini-game's start steps (kit::startSteps); the panel they add is kept in `panel` too.
    coin_panal* startSteps();
    // touchPoint from the touch, by kit::convertTouch.
    void trackTouch(engine::Touch* touch);
    // The gate: closed while busy or while toolState is not readyValue.
    bool touchGateClosed(int toolState = 1, int readyValue = 1) const {
        return kit::touchGateClosed(touchBusy, toolState, readyValue);
    }
    // touch_manage(dt) once after `delay`; scheduling it again while pending replaces the pending one.
    void scheduleTouchManage(float delay);

    coin_panal* panel = nullptr; // the navigation panel of a mini-game (a child of this layer), or null
};

// [SECTION] Praise voice, completion burst, celebration
// The ten praise files in cycle order; number n (1..10) is kPraiseFiles[n - 1].
extern const char* const kPraiseFiles[10];

// Guarded form: silent while `background` still runs the 1.6 s guard of the previous praise.
void Appriciation_Sound(engine::Node* background, int& praiseCount);
// Unguarded form: always speaks, walking the same cycle.
void Appriciation_Sound(int& praiseCount);

// A burst from `file` at `position` (layer space), started after `delay` with "tool_complete.mp3" and
// `praise` (the game's Appriciation_Sound). The previous burst stays on screen; completeBurst is moved on.
void ToolCompleteParticle(engine::Layer* game, engine::ParticleSystem*& completeBurst, engine::Vec2 position,
                          float scale, float delay, const std::string& file, std::function<void()> praise);

// The full-screen confetti of the pop-it games, created stopped at the top centre, z-order 100.
engine::ParticleSystem* createConfetti(engine::Layer* game);
// Restarts the confetti for 3.5 s with the full-screen fanfare and the cheer.
void ViewComplete(engine::ParticleSystem* confetti);

// [SECTION] File names and sounds
// A file name from a printf-style pattern: numbered("Animal_Button_%d.png", k),
// numbered("KXOTW_Pop_%d_%d.png", board, n), numbered("Alphabet_%c.mp3", letter).
template <class... Values> std::string numbered(const char* format, Values... values) {
    static_assert(sizeof...(Values) > 0, "a pattern without numbers is just its file name");
    char name[128];
    std::snprintf(name, sizeof name, format, values...);
    return name;
}

// Plays `file` once at volume 1.0, as most sounds of the games play.
void play(const std::string& file);

// [SECTION] Status-bar clock, icon ad, button animations, latches
// The local hour and minute as "%02d"; if the time cannot be read the labels keep what they show.
void timer_update_method(engine::Label* hourLabel, engine::Label* minuteLabel);

// When an icon ad is loaded and a banner taller than 20 px is up: record iconAt in StoreiconadX/Y, put
// `frame` (if any) at frameAt and show the ad centred at iconAt, pulled down by the banner's share of
// the screen as the game layer is; otherwise hide it. Both points are design values (unscaled).
// Returns whether it was shown.
bool placeIconAd(engine::Node* frame, engine::Vec2 iconAt, engine::Vec2 frameAt, float size);

// Press: back-ease-out scale to 1.1 in 0.2 s, back to 1.0 in 0.2 s, then `then`.
void press(engine::Node* button, std::function<void()> then);
// Pulse: scale to `low` in 0.5 s and back to `high` in 0.5 s, forever.
void pulse(engine::Node* node, float low = 0.9f, float high = 1.0f);
// Wobble: a squash-and-stretch of six 0.1 s steps, then a 1.0 s rest, forever.
void wobble(engine::Node* node);

// The one-shot opacity latch: 255 = armed (not used yet), anything lower = used.
inline void arm(engine::Node* node) {
    node->setOpacity(255);
}
inline void disarm(engine::Node* node, uint8_t used = 254) {
    node->setOpacity(used);
}
inline bool isArmed(const engine::Node* node) {
    return node->getOpacity() == 255;
}

} // namespace kit
