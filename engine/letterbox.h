#pragma once
// The picture of a fixed shape shown in an area of any size: as large as fits, centred, quiet bars
// around it. The desktop window and the browser page place the game's frame by the same rule.
#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The letterbox bars: a dark, quiet slate.
inline constexpr Color3B kBarColour{28, 30, 38};

// Whole units of the area, top-left origin.
struct AreaBox {
    int x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const AreaBox&) const = default;
};

// The box of shape `aspect` (width / height) centred in a width x height area, as large as fits.
inline AreaBox letterbox(int width, int height, double aspect) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    int pw = width, ph = height;
    if (width > height * aspect)
        pw = std::max(1, static_cast<int>(std::lround(height * aspect)));
    else
        ph = std::max(1, static_cast<int>(std::lround(width / aspect)));
    return {(width - pw) / 2, (height - ph) / 2, pw, ph};
}

} // namespace engine
