#pragma once
// A child hammering a level: a seeded script of random taps, drags, held fingers, lifts and pauses
// anywhere on the screen but the navigation panel's corner (which would leave the level).
#include <cstdio>
#include <random>
#include <string>

namespace hammer {

// `steps` random gestures; the finger is always lifted at the end.
inline std::string script(unsigned seed, int steps) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> px(0, 768), py(0, 1024);
    auto at = [&] {
        float x = px(rng), y = py(rng);
        if (x < 230 && y > 720) y -= 300; // keep off the panel's buttons
        char text[48];
        std::snprintf(text, sizeof text, "%.1f %.1f", x, y);
        return std::string(text);
    };
    std::string body;
    for (int i = 0; i < steps; ++i) {
        switch (rng() % 5) {
        case 0:
            body += "tap " + at() + "\n";
            break;
        case 1:
            body += "drag " + at() + " " + at() + " " + std::to_string(0.05 + (rng() % 60) / 100.0) + "\n";
            break;
        case 2:
            body += "down " + at() + "\nmove " + at() + "\n";
            break;
        case 3:
            body += "up " + at() + "\n";
            break;
        default:
            body += "frame " + std::to_string(1 + rng() % 40) + "\n";
            break;
        }
    }
    return body + "up 1 1\n";
}

} // namespace hammer
