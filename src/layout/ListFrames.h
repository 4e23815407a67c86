#pragma once
// Where the level list's frame pieces sit on the two screens that show the list in a frame, in design
// points (768 x 1024, y up, image centres). The asset generator draws the frames for exactly these
// places: on the level select the frame's image ends at x 700, so the background draws the frame's
// right-hand side round the scroll track; the play-area menu has a frame image of its own, with a round
// socket at its top right corner for the close button. The sizes are the images' sizes in assets/images.cat.
// Plain data: no engine types.

namespace listframe {

struct Place {
    float x, y, w, h; // centre and size
};

// The level select (where LevelScreen puts them).
inline constexpr Place kLevelsFrame = {355, 164, 690, 850};
inline constexpr Place kLevelsTrack = {729, 232, 36, 360};

// The play-area menu.
inline constexpr Place kPlayAreaFrame = {384, 434, 768, 870};
inline constexpr Place kPlayAreaTrack = {729, 432, 36, 360};
inline constexpr float kPlayAreaCloseX = 703, kPlayAreaCloseY = 808;

} // namespace listframe
