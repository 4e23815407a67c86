// The speech recogniser (pocketsphinx, trained on adults' speech) as a rough proxy for how clearly a
// voice line says its words: what it hears, and the word errors against the words meant. Words the
// recogniser's dictionary pronounces alike count as the same word ("see" and "sea"), numbers as their
// words, and a letter line compares what was heard with the letter ("aitch" and "h").
#pragma once

#include "synth.h"

#include <string>

// The recogniser's dictionary and program, from the packages pocketsphinx and pocketsphinx-en-us.
extern const char* const kRecogniserDictionary;

// What the recogniser hears in the samples (at rate), in lower case; empty with error when it cannot run.
std::string recognise(const synth::Samples& s, int rate, std::string& error);

struct WordErrors {
    int errors = 0; // substitutions, insertions and deletions
    int words = 0;  // of the words meant
};

// letter: the line says the name of this letter (0 for an ordinary line, whose words are `meant`).
WordErrors wordErrors(const std::string& meant, const std::string& heard, char letter, std::string& error);
