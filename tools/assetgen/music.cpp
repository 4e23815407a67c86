// Looping music: the background tune and the incoming ringtone. Both are rendered circularly (notes
// that ring past the end wrap to the start), so the file is exactly one period and loops without a seam.
#include "sound_recipes.h"
#include "tune_score.h"

#include <algorithm>
#include <cmath>

using namespace synth;

namespace {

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

// A soft square-wave chord; short and plucked by default, held with a slow attack and long tau.
Samples padChord(int root, int third, double seconds, Rng& rng, double attack = 0.01, double tau = 0.12) {
    Samples s;
    for (int n : {root + 12, root + 12 + third, root + 19}) {
        Samples v = osc(Wave::Square, seconds, noteHz(n), rng);
        filter(v, FilterType::LowPass, 1400);
        shape(v, noteEnvelope(attack, tau, std::min(0.3, seconds / 4), seconds));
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

// A breathy flute: a sine with a little second harmonic, a soft attack and a vibrato that comes in late.
Samples flute(double hz, double seconds, Rng& rng) {
    Samples s = osc(
        Wave::Sine, seconds,
        [=](double t) { return hz * (1 + 0.006 * ramp(t, 0.12, 0.3) * std::sin(6.283185307 * 5.2 * t)); },
        rng);
    mix(s, osc(Wave::Sine, seconds, hz * 2, rng), 0, 0.18);
    Samples air = osc(Wave::Noise, seconds, 0, rng);
    filter(air, FilterType::BandPass, hz * 2, 2.0);
    mix(s, air, 0, 0.04);
    shape(s, noteEnvelope(0.035, 2.5, 0.06, seconds));
    return s;
}

// A small bell: the mallet with a longer ring and an inharmonic partial on top.
Samples bellNote(double hz, double seconds, Rng& rng) {
    Samples s = mallet(hz, seconds, 0.6, rng);
    Samples over = osc(Wave::Sine, seconds, hz * 2.76, rng);
    shape(over, noteEnvelope(0.003, 0.15, 0.01, seconds));
    mix(s, over, 0, 0.15);
    return s;
}

// The diatonic note two scale steps below (a third under the melody), for the part in thirds.
int thirdBelow(int midi) {
    static const int scale[] = {0, 2, 4, 5, 7, 9, 11};
    int steps = 0;
    for (int m = midi - 1; m > midi - 6; --m)
        if (std::find(std::begin(scale), std::end(scale), m % 12) != std::end(scale) && ++steps == 2)
            return m;
    return midi - 3;
}

// The background tune: a composed score (tune_score.h) played by a few soft instruments, rendered
// circularly so the file is exactly one period of the piece.
Samples backgroundTune(const Params& p, const AssetJob&, Rng& rng) {
    tune::Score score = tune::compose(static_cast<uint64_t>(p.number("seed", 1)), p.number("bpm", 112));
    const double beat = 60.0 / score.bpm, bar = 4 * beat;
    Samples s = silence(score.seconds());
    // A few shaker strokes, made once and played in turn: over two minutes, fresh noise for every
    // stroke would now and then make one stand out from the rest.
    std::vector<Samples> strokes;
    for (int i = 0; i < 6; ++i)
        strokes.push_back(shaker(rng));
    for (size_t b = 0; b < score.bars.size(); ++b) {
        const tune::Bar& notes = score.bars[b];
        const tune::Section& section = score.sections[static_cast<size_t>(notes.section)];
        double start = static_cast<double>(b) * bar;
        for (const tune::Note& n : notes.melody) {
            double at = start + n.beat * beat, hz = noteHz(n.midi);
            switch (section.lead) {
            case tune::Lead::Mallet:
                mixLooped(s, mallet(hz, 1.2, 0.35, rng), at, 0.5);
                break;
            case tune::Lead::Flute:
                mixLooped(s, flute(hz, n.beats * beat * 0.95, rng), at, 0.42);
                break;
            case tune::Lead::Bells:
                mixLooped(s, bellNote(hz, 1.6, rng), at, 0.36);
                break;
            case tune::Lead::MalletAndThirds:
                mixLooped(s, mallet(hz, 1.2, 0.35, rng), at, 0.45);
                mixLooped(s, mallet(noteHz(thirdBelow(n.midi)), 1.2, 0.3, rng), at, 0.3);
                break;
            }
        }
        int root = notes.root, third = notes.third;
        if (section.walkingBass) {
            const int walk[] = {0, third, 7, 9};
            for (int k = 0; k < 4; ++k)
                mixLooped(s, pluckBass(noteHz(root - 12 + walk[k]), beat * 0.9, rng), start + k * beat, 0.45);
        } else {
            mixLooped(s, pluckBass(noteHz(root - 12), beat * 1.5, rng), start, 0.55);
            mixLooped(s, pluckBass(noteHz(root - 5), beat * 1.5, rng), start + 2 * beat, 0.45);
        }
        if (section.sustainedPad) {
            mixLooped(s, padChord(root, third, bar, rng, 0.25, 3.0), start, 0.22);
        } else {
            for (int off = 0; off < 4; ++off)
                mixLooped(s, padChord(root, third, beat * 0.6, rng), start + (off + 0.5) * beat, 0.18);
        }
        for (int k = 0; k < 8; ++k)
            mixLooped(s, strokes[(b * 8 + size_t(k)) % strokes.size()], start + k * beat / 2,
                      (k % 2 ? 0.05 : 0.06) * section.shaker);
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
