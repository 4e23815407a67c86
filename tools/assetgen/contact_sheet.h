// Contact sheets: every image of one drawer file (one screen family) as labelled thumbnails on a
// single PNG, so a person can check the art at a glance.
#pragma once

#include "catalogue.h"

#include <string>
#include <vector>

// Writes <dir>/<family>.png for each family; returns the process exit code.
int writeContactSheets(const std::vector<AssetJob>& jobs, const std::string& dir, int threads);
// Writes one sheet of every screenshot (*.png, in name order) in shotsDir to `out`, each captioned with
// its name; returns the process exit code.
int writeScreenSheet(const std::string& shotsDir, const std::string& out);
