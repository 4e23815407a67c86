// The contract between the asset generator and the drawers in art/*.cpp: a drawer is a plain function
// registered by name at static-initialisation time; the catalogue names the drawer for each image.
#pragma once

#include <cairo.h>

#include <string>

struct ImageRequest {
    std::string file;   // output file name, e.g. "New_Level_3.png"
    std::string drawer; // drawer name from the catalogue
    int index = 0;      // number of a numbered family (1..N), or 0 for a single file
    char letter = 0;    // letter of a %c family, else 0
    int width = 0;
    int height = 0;
};

// Draws onto a cleared (fully transparent) ARGB32 surface of req.width x req.height.
using DrawFn = void (*)(cairo_t* cr, const ImageRequest& req);

// source: the file that defines the drawer; its base name groups the images on the contact sheets.
void registerDrawer(const char* name, DrawFn fn, const char* source = "");

struct DrawerInfo {
    DrawFn fn = nullptr;
    std::string family; // base name of the defining file, e.g. "shell" for art/shell.cpp
};
// Returns a null fn when no drawer of that name was registered.
DrawerInfo findDrawer(const std::string& name);

struct DrawerRegistration {
    DrawerRegistration(const char* name, DrawFn fn, const char* source = "") {
        registerDrawer(name, fn, source);
    }
};

#define ASSET_DRAWER(name)                                                                                   \
    static void name(cairo_t*, const ImageRequest&);                                                         \
    static DrawerRegistration name##_reg(#name, name, __FILE__);                                             \
    static void name([[maybe_unused]] cairo_t* cr, [[maybe_unused]] const ImageRequest& req)
