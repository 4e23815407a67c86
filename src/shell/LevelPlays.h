#pragma once
// The per-level play counters ("LevelPlay%d" in the stored settings, mirrored in LevelValue) and the
// least-played order the level strips and grids use.
#include <array>

constexpr int kLevelCount = 12;

// Level numbers that name a mini-game.
constexpr bool isLevel(int n) {
    return n >= 1 && n <= kLevelCount;
}

// Entries 1..12 of LevelValue from the stored counters; a negative (corrupt) counter reads as 0.
void loadLevelValues();

// Counts one play of level n: the stored counter and LevelValue[n] go up by one (saturating). Anything
// outside 1..12 writes nothing. Answers the new count (0 when nothing was counted).
int countLevelPlay(int n);

// The twelve levels least played first, ties by lower level number (from LevelValue).
std::array<int, kLevelCount> leastPlayedOrder();
