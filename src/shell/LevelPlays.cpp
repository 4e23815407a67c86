/*
 * Keeps each level's play count in the stored settings and in LevelValue, and ranks the levels by
 * the LevelValue copy.
 */
#include "shell/LevelPlays.h"

#include "engine/settings.h"
#include "state/Globals.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

std::string playKey(int n) {
    return "LevelPlay" + std::to_string(n);
}

int storedPlays(int n) {
    return std::max(0, engine::settings().getInt(playKey(n), 0));
}

} // namespace

void loadLevelValues() {
    for (int n = 1; n <= kLevelCount; ++n)
        LevelValue[n] = storedPlays(n);
}

int countLevelPlay(int n) {
    if (!isLevel(n)) return 0;
    int plays = storedPlays(n);
    // At INT_MAX the count stays put, since adding one would overflow a signed int.
    if (plays < INT_MAX) ++plays;
    engine::settings().setInt(playKey(n), plays);
    LevelValue[n] = plays;
    return plays;
}

std::array<int, kLevelCount> leastPlayedOrder() {
    std::array<int, kLevelCount> order;
    for (int k = 0; k < kLevelCount; ++k)
        order[k] = k + 1;
    // Stable, so equal counts keep the ascending start order: counts 2, 0, 0 for levels 1 to 3
    // rank them 2, 3, 1.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) { return LevelValue[a] < LevelValue[b]; });
    return order;
}
