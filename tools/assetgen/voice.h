// Speech through the speech synthesiser, into memory at 44.1 kHz. The synthesiser keeps global state,
// so every call is serialised here; callers run voice jobs on one worker while tones run in parallel.
#pragma once

#include "synth.h"

#include <string>

struct VoiceStyle {
    std::string voice = "en-us+f3"; // language + variant
    int rate = 165;                 // words per minute
    int pitch = 70;                 // 0..100
    int range = 70;                 // pitch movement 0..100
    int gapMs = 0;                  // extra pause between words, in 10 ms units as the synthesiser takes
};

// Speaks text (plain UTF-8, or SSML when it starts with '<'). Empty result and error on failure.
synth::Samples speak(const std::string& text, const VoiceStyle& style, std::string& error);
