#include "tune_score.h"

#include "synth.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace tune {

namespace {

struct Chord {
    int root, third;
};
constexpr Chord C{48, 4}, Dm{50, 3}, Em{52, 3}, F{41, 4}, G{43, 4}, Am{45, 3};

// The opening theme: eight bars over C G Am F C F G C, as the tune always began.
const Note kTheme[8][7] = {
    {{0, .5, 76}, {.5, .5, 79}, {1, 1, 84}, {2, .5, 79}, {2.5, .5, 76}, {3, 1, 79}},
    {{0, .5, 74}, {.5, .5, 79}, {1, 1, 83}, {2, .5, 81}, {2.5, .5, 79}, {3, 1, 74}},
    {{0, .5, 72}, {.5, .5, 76}, {1, 1, 81}, {2, .5, 79}, {2.5, .5, 76}, {3, 1, 72}},
    {{0, .5, 77}, {.5, .5, 81}, {1, .5, 84}, {1.5, .5, 81}, {2, 2, 79}},
    {{0, .5, 76}, {.5, .5, 76}, {1, .5, 79}, {1.5, .5, 79}, {2, 1, 84}, {3, .5, 83}, {3.5, .5, 81}},
    {{0, .5, 81}, {.5, .5, 81}, {1, .5, 77}, {1.5, .5, 81}, {2, 1, 84}, {3, 1, 81}},
    {{0, .5, 79}, {.5, .5, 77}, {1, .5, 76}, {1.5, .5, 74}, {2, 1, 71}, {3, 1, 74}},
    {{0, 1, 72}, {1, .5, 76}, {1.5, .5, 79}, {2, 2, 72}},
};

// Rhythms a bar of melody may take (note lengths in beats, four beats in all).
const std::vector<std::vector<double>> kRhythms = {
    {1, 1, 1, 1},        {.5, .5, 1, 2},    {1, .5, .5, 2},         {.5, .5, .5, .5, 1, 1},
    {1.5, .5, 1, 1},     {2, 1, 1},         {.5, .5, 1, .5, .5, 1}, {1, 1, 2},
    {.5, .5, .5, .5, 2}, {1, .5, .5, 1, 1}, {.5, 1, .5, 1, 1},      {1.5, .5, 2},
};

const int kScale[] = {0, 2, 4, 5, 7, 9, 11}; // C major

bool inChord(int midi, const Chord& c) {
    int pc = ((midi - c.root) % 12 + 12) % 12;
    return pc == 0 || pc == c.third || pc == 7;
}

// The scale notes between lo and hi.
std::vector<int> scaleNotes(int lo, int hi) {
    std::vector<int> out;
    for (int m = lo; m <= hi; ++m)
        if (std::find(std::begin(kScale), std::end(kScale), m % 12) != std::end(kScale)) out.push_back(m);
    return out;
}

// One bar of melody over a chord: a rhythm, a start on a chord tone near the last note, small steps
// along the scale, and the bar's last note on a chord tone.
std::vector<Note> melodyBar(const Chord& chord, int& last, int lo, int hi, synth::Rng& rng) {
    const auto notes = scaleNotes(lo, hi);
    const auto& rhythm = kRhythms[rng.next() % kRhythms.size()];
    auto nearestChordTone = [&](int from) {
        int best = notes.front();
        for (int m : notes)
            if (inChord(m, chord) &&
                std::abs(m - from) + (rng.uniform() < 0.3 ? 2 : 0) < std::abs(best - from))
                best = m;
        return best;
    };
    std::vector<Note> bar;
    double beat = 0;
    int at = int(std::find(notes.begin(), notes.end(), nearestChordTone(last)) - notes.begin());
    for (size_t i = 0; i < rhythm.size(); ++i) {
        if (i > 0) {
            static const int steps[] = {-2, -1, -1, 1, 1, 2, 3, -3};
            at = std::clamp(at + steps[rng.next() % 8], 0, int(notes.size()) - 1);
        }
        int midi = notes[size_t(at)];
        if (i + 1 == rhythm.size() || rhythm[i] >= 2) midi = nearestChordTone(midi);
        bar.push_back({beat, rhythm[i], midi});
        beat += rhythm[i];
        last = midi;
    }
    return bar;
}

} // namespace

std::string melodyKey(const Bar& bar) {
    std::string key;
    char one[32];
    for (const auto& n : bar.melody) {
        std::snprintf(one, sizeof one, "%g:%g:%d ", n.beat, n.beats, n.midi);
        key += one;
    }
    return key;
}

Score compose(uint64_t seed, double bpm) {
    synth::Rng rng(seed);
    Score score;
    score.bpm = bpm;
    // Sections: the theme and its answer, a flute tune over a walking bass, a quiet bell interlude
    // in the relative minor, a busier mallet part in thirds, and the theme again to lead back round.
    struct Plan {
        Section section;
        std::vector<Chord> chords; // a bar each
        bool theme;                // the opening theme's bars instead of new ones
        int lo, hi;                // the melody's range
    };
    const std::vector<Plan> plans = {
        {{"theme", Lead::Mallet, 1, false, false}, {C, G, Am, F, C, F, G, C}, true, 71, 84},
        {{"answer", Lead::Mallet, 1, false, false}, {F, G, Em, Am, Dm, G, C, C}, false, 69, 84},
        {{"flute", Lead::Flute, 0.8, true, false},
         {C, Am, F, G, C, Am, Dm, G, C, Am, F, G, Em, Am, Dm, G},
         false,
         67,
         81},
        {{"bells", Lead::Bells, 0.7, false, true},
         {Am, F, C, G, Am, F, G, G, Am, Dm, Em, Am, F, G, C, G},
         false,
         72,
         86},
        {{"thirds", Lead::MalletAndThirds, 1, true, false},
         {C, Em, F, G, C, Am, Dm, G, F, G, Em, Am, F, Dm, G, G},
         false,
         69,
         83},
        {{"theme again", Lead::Mallet, 1, false, false}, {C, G, Am, F, C, F, G, C}, true, 71, 84},
    };
    std::map<std::string, int> uses;
    int last = 76;
    for (const auto& plan : plans) {
        int section = int(score.sections.size());
        score.sections.push_back(plan.section);
        for (size_t i = 0; i < plan.chords.size(); ++i) {
            Bar bar{section, plan.chords[i].root, plan.chords[i].third, {}};
            if (plan.theme) {
                for (const Note& n : kTheme[i % 8])
                    if (n.beats > 0) bar.melody.push_back(n);
                last = bar.melody.back().midi;
            } else {
                // A bar already heard four times is made again (the seed's next numbers pick another).
                int before = last;
                for (int attempt = 0; attempt < 50; ++attempt) {
                    last = before;
                    bar.melody = melodyBar(plan.chords[i], last, plan.lo, plan.hi, rng);
                    if (uses[melodyKey(bar)] < 4) break;
                }
            }
            ++uses[melodyKey(bar)];
            score.bars.push_back(bar);
        }
    }
    return score;
}

} // namespace tune
