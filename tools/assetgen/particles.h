// Particle description files: XML property lists with the emitter fields the engine reads. A named
// preset gives a complete emitter; catalogue parameters override single fields by their key name.
#pragma once

#include "catalogue.h"

#include <string>

// The plist text, or an empty string and a message in error (unknown preset or key).
std::string renderParticles(const AssetJob& job, std::string& error);

bool particlePresetExists(const std::string& name);
