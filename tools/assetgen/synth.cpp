/*
 * Makes and reshapes mono float buffers. Oscillators and silence create samples, then envelopes,
 * filters, mixing and level control work on them, mostly in place. Times in seconds become sample
 * counts through frames, and curves are read at i / kRate, so buffers are taken to run at kRate.
 * Nothing is kept between calls except the state of the Rng the caller passes in. Levels are best
 * set last, since a later filter or mix changes the peak and RMS they were set from.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Band-limited step correction, so saw and square edges do not alias into hiss.
double polyBlep(double t, double dt) {
    // Just after the wrap the correction runs from -1 at t = 0 to 0 at t = dt. With dt = 0 neither
    // branch is taken, so nothing is divided by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap it rises from 0 to 1. Subtracted from a saw, it brings both sides of
    // the jump to 0.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A second-order filter with its last two inputs and outputs. set changes only the coefficients
// and leaves that history alone, so a moving cutoff does not restart the filter.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void set(FilterType type, double fc, double q) {
        // At 0 Hz or at half the rate the sine below would vanish and alpha with it, so the cutoff
        // is held between 10 and 19845 Hz.
        fc = std::clamp(fc, 10.0, kRate * 0.45);
        double w = 2 * kPi * fc / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        switch (type) {
        case FilterType::LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            break;
        case FilterType::HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            break;
        case FilterType::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            break;
        }
        a1 = -2 * cw;
        a2 = 1 - alpha;
        b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
    }
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must move first: x2 takes x1 before x1 takes the new input, and
        // likewise for y.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};
} // namespace

// Only the added constant moves the state; the mixing below shapes the output alone. Changing any
// step changes every sound drawn from a seed.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // The top 53 bits fit a double exactly, and dividing by 2^53 keeps the result below 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

uint64_t hashName(const char* text) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (; *text; ++text)
        h = (h ^ static_cast<unsigned char>(*text)) * 1099511628211ull;
    return h;
}

// Negative times give 0 samples. Others round to the nearest: 0.003 s is 132.3, so 132.
int frames(double seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * kRate)));
}
double duration(const Samples& s) {
    return static_cast<double>(s.size()) / kRate;
}

Samples osc(Wave wave, double seconds, const Curve& freq, Rng& rng) {
    Samples out(frames(seconds));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The share of a cycle passed per sample: 440 Hz gives about 0.01. The cap below one half
        // means a single subtraction is enough to wrap the phase.
        double dt = std::clamp(freq(t) / kRate, 0.0, 0.49);
        double v = 0;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(2 * kPi * phase);
            break;
        case Wave::Triangle:
            v = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
        case Wave::Square:
            // A square has two edges per cycle, so the correction is applied at phase 0 and, with
            // opposite sign, half a cycle later.
            v = (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
            break;
        case Wave::Saw:
            v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
            break;
        case Wave::Noise:
            v = rng.bipolar();
            break;
        }
        out[i] = static_cast<float>(v);
        // Adding up the phase, instead of multiplying frequency by time, keeps the wave unbroken
        // while the pitch glides.
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
    return out;
}

Samples osc(Wave wave, double seconds, double freq, Rng& rng) {
    return osc(
        wave, seconds, [freq](double) { return freq; }, rng);
}

void shape(Samples& s, const Curve& gainAt) {
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(s[i] * gainAt(static_cast<double>(i) / kRate));
}

void fade(Samples& s, double in, double out) {
    // Both lengths are capped at the buffer. In a very short sound the two fades overlap and their
    // gains multiply.
    int n = static_cast<int>(s.size()), fi = std::min(frames(in), n), fo = std::min(frames(out), n);
    for (int i = 0; i < fi; ++i)
        s[i] *= static_cast<float>(i) / fi;
    for (int i = 0; i < fo; ++i)
        s[n - 1 - i] *= static_cast<float>(i) / fo;
}

Curve percussive(double attack, double tau) {
    return [attack, tau](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}

Curve noteEnvelope(double attack, double tau, double release, double seconds) {
    return [=](double t) {
        auto smooth = [](double x) { return 0.5 - 0.5 * std::cos(kPi * std::clamp(x, 0.0, 1.0)); };
        double decay = t < attack ? 1.0 : std::exp(-(t - attack) / tau);
        return smooth(t / attack) * decay * smooth((seconds - t) / release);
    };
}

double ramp(double t, double a, double b) {
    return t <= a ? 0.0 : t >= b ? 1.0 : (t - a) / (b - a);
}

Curve glide(double f0, double f1, double seconds) {
    // Equal times give equal ratios: from 200 to 800 Hz the halfway point is 400, not 500. f0 must
    // not be 0.
    return [=](double t) { return f0 * std::pow(f1 / f0, std::clamp(t / seconds, 0.0, 1.0)); };
}

void filter(Samples& s, FilterType type, const Curve& cutoff, double q) {
    Biquad bq;
    for (size_t i = 0; i < s.size(); ++i) {
        // Sample 0 passes this test too, so the coefficients are set before the first run.
        if (i % 16 == 0) bq.set(type, cutoff(static_cast<double>(i) / kRate), q);
        s[i] = static_cast<float>(bq.run(s[i]));
    }
}

void filter(Samples& s, FilterType type, double cutoff, double q) {
    filter(
        s, type, [cutoff](double) { return cutoff; }, q);
}

void mix(Samples& dst, const Samples& src, double atSeconds, double g) {
    size_t at = static_cast<size_t>(frames(atSeconds));
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[at + i] += static_cast<float>(src[i] * g);
}

void mixLooped(Samples& dst, const Samples& src, double atSeconds, double g) {
    if (dst.empty()) return;
    size_t at = static_cast<size_t>(frames(atSeconds));
    // The modulo can wrap more than once. With 10 samples in dst and a start at 8, five samples
    // land on 8, 9, 0, 1 and 2.
    for (size_t i = 0; i < src.size(); ++i)
        dst[(at + i) % dst.size()] += static_cast<float>(src[i] * g);
}

void gain(Samples& s, double g) {
    for (auto& v : s)
        v = static_cast<float>(v * g);
}

Samples silence(double seconds) {
    return Samples(frames(seconds), 0.0f);
}

void append(Samples& dst, const Samples& src) {
    dst.insert(dst.end(), src.begin(), src.end());
}

double peak(const Samples& s) {
    double p = 0;
    for (float v : s)
        p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

namespace {
// RMS over the 50 ms windows that count: by their peak, or by their own RMS, above -40 dB of the peak.
double windowedRms(const Samples& s, bool byWindowRms) {
    const size_t window = kRate / 20;
    double top = peak(s), floor = top * 0.01; // -40 dB
    double sum = 0;
    size_t counted = 0;
    for (size_t start = 0; start < s.size(); start += window) {
        size_t end = std::min(s.size(), start + window);
        double w = 0, wpeak = 0;
        for (size_t i = start; i < end; ++i) {
            w += double(s[i]) * s[i];
            wpeak = std::max(wpeak, double(std::fabs(s[i])));
        }
        // A lone click in a quiet window can pass by its peak yet fail by the window's RMS; this
        // is where activeRms and voicedRms differ.
        if ((byWindowRms ? std::sqrt(w / double(end - start)) : wpeak) < floor) continue;
        sum += w;
        counted += end - start;
    }
    return counted ? std::sqrt(sum / counted) : 0.0;
}
} // namespace

double activeRms(const Samples& s) {
    return windowedRms(s, false);
}

double voicedRms(const Samples& s) {
    return windowedRms(s, true);
}

void normalise(Samples& s, double targetRms, double ceiling) {
    double rms = activeRms(s), top = peak(s);
    if (rms <= 0 || top <= 0) return;
    // The smaller gain wins, so the ceiling beats the loudness. RMS 0.1 and peak 0.8 ask for 1.6
    // to reach 0.16, but a ceiling of 0.89 allows only 1.11.
    gain(s, std::min(targetRms / rms, ceiling / top));
}

void normaliseLimited(Samples& s, double targetRms, double ceiling) {
    double rms = voicedRms(s);
    if (rms <= 0) return;
    gain(s, targetRms / rms);
    const int n = static_cast<int>(s.size()), reach = frames(0.003), half = reach / 2;
    std::vector<double> needed(s.size()), held(s.size()), smooth(s.size());
    // The gain that brings this sample to the ceiling: 1.58 under 0.79 needs 0.5, and quieter
    // samples need 1. The tiny floor avoids dividing by zero.
    for (int i = 0; i < n; ++i)
        needed[i] = std::min(1.0, ceiling / std::max(1e-9, double(std::fabs(s[i]))));
    // The least gain any sample within reach needs, averaged over half that reach: every average
    // then includes only values at or below what the sample it covers needs, and it moves smoothly.
    for (int i = 0; i < n; ++i) {
        double m = 1.0;
        for (int j = std::max(0, i - reach); j <= std::min(n - 1, i + reach); ++j)
            m = std::min(m, needed[j]);
        held[i] = m;
    }
    double sum = 0;
    // A running sum of held over 2 * half + 1 samples, finished half a window after its centre;
    // hence the extra turns past the end. At the edges count shrinks: with half = 66, centre 0
    // averages 67 values.
    for (int i = 0; i < n + half; ++i) {
        if (i < n) sum += held[i];
        if (i - 2 * half - 1 >= 0) sum -= held[i - 2 * half - 1];
        int centre = i - half;
        if (centre < 0) continue;
        int count = std::min(i, n - 1) - std::max(0, centre - half) + 1;
        smooth[centre] = sum / count;
    }
    // Recover over about 40 ms after a peak, never above what the average allows.
    double recover = 1.0 / frames(0.04), g = 1.0;
    // Drops follow smooth at once, while rises are limited: from 0.5 back to 1 takes at least 20
    // ms.
    for (int i = 0; i < n; ++i) {
        g = std::min(smooth[i], g + recover);
        s[i] = static_cast<float>(s[i] * g);
    }
    // The limiting took a little loudness: give back what the ceiling leaves room for.
    if (double after = voicedRms(s); after > 0) gain(s, std::min(targetRms / after, ceiling / peak(s)));
}

void trimSilence(Samples& s, double belowPeakDb, double margin) {
    // 60 dB down is a thousandth of the peak. In pure silence the threshold is 0, nothing is below
    // it, and the buffer stays whole.
    const double threshold = peak(s) * std::pow(10.0, -belowPeakDb / 20);
    size_t first = 0, last = s.size();
    while (first < s.size() && std::fabs(s[first]) < threshold)
        ++first;
    while (last > first && std::fabs(s[last - 1]) < threshold)
        --last;
    size_t m = static_cast<size_t>(frames(margin));
    // Tested before subtracting, because an unsigned index below 0 would wrap to a huge one.
    first = first > m ? first - m : 0;
    last = std::min(s.size(), last + m);
    s = Samples(s.begin() + static_cast<long>(first), s.begin() + static_cast<long>(last));
}

Samples resample(const Samples& s, int fromRate, int toRate) {
    if (s.empty() || fromRate == toRate) return s;
    // Going down, what the new rate cannot hold is taken out first, or it folds back as noise.
    Samples in = s;
    if (toRate < fromRate) filter(in, FilterType::LowPass, toRate * 0.45, 0.707);
    size_t n = static_cast<size_t>(static_cast<double>(in.size()) * toRate / fromRate);
    Samples out(n);
    for (size_t i = 0; i < n; ++i) {
        // Position in the old samples: from 22050 to 44100, output 3 reads at 1.5, halfway between
        // samples 1 and 2. Past the end the last sample is repeated.
        double pos = static_cast<double>(i) * fromRate / toRate;
        size_t k = static_cast<size_t>(pos);
        double f = pos - static_cast<double>(k);
        float a = in[std::min(k, in.size() - 1)], b = in[std::min(k + 1, in.size() - 1)];
        out[i] = static_cast<float>(a + (b - a) * f);
    }
    // Going up, linear interpolation leaves images above the old Nyquist; take them out.
    if (toRate > fromRate) filter(out, FilterType::LowPass, fromRate * 0.45, 0.707);
    return out;
}

} // namespace synth
