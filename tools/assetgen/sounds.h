// Turns a sound, music or voice job of the catalogue into finished samples: runs its recipe, then
// applies the shared finishing (loudness, edge fades) so every file sits at the same level.
#pragma once

#include "catalogue.h"
#include "synth.h"

#include <string>
#include <vector>

// Samples ready to encode, or empty with a message in error.
synth::Samples renderSound(const AssetJob& job, std::string& error);

// Names of the known recipes, for checking the catalogue before the long run.
bool soundRecipeExists(const std::string& name);
