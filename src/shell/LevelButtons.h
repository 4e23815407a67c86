#pragma once
// The twelve level buttons every level list shows (the level select, the loading screen's strip, the
// play-area grid and the exit pop-up's strip): "New_Level_%d.png" with tag n, an animated New tag on
// levels never played, and the least-played-first placement.
#include "engine/button.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "shell/LevelPlays.h"

#include <array>

struct LevelButtonSet {
    // Index n - 1 for level n; children of the list, not owned.
    std::array<engine::Button*, kLevelCount> levelButtons{};
    std::array<engine::Sprite*, kLevelCount> newTags{};
    std::array<engine::Vec2, kLevelCount> levelSlots{}; // slot k: where the k-th button goes
};

// The level a tapped level button stands for (its tag), or 0 when the sender is not a level button.
int levelOfButton(engine::Ref* sender);

// Adds the twelve buttons to `list` (none placed yet) into set's buttons and tags; its slots stay as
// they are. Each New tag is at `tagScale` and hidden when LevelValue of its level is above 0 now. A
// press on a button reads its level's images ahead (prefetchLevel) before `listener` hears of it.
void addLevelButtons(engine::ScrollView* list, LevelButtonSet& set, float tagScale,
                     engine::Widget::TouchCallback listener);

// Puts the button of the k-th least-played level at slots[k].
void placeLeastPlayedFirst(const LevelButtonSet& set, const std::array<engine::Vec2, kLevelCount>& slots);

// The horizontal strip of the loading screen and the exit pop-up, added to `layer`: LevelValue reloaded
// from the stored counters, then every level least played first, slot k at (200 (k + 1), 125) (x
// design-relative), as in set.levelSlots.
engine::ScrollView* addLevelStrip(engine::Node* layer, LevelButtonSet& set,
                                  engine::Widget::TouchCallback listener,
                                  engine::ScrollView::ScrollCallback scrolled);

// The first steps of an accepted level tap on either strip: every sound stopped, LEVEL_NO = n, the
// interstitial asked for, the icon and rectangle ads hidden, the top banner shown.
void startStripLevel(int n);

// Moves a scroll thumb along its track for a vertical scroll of `percent` (0 top, 100 bottom): from
// `top` down by 3.1 points a percent, kept strictly between `bottom` and `top`.
void moveScrollThumb(engine::Node* thumb, float percent, float top, float bottom);
