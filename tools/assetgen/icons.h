// The desktop icon: one drawer of the catalogue drawn afresh at every size a desktop asks for, centred
// on a square, plus an SVG of the same drawing for the scalable size.
#pragma once

#include <string>

// Writes DIR/hicolor/NxN/apps/NAME.png for N in 48, 64, 128, 256 and DIR/hicolor/scalable/apps/NAME.svg
// from the drawer `drawer` on its catalogue canvas of width x height. Returns the process exit code.
int writeIcons(const std::string& dir, const std::string& name, const std::string& drawer, int width,
               int height);
