// The generator run: loads the catalogue, checks it against the check list, then makes every file
// (tones and images in parallel, speech on one worker of its own) and reports what it did.
#pragma once

#include "catalogue.h"
#include "sounds.h"

#include <string>
#include <vector>

struct GeneratorOptions {
    std::string catalogueDir;
    std::string checklist; // empty: no check
    std::string outDir;
    std::vector<std::string> only; // generate just these files (no check-list check)
    int threads = 0;               // 0: one per hardware thread
};

// The list of sounds a whole run writes beside them: a line per sound file, "file<TAB>kind", voice
// lines followed by the speech program's own peak and full-scale samples ('#' starts a comment).
inline const char* kSoundList = "sounds.tsv";

// The bytes of one output file, or empty with a message. fallback is set for stand-in images; raw, if
// given, gets a voice line's speech figures.
std::vector<unsigned char> produceAsset(const AssetJob& job, std::string& error, bool& fallback,
                                        RawSpeech* raw = nullptr);

// Loads and checks the catalogue: parse errors, duplicate names, unknown recipes, missing check-list
// names. Returns the jobs; problems go to errors.
std::vector<AssetJob> plannedJobs(Catalogue& catalogue, const std::string& checklist,
                                  std::vector<std::string>& errors);

// Returns the process exit code.
int runGenerator(const GeneratorOptions& options);
