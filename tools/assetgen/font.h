// The game's font: a free TrueType font from a system package, copied under the name the game loads.
#pragma once

#include "catalogue.h"

#include <string>
#include <vector>

// Reads the font named by the entry's "source" parameter; checks it is TrueType.
std::vector<unsigned char> loadFont(const AssetJob& job, std::string& error);
