// The background tune's score, composed by rules from a seed: sections with their own chord
// progression, lead instrument and accompaniment; each melody bar made of a rhythm pattern and steps
// along the scale that land on the bar's chord, with no bar of melody used more than four times in
// the whole piece. The same seed gives the same piece on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tune {

enum class Lead { Mallet, Flute, Bells, MalletAndThirds };

struct Section {
    const char* name = "";
    Lead lead = Lead::Mallet;
    double shaker = 1;        // the shaker's level (1: as loud as in the theme)
    bool walkingBass = false; // eighth-note bass instead of root and fifth
    bool sustainedPad = false;
};

struct Note {
    double beat;  // from the start of the bar
    double beats; // length
    int midi;
};

struct Bar {
    int section = 0; // index into Score::sections
    int root = 48;   // chord root (MIDI) and its third in semitones (4 major, 3 minor)
    int third = 4;
    std::vector<Note> melody;
};

struct Score {
    double bpm = 132;
    std::vector<Section> sections;
    std::vector<Bar> bars; // 4 beats each; the piece loops from the last bar to the first
    double seconds() const { return bars.size() * 4 * 60.0 / bpm; }
};

Score compose(uint64_t seed, double bpm);

// The melody of a bar as text ("0:1:76 1:1:79 ..."), to tell bars apart.
std::string melodyKey(const Bar& bar);

} // namespace tune
