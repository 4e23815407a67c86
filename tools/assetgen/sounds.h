// Turns a sound, music or voice job of the catalogue into finished samples: runs its recipe, then
// applies the shared finishing (loudness, edge fades) so every file sits at the same level.
#pragma once

#include "catalogue.h"
#include "synth.h"

#include <string>
#include <vector>

// What the speech program itself gave for a voice line, before any processing.
struct RawSpeech {
    double peak = 0;   // 1 = full scale
    int fullScale = 0; // samples at full scale
};

// Samples ready to encode, or empty with a message in error. For voice lines raw, if given, gets the
// speech program's own figures.
synth::Samples renderSound(const AssetJob& job, std::string& error, RawSpeech* raw = nullptr);

// Why a voice line of the catalogue cannot be spoken (unknown voice, a number out of range, no words),
// or empty.
std::string voiceLineProblem(const AssetJob& job);

// Names of the known recipes, for checking the catalogue before the long run.
bool soundRecipeExists(const std::string& name);
