// Figures of a finished sound that say how it will be heard: length, loudness, peak, and the buzz
// of sharp steps (single-sample jumps far above the signal around them, as a pulse train gives).
#pragma once

#include "synth.h"

struct SoundFigures {
    double seconds = 0;
    double rmsDb = -120;  // over the voiced part (synth::voicedRms), dBFS
    double peakDb = -120; // dBFS
    double stepsPerSecond = 0;
};

SoundFigures measureSound(const synth::Samples& s, int rate);

// Steps a second over the sounding part (from the first to the last sample above -40 dB of the peak):
// a step is a run of samples whose jump |x[n] - x[n-1]| is over 8 times the RMS of the jumps within
// 5 ms either side. Jumps below -54 dBFS (0.002) are not heard and never count.
double stepsPerSecond(const synth::Samples& s, int rate);
