// Contact sheets: every image of one drawer file (one screen family) as labelled thumbnails on a
// single PNG, so a person can check the art at a glance.
#pragma once

#include "catalogue.h"

#include <string>
#include <vector>

// Writes <dir>/<family>.png for each family; returns the process exit code.
int writeContactSheets(const std::vector<AssetJob>& jobs, const std::string& dir, int threads);
