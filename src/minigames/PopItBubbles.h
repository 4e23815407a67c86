#pragma once
// What the two pop-it boards (colours, letters and numbers) share: finding the bubble a finger presses,
// the tap ring over it, and the step that reopens the board or celebrates it after each press.
#include "engine/math.h"
#include "engine/sprite.h"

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

// The first steps of a press: the bubble spent (opacity 254), the board busy, the pop.
void startPress(engine::Sprite* bubble, int& toolState, int& touchBusy);

// The last steps of a press: the bubble shows `pressedFile` and holds the board kPressHold before
// `finish`; the tap ring moves over it (the caller then starts the ring).
void holdPressed(engine::Sprite* bubble, const std::string& pressedFile, engine::Sprite* tapEffect,
                 std::function<void()> finish);

// The tap ring: "KXOTW_Tap_1..4.png" at 0.1 s a frame on `tapEffect`, shown only while it plays.
void PopParticleStart(engine::Sprite* tapEffect);

// Starts reading what a press swaps in, `pressedFile(n)` of bubbles 1..count and the tap ring's
// frames, while the board opens, so no press waits for an image to be decoded.
void prefetchPress(int count, const std::function<std::string(int)>& pressedFile);

// The finish step of a press. Returns true when the board is now cleared: the caller celebrates, and
// the board stays busy for the rest of the scene.
bool finishPress(int& toolState, int& touchBusy, int& poppedCount, int bubbleCount);

} // namespace popit
