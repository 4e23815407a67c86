// Speech from the text-to-speech program (festival's text2wave), run once per line at build time and
// read back into memory at 44.1 kHz. Each call is its own process, so voice jobs run in parallel.
#pragma once

#include "synth.h"

#include <string>

struct VoiceStyle {
    std::string voice = "cmu_us_slt_arctic_hts"; // the program's voice (letters, digits, '_' only)
    double speed = 1.0;                          // speaking rate; above 1 is faster
    double shift = 0;                            // semitones: pitch and formants move together
};

// The program that speaks, looked up on PATH once; empty with a message in error when it is missing.
std::string speechProgram(std::string& error);

// Speaks plain text. Empty result and error on failure.
synth::Samples speak(const std::string& text, const VoiceStyle& style, std::string& error);
