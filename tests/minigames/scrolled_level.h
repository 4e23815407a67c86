#pragma once
// Script lines that open one of levels 7 to 12 for a replay test: from a fresh start through the title
// and the level select with its list dragged to the bottom (the lower two rows then sit at y 433.5 and
// 193.5), or from the exit pop-up of the pretend phone call.
#include <string>

namespace scrolledlevel {

// The level's scene runs from one frame after the tap, at kLevelStart seconds into the run.
inline constexpr double kLevelStart = 14.317;

inline std::string open(int level, const std::string& before = "") {
    static const int kColumnX[3] = {142, 352, 552};
    const int x = kColumnX[(level - 1) % 3], y = level <= 9 ? 433 : 193;
    return "java isLoadinterstitialAd YES\n" + before + "launch\nwait 8.5\ntap 628 632\nwait 2.5\n" +
           "drag 380 100 380 900 0.3\nwait 3\ntap " + std::to_string(x) + " " + std::to_string(y) +
           "\nframe\n";
}

// Opens the pretend phone call first and then `level` from the exit pop-up's strip, where the stored
// counters put it first (at (200, 120)): the level opens after a game that set an exit event.
inline std::string afterPhoneCall(int level) {
    std::string store;
    for (int n = 1; n <= 12; ++n)
        if (n != level) store += "store int LevelPlay" + std::to_string(n) + " 3\n";
    return "java isLoadinterstitialAd YES\n" + store +
           "launch\nwait 8.5\ntap 628 632\nwait 2.5\ntap 142 372\nwait 1\nkey back\nwait 1\ntap 200 "
           "120\nframe\n";
}

} // namespace scrolledlevel
