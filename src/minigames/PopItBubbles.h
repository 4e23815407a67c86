#pragma once
// What the two pop-it boards (colours, letters and numbers) share: their members, their touch handlers
// and the press flow (the bubble under the finger presses in, the tap ring plays over it, and after a
// short hold the board reopens or celebrates). PopItView and ColorPopItView derive from PopItBoard.
#include "engine/events.h"
#include "engine/math.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

#include <functional>
#include <string>

namespace popit {

// toolState of a board: ready for a press, a press animating, every bubble pressed.
constexpr int kReady = 1;
constexpr int kPressing = 2;
constexpr int kFinished = 1000;

// How long a pressed bubble holds the board before the next press.
constexpr float kPressHold = 0.5f;

// The lowest-numbered bubble (1-based) still raised whose box holds `point`; 0 when none does.
int firstRaisedAt(engine::Sprite* const* bubbles, int count, engine::Vec2 point);

// Starts reading what a press swaps in, `pressedFile(n)` of bubbles 1..count and the tap ring's
// frames, while the board opens, so no press waits for an image to be decoded.
void prefetchPress(int count, const std::function<std::string(int)>& pressedFile);

} // namespace popit

class PopItBoard : public kit::GameLayer {
  public:
    // The tap ring: "KXOTW_Tap_1..4.png" at 0.1 s a frame on tapEffect, shown only while it plays.
    void PopParticleStart();
    void ViewComplete(float dt);

    // Node pointers are not owned: each node belongs to the layer.
    int toolState = 1;
    int poppedCount = 0;
    engine::Sprite* background = nullptr;
    engine::Sprite* tapEffect = nullptr;
    engine::ParticleSystem* confetti = nullptr;

  protected:
    // The press flow of onTouchBegan, once touchPoint is set: while the board is ready, the first
    // raised bubble of `bubbles` (1..count) under the finger is spent and pops, `pressed(n)` adds the
    // board's own steps, the bubble shows `pressedFile` and holds the board kPressHold with the tap
    // ring over it; then the board reopens, or celebrates once all `count` are in. Returns n, or 0.
    int pressBubble(engine::Sprite* const* bubbles, int count,
                    const std::function<std::string(int)>& pressedFile,
                    const std::function<void(int)>& pressed = {});

  private:
    void finishPress(int bubbleCount);
};
