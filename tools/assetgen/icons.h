// The desktop icon: one image of the catalogue drawn afresh by its drawer at every size a desktop asks
// for, centred on a square, plus an SVG of the same drawing for the scalable size.
#pragma once

#include "catalogue.h"

#include <string>

// Writes DIR/hicolor/NxN/apps/NAME.png for N in 48, 64, 128, 256 and DIR/hicolor/scalable/apps/NAME.svg
// from the catalogue image `image`. Returns the process exit code.
int writeIcons(Catalogue& catalogue, const std::string& image, const std::string& dir,
               const std::string& name);

// Writes the web page's icons into DIR: icon-192.png, icon-512.png and icon-maskable-512.png (the
// drawing inside the middle 80 % on a filled square). Returns the process exit code.
int writeWebIcons(Catalogue& catalogue, const std::string& image, const std::string& dir);
