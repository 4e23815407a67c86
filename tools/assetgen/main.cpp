// assetgen: makes every asset of the game from the catalogue (assets/*.cat) into one folder.
//   assetgen [--catalogue DIR] [--checklist FILE] [--out DIR] [--only NAME]... [--threads N]
//   assetgen --contact-sheets DIR [--catalogue DIR]
//   assetgen --screen-sheet OUT.png --shots DIR   every screenshot in DIR on one captioned sheet
//   assetgen --icons DIR [--catalogue DIR]   the desktop icons: the title screen's phone at every size
//   assetgen --web-icons DIR [--catalogue DIR]   the web page's icons (192, 512 and a maskable 512)
//   assetgen --sound-sheet PAGE.html [--assets DIR] [--catalogue DIR]   every sound with its figures and
//            a player (DIR: the made sounds, by default the --out folder)
#include "contact_sheet.h"
#include "generator.h"
#include "icons.h"
#include "sound_sheet.h"
#include "thread_pool.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef ASSETGEN_DEFAULT_CATALOGUE
// Used when the build doesn't define a catalogue path; being relative, it is resolved against the
// working directory.
#define ASSETGEN_DEFAULT_CATALOGUE "assets"
#endif

namespace {
int usage() {
    std::fprintf(stderr, "usage: assetgen [--catalogue DIR] [--checklist FILE] [--out DIR] [--only NAME]... "
                         "[--threads N]\n       assetgen --contact-sheets DIR [--catalogue DIR]\n"
                         "       assetgen --screen-sheet OUT.png --shots DIR\n"
                         "       assetgen --icons DIR [--catalogue DIR]\n"
                         "       assetgen --web-icons DIR [--catalogue DIR]\n"
                         "       assetgen --sound-sheet PAGE.html [--assets DIR] [--catalogue DIR]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    GeneratorOptions options;
    options.catalogueDir = ASSETGEN_DEFAULT_CATALOGUE;
    options.outDir = "assets-out";
    std::string sheets, icons, webIcons, soundSheet, madeSounds, screenSheet, shots;
    bool checklistGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") return usage(), 0;
        if (arg != "--catalogue" && arg != "--checklist" && arg != "--out" && arg != "--only" &&
            arg != "--threads" && arg != "--contact-sheets" && arg != "--icons" && arg != "--web-icons" &&
            arg != "--sound-sheet" && arg != "--assets" && arg != "--screen-sheet" && arg != "--shots") {
            std::fprintf(stderr, "assetgen: unknown option %s\n", arg.c_str());
            return usage();
        }
        if (!(v = value())) {
            std::fprintf(stderr, "assetgen: %s needs a value\n", arg.c_str());
            return usage();
        }
        if (arg == "--catalogue")
            options.catalogueDir = v;
        else if (arg == "--checklist")
            options.checklist = v, checklistGiven = true;
        else if (arg == "--out")
            options.outDir = v;
        else if (arg == "--only")
            options.only.push_back(v);
        else if (arg == "--threads")
            options.threads = std::atoi(v);
        else if (arg == "--icons")
            icons = v;
        else if (arg == "--web-icons")
            webIcons = v;
        else if (arg == "--sound-sheet")
            soundSheet = v;
        else if (arg == "--assets")
            madeSounds = v;
        else if (arg == "--screen-sheet")
            screenSheet = v;
        else if (arg == "--shots")
            shots = v;
        else
            sheets = v;
    }
    if (!screenSheet.empty() || !shots.empty()) {
        if (screenSheet.empty() || shots.empty()) {
            std::fprintf(stderr, "assetgen: --screen-sheet and --shots go together\n");
            return usage();
        }
        return writeScreenSheet(shots, screenSheet);
    }
    if (!checklistGiven) options.checklist = options.catalogueDir + "/checklist.txt";
    if (!icons.empty()) {
        Catalogue catalogue = Catalogue::loadDir(options.catalogueDir);
        return writeIcons(catalogue, "MS_M_Mobile.png", icons, "toyphone");
    }
    if (!webIcons.empty()) {
        Catalogue catalogue = Catalogue::loadDir(options.catalogueDir);
        return writeWebIcons(catalogue, "MS_M_Mobile.png", webIcons);
    }
    // The sheets look at what the catalogue plans; its problems are said but do not stop them.
    Catalogue catalogue;
    auto planned = [&] {
        catalogue = Catalogue::loadDir(options.catalogueDir);
        std::vector<std::string> errors;
        auto jobs = plannedJobs(catalogue, "", errors);
        for (const auto& e : errors)
            std::fprintf(stderr, "assetgen: %s\n", e.c_str());
        return jobs;
    };
    int threads = options.threads > 0 ? options.threads : defaultThreads();
    if (!soundSheet.empty())
        return writeSoundSheet(planned(), madeSounds.empty() ? options.outDir : madeSounds, soundSheet,
                               threads);
    if (!sheets.empty()) return writeContactSheets(planned(), sheets, threads);
    return runGenerator(options);
}
