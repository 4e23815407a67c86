// The contact sheet for ears: an HTML page listing every sound the build made with its figures
// (length, loudness, peak, buzz steps a second, what the recogniser hears in a voice line) and a
// player for each, so a reviewer can listen to exactly what a change changed.
#pragma once

#include "catalogue.h"

#include <string>
#include <vector>

// Writes pagePath for the sounds of jobs found in assetDir. Returns the process exit code.
int writeSoundSheet(const std::vector<AssetJob>& jobs, const std::string& assetDir,
                    const std::string& pagePath, int threads);
