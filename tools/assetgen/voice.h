// Speech from the text-to-speech program (flite), run once per line at build time and read back into
// memory at 44.1 kHz. Each call is its own process, so voice jobs run in parallel. The voices it may
// use, and what installs each, are listed in voice.cpp: a catalogue line naming another is refused.
#pragma once

#include "params.h"
#include "synth.h"

#include <string>

struct VoiceStyle {
    std::string voice = "slt"; // a voice of the table in voice.cpp
    double speed = 1.0;        // speaking rate; above 1 is faster
    double shift = 0;          // semitones by resampling: pitch and formants move together
    double pitch = 0;          // the voice's mean pitch in Hz with its formants kept; 0: its own

    // The catalogue's keys voice, speed, shift and pitch over the defaults.
    static VoiceStyle from(const Params& p);
};

// Why the style cannot be spoken (an unknown voice, a number out of range), or empty.
std::string voiceStyleProblem(const VoiceStyle& style);

// Empty when the speech program is on PATH; otherwise one line naming what to install.
std::string speechProgramMissing();

// Empty when the voice can speak on this machine; otherwise one line naming what to install.
std::string voiceMissing(const std::string& voice);

// What the speech program gave for one line.
struct Speech {
    synth::Samples samples; // at synth::kRate, shifted
    double rawPeak = 0;     // of the program's own output, before any processing (1 = full scale)
    int rawFullScale = 0;   // samples of that output at full scale
};

// Speaks plain text. Empty samples and error on failure.
Speech speak(const std::string& text, const VoiceStyle& style, std::string& error);
