// The desktop icon: one image of the catalogue drawn afresh by its drawer at every size a desktop asks
// for, centred on a square, plus an SVG of the same drawing for the scalable size.
#pragma once

#include "catalogue.h"

#include <string>

// Writes DIR/hicolor/NxN/apps/NAME.png for N in 48, 64, 128, 256 and DIR/hicolor/scalable/apps/NAME.svg
// from the catalogue image `image`. Returns the process exit code.
int writeIcons(Catalogue& catalogue, const std::string& image, const std::string& dir,
               const std::string& name);
