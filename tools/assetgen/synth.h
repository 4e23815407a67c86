// Sample-level building blocks for the synthesised sounds: mono float buffers at 44.1 kHz, oscillators
// with time-varying pitch, envelopes, biquad filters, mixing and loudness normalisation.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
using Samples = std::vector<float>;
using Curve = std::function<double(double t)>; // value at time t seconds

// Deterministic generator (splitmix64): the same seed gives the same sound on every machine.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform(); // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double bipolar() { return range(-1.0, 1.0); }

  private:
    uint64_t state_;
};

uint64_t hashName(const char* text);

int frames(double seconds);
double duration(const Samples& s);

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// An oscillator whose frequency follows freq(t); noise ignores the frequency.
Samples osc(Wave wave, double seconds, const Curve& freq, Rng& rng);
Samples osc(Wave wave, double seconds, double freq, Rng& rng);

// Multiplies every sample by gain(t).
void shape(Samples& s, const Curve& gain);
// Linear fade-in and fade-out, the usual guard against clicks at the edges.
void fade(Samples& s, double in, double out);
// attack then exponential decay with time constant tau.
Curve percussive(double attack, double tau);
// A played note of the given length: a raised-cosine attack, exponential decay with time constant tau,
// and a raised-cosine release over its last `release` seconds, so it starts and ends at zero.
Curve noteEnvelope(double attack, double tau, double release, double seconds);
// 0..1 ramp from a to b seconds; before a 0, after b 1.
double ramp(double t, double a, double b);
// Exponential glide from f0 to f1 over seconds.
Curve glide(double f0, double f1, double seconds);

enum class FilterType { LowPass, HighPass, BandPass };
// Filters in place; the cutoff may move (recomputed every 16 samples), q is the resonance.
void filter(Samples& s, FilterType type, const Curve& cutoff, double q = 0.707);
void filter(Samples& s, FilterType type, double cutoff, double q = 0.707);

// Adds src into dst starting at atSeconds, growing dst if needed.
void mix(Samples& dst, const Samples& src, double atSeconds, double gain = 1.0);
// Adds src so that whatever runs past the end wraps to the start: the result loops seamlessly.
void mixLooped(Samples& dst, const Samples& src, double atSeconds, double gain = 1.0);
void gain(Samples& s, double g);
Samples silence(double seconds);
void append(Samples& dst, const Samples& src);

double peak(const Samples& s);
// RMS over the loud part only (50 ms windows above -40 dB of the peak), so pauses do not count.
double activeRms(const Samples& s);
// RMS of speech over its voiced part: the 50 ms windows whose own RMS is above -40 dB of the peak, so
// the quiet edges of a short word do not count as if they were part of it.
double voicedRms(const Samples& s);
// Scales to a common loudness without letting the peak pass the ceiling.
void normalise(Samples& s, double targetRms = 0.16, double ceiling = 0.89);
// Scales to the loudness (voicedRms), then a look-ahead limiter (a few ms of smooth gain, no clipping) holds
// the peaks under the ceiling: for peaky material such as speech, whose peaks would otherwise set its level.
void normaliseLimited(Samples& s, double targetRms, double ceiling);
// Removes leading and trailing near-silence (quieter than belowPeakDb under the peak), keeping a margin
// on each side: long enough that an edge fade over it touches only the quiet after the last sound.
void trimSilence(Samples& s, double belowPeakDb = 60, double margin = 0.03);

// Resampling by linear interpolation with a low-pass against aliasing; enough for speech.
Samples resample(const Samples& s, int fromRate, int toRate);

} // namespace synth
