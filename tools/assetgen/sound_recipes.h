// The recipe table behind renderSound: each recipe builds raw samples from its parameters. Tone and
// music recipes add themselves from their own files through these two functions.
#pragma once

#include "catalogue.h"
#include "params.h"
#include "synth.h"

#include <map>
#include <string>

using SoundRecipe = synth::Samples (*)(const Params& p, const AssetJob& job, synth::Rng& rng);
using RecipeTable = std::map<std::string, SoundRecipe>;

void addToneRecipes(RecipeTable& table);  // tones.cpp
void addMusicRecipes(RecipeTable& table); // music.cpp

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(double midi);
