#pragma once
// Where the bubbles of the three pop-it boards sit, in design coordinates, bubble 1 first. The games
// place their bubbles here and the asset generator draws the boards around the same points, so the
// pictures and the bubbles can never drift apart. Plain data: no engine types.

namespace popit {

struct Slot {
    float x, y;
};

// The colour pop-it: one bubble on the leaf, then rows of 2, 4, 3, 3, 3 and 2.
inline constexpr int kColourCount = 18;
inline constexpr Slot kColourSlots[kColourCount] = {
    {625.771f, 887.38f},  {320.211f, 774.365f}, {458.34f, 774.365f},  {194.638f, 623.678f},
    {328.582f, 623.678f}, {460.433f, 623.678f}, {594.377f, 623.678f}, {255.331f, 481.362f},
    {397.647f, 481.362f}, {539.963f, 481.362f}, {253.238f, 350.432f}, {390.357f, 350.432f},
    {536.517f, 350.432f}, {271.224f, 213.966f}, {396.288f, 213.966f}, {519.846f, 213.966f},
    {337.523f, 85.888f},  {476.149f, 85.888f}};

// The letter board: A to Y in five rows of five from the top left, Z alone below the middle.
inline constexpr int kLetterCount = 26;
inline constexpr float kLetterColumns[5] = {90, 238, 385.185f, 530.26f, 673.634f};
inline constexpr float kLetterRows[5] = {843.047f, 700.312f, 560.042f, 410.528f, 266.083f};
inline constexpr Slot kLetterLast = {385.185f, 121.638f};

// The number board: 1 to 3 on top, 4 to 19 in four rows of four, 20 alone at the bottom.
inline constexpr int kNumberCount = 20;
inline constexpr float kNumberTopRow = 865.261f;
inline constexpr float kNumberTopColumns[3] = {255.266f, 403.266f, 550.451f};
inline constexpr float kNumberColumns[4] = {200.177f, 338.456f, 479.16f, 614.513f};
inline constexpr float kNumberRows[4] = {727.387f, 574.155f, 424.641f, 263.993f};
inline constexpr Slot kNumberLast = {407.869f, 87.143f};

// The number board's bubbles are drawn at this scale; every label at full size over its bubble, at
// this opacity until the bubble is popped. The raised bubbles' art carries its own copy of the label
// under it, so the two must agree.
inline constexpr float kNumberBubbleScale = 0.97f;
inline constexpr int kRestingLabelOpacity = 120;

// Bubble n (1-based) of board 1 (letters) or 2 (numbers).
constexpr Slot boardSlot(int board, int n) {
    if (board == 2) {
        if (n <= 3) return {kNumberTopColumns[n - 1], kNumberTopRow};
        if (n <= 19) return {kNumberColumns[(n - 4) % 4], kNumberRows[(n - 4) / 4]};
        return kNumberLast;
    }
    if (n <= 25) return {kLetterColumns[(n - 1) % 5], kLetterRows[(n - 1) / 5]};
    return kLetterLast;
}

constexpr int boardCount(int board) {
    return board == 2 ? kNumberCount : kLetterCount;
}

} // namespace popit
