// Image jobs: draws an image or frame entry with its registered drawer, or with a plain friendly
// stand-in when the drawer does not exist yet, and encodes it as PNG (no time stamps, so the bytes
// are the same on every run).
#pragma once

#include "catalogue.h"

#include <cairo.h>

#include <string>
#include <vector>

struct DrawnImage {
    cairo_surface_t* surface = nullptr; // owned; release with cairo_surface_destroy
    bool fallback = false;              // drawn by the stand-in because the drawer is missing
    std::string family;                 // drawer file base name, "fallback" for stand-ins
};

// Returns a null surface and a message in error on a bad size.
DrawnImage drawImage(const AssetJob& job, std::string& error);

std::vector<unsigned char> encodePng(cairo_surface_t* surface, std::string& error);
