#pragma once
// The toy phone's status bar, the same on the call (level 1) and the chat (level 2): the animated
// network bars and battery, and the clock's hour, colon and minute labels that
// kit::timer_update_method fills every frame.
#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"

struct PhoneStatusBar {
    engine::Sprite* networkIcon = nullptr;
    engine::Sprite* batteryIcon = nullptr;
    engine::Label* hourLabel = nullptr;
    engine::Label* minuteLabel = nullptr;
};

// Adds the bar to `screen` at z 10, at the phone's status-bar height.
PhoneStatusBar addPhoneStatusBar(engine::Node* screen);
