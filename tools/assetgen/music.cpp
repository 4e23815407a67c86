// Looping music: the background tune and the incoming ringtone. Both are rendered circularly (notes
// that ring past the end wrap to the start), so the file is exactly one period and loops without a seam.
#include "sound_recipes.h"

#include <cmath>

using namespace synth;

namespace {

struct Note {
    double midi; // 0 = rest
    double beats;
};

// Eight bars of melody in C major over C G Am F C F G C.
const Note kMelody[] = {
    {76, .5}, {79, .5}, {84, 1},  {79, .5}, {76, .5}, {79, 1},            //
    {74, .5}, {79, .5}, {83, 1},  {81, .5}, {79, .5}, {74, 1},            //
    {72, .5}, {76, .5}, {81, 1},  {79, .5}, {76, .5}, {72, 1},            //
    {77, .5}, {81, .5}, {84, .5}, {81, .5}, {79, 2},                      //
    {76, .5}, {76, .5}, {79, .5}, {79, .5}, {84, 1},  {83, .5}, {81, .5}, //
    {81, .5}, {81, .5}, {77, .5}, {81, .5}, {84, 1},  {81, 1},            //
    {79, .5}, {77, .5}, {76, .5}, {74, .5}, {71, 1},  {74, 1},            //
    {72, 1},  {76, .5}, {79, .5}, {72, 2},                                //
};
// Chord roots and qualities per bar (third and fifth in semitones above the root).
const int kChordRoot[] = {48, 43, 45, 41, 48, 41, 43, 48};
const int kChordThird[] = {4, 4, 3, 4, 4, 4, 4, 4};

// Every note starts and ends at zero through noteEnvelope: a few milliseconds of attack and release,
// so no note adds a step (a broadband click) where it begins or where its buffer ends.

// A soft mallet: sine fundamental plus a quickly fading octave, like a toy xylophone.
Samples mallet(double hz, double seconds, double tau, Rng& rng) {
    Samples s = osc(Wave::Sine, seconds, hz, rng);
    shape(s, noteEnvelope(0.004, tau, 0.01, seconds));
    // The bright overtone two octaves up; for the ringtone's top notes one octave, so no partial
    // lands above 8 kHz where each note start would stand out as a tick.
    Samples over = osc(Wave::Sine, seconds, hz * 4.0 < 7000 ? hz * 4.0 : hz * 2.0, rng);
    shape(over, noteEnvelope(0.004, tau * 0.15, 0.01, seconds));
    mix(s, over, 0, 0.25);
    return s;
}

Samples pluckBass(double hz, double seconds, Rng& rng) {
    Samples s = osc(Wave::Triangle, seconds, hz, rng);
    shape(s, noteEnvelope(0.006, 0.25, 0.03, seconds));
    return s;
}

Samples padChord(int root, int third, double seconds, Rng& rng) {
    Samples s;
    for (int n : {root + 12, root + 12 + third, root + 19}) {
        Samples v = osc(Wave::Square, seconds, noteHz(n), rng);
        filter(v, FilterType::LowPass, 1400);
        shape(v, noteEnvelope(0.01, 0.12, 0.02, seconds));
        mix(s, v, 0, 0.25);
    }
    return s;
}

// A soft shaker on the off-beats: noise with a rounded swell instead of a hard tick.
Samples shaker(Rng& rng) {
    const double seconds = 0.2;
    Samples s = osc(Wave::Noise, seconds, 0, rng);
    filter(s, FilterType::BandPass, 6000, 0.8);
    shape(s, noteEnvelope(0.03, 0.08, 0.05, seconds));
    return s;
}

Samples backgroundTune(const Params& p, const AssetJob&, Rng& rng) {
    double bpm = p.number("bpm", 112), beat = 60.0 / bpm;
    int repeats = static_cast<int>(p.number("repeats", 2));
    int bars = 8 * repeats;
    Samples s = silence(bars * 4 * beat);
    for (int r = 0; r < repeats; ++r) {
        double t = r * 32 * beat;
        for (const Note& n : kMelody) {
            // The second time round the tune plays an octave lower and softer, for variety.
            if (n.midi > 0) mixLooped(s, mallet(noteHz(n.midi - 12 * r), 1.2, 0.35, rng), t, r ? 0.4 : 0.5);
            t += n.beats * beat;
        }
    }
    for (int bar = 0; bar < bars; ++bar) {
        double start = bar * 4 * beat;
        int root = kChordRoot[bar % 8], third = kChordThird[bar % 8];
        mixLooped(s, pluckBass(noteHz(root - 12), beat * 1.5, rng), start, 0.55);
        mixLooped(s, pluckBass(noteHz(root - 5), beat * 1.5, rng), start + 2 * beat, 0.45);
        for (int off = 0; off < 4; ++off)
            mixLooped(s, padChord(root, third, beat * 0.6, rng), start + (off + 0.5) * beat, 0.18);
        for (int k = 0; k < 8; ++k)
            mixLooped(s, shaker(rng), start + k * beat / 2, k % 2 ? 0.05 : 0.06);
    }
    return s;
}

// A cheerful ringtone: a little up-and-down motif, twice, then a breath before it repeats.
Samples ringtone(const Params& p, const AssetJob&, Rng& rng) {
    double period = p.number("period", 2.0), step = p.number("step", 0.11);
    static const int motif[] = {88, 91, 96, 91, 88, 91};
    Samples s = silence(period);
    for (int rep = 0; rep < 2; ++rep)
        for (int i = 0; i < 6; ++i)
            mixLooped(s, mallet(noteHz(motif[i]), 0.5, 0.12, rng), rep * 0.8 + i * step, 0.6);
    return s;
}

} // namespace

void addMusicRecipes(RecipeTable& t) {
    t["tune"] = backgroundTune;
    t["ringtone"] = ringtone;
}
