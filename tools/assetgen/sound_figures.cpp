/*
 * Turns finished samples into the figures of the sound sheet; measureSound gathers them, and
 * stepsPerSecond finds sharp jumps by comparing each with the jumps around it through running
 * sums.
 */
#include "sound_figures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The logarithm of zero is minus infinity, so silence reads -120, the same as the defaults in
// SoundFigures.
double db(double v) {
    return v > 1e-6 ? 20 * std::log10(v) : -120;
}
} // namespace

double stepsPerSecond(const synth::Samples& s, int rate) {
    const size_t n = s.size();
    if (n < 2 || rate <= 0) return 0;
    const double top = synth::peak(s), floor = top * 0.01, audible = 0.002;
    size_t first = n, last = 0;
    for (size_t i = 0; i < n; ++i)
        if (std::fabs(s[i]) > floor) first = std::min(first, i), last = i;
    if (first >= last) return 0;
    // Running sums of the squared jumps give each 10 ms window's RMS in constant time.
    std::vector<double> sum(n + 1, 0);
    // sum[k] holds the squared jumps into samples 1 to k-1, so sum[hi] - sum[lo] covers samples lo
    // to hi-1.
    for (size_t i = 1; i < n; ++i) {
        double d = double(s[i]) - s[i - 1];
        sum[i + 1] = sum[i] + d * d;
    }
    sum[1] = 0;
    const size_t half = static_cast<size_t>(rate / 200);
    int steps = 0;
    bool inStep = false;
    for (size_t i = std::max<size_t>(1, first); i <= last; ++i) {
        size_t lo = i > half ? i - half : 1, hi = std::min(n, i + half + 1);
        double local = std::sqrt((sum[hi] - sum[lo]) / double(hi - lo));
        double jump = std::fabs(double(s[i]) - s[i - 1]);
        // At 44100 Hz a full window holds 441 jumps. One lone jump is 21 times their RMS and
        // counts; seven equal ones are each only 7.9 times it and do not.
        bool step = jump > audible && jump > 8 * local;
        steps += step && !inStep;
        inStep = step;
    }
    return steps / (double(last - first) / rate);
}

SoundFigures measureSound(const synth::Samples& s, int rate) {
    SoundFigures f;
    if (s.empty() || rate <= 0) return f;
    f.seconds = double(s.size()) / rate;
    f.rmsDb = db(synth::voicedRms(s));
    f.peakDb = db(synth::peak(s));
    f.stepsPerSecond = stepsPerSecond(s, rate);
    return f;
}
