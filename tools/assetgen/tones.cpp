// Synthesised effects. Sections: keys and phones; drums and taps; pops and toys; fireworks;
// magic and chimes; strokes and swooshes; celebration.
#include "sound_recipes.h"

#include <algorithm>
#include <cmath>

using namespace synth;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A struck, decaying sine partial: the basis of bells, marimbas and knocks.
Samples partial(double freq, double seconds, double tau, Rng& rng, double attack = 0.002) {
    Samples s = osc(Wave::Sine, seconds, freq, rng);
    shape(s, percussive(attack, tau));
    return s;
}

Samples noiseBurst(double seconds, double tau, Rng& rng) {
    Samples s = osc(Wave::Noise, seconds, 0, rng);
    shape(s, percussive(0.001, tau));
    return s;
}

// ---- keys and phones --------------------------------------------------------------------------

// The two-tone key sound of a phone keypad; key 10 is the digit 0.
Samples dtmf(const Params& p, const AssetJob& job, Rng& rng) {
    static const double rows[] = {697, 770, 852, 941}, cols[] = {1209, 1336, 1477};
    int key = job.index == 10 ? 0 : job.index;
    double low = key == 0 ? rows[3] : rows[(key - 1) / 3], high = key == 0 ? cols[1] : cols[(key - 1) % 3];
    double len = p.number("dur", 0.22);
    Samples s = osc(Wave::Sine, len, low, rng);
    mix(s, osc(Wave::Sine, len, high, rng), 0, 0.8);
    fade(s, 0.005, 0.03);
    return s;
}

// Ring-back heard by the caller: two soft warbling bursts.
Samples ringback(const Params& p, const AssetJob&, Rng& rng) {
    double burst = p.number("burst", 0.5), gap = p.number("gapsec", 0.2);
    Samples one = osc(Wave::Sine, burst, 440, rng);
    mix(one, osc(Wave::Sine, burst, 480, rng), 0, 1.0);
    shape(one, [](double t) { return 0.75 + 0.25 * std::sin(kTwoPi * 20 * t); });
    fade(one, 0.02, 0.05);
    Samples s;
    mix(s, one, 0);
    mix(s, one, burst + gap);
    return s;
}

// ---- drums and taps -------------------------------------------------------------------------------

// A round tom: a sine whose pitch falls quickly, with a soft stick transient.
Samples tom(const Params& p, const AssetJob&, Rng& rng) {
    double f0 = p.number("f0", 170), f1 = p.number("f1", 70), len = p.number("dur", 0.6);
    Samples s = osc(Wave::Sine, len, glide(f0, f1, 0.15), rng);
    shape(s, percussive(0.002, p.number("tau", 0.18)));
    Samples click = noiseBurst(0.03, 0.006, rng);
    filter(click, FilterType::LowPass, 3000);
    mix(s, click, 0, 0.5);
    return s;
}

Samples snareHit(double len, Rng& rng) {
    Samples s = osc(Wave::Noise, len, 0, rng);
    filter(s, FilterType::BandPass, 3500, 0.6);
    shape(s, percussive(0.001, 0.09));
    Samples body = osc(Wave::Triangle, len, glide(240, 160, 0.05), rng);
    shape(body, percussive(0.001, 0.05));
    mix(s, body, 0, 0.8);
    return s;
}

Samples snare(const Params& p, const AssetJob&, Rng& rng) {
    return snareHit(p.number("dur", 0.4), rng);
}

// A quick roll that speeds up and ends on an accent.
Samples snareFill(const Params& p, const AssetJob&, Rng& rng) {
    int hits = static_cast<int>(p.number("hits", 7));
    Samples s;
    double t = 0, step = 0.14;
    for (int i = 0; i < hits; ++i) {
        bool last = i == hits - 1;
        mix(s, snareHit(last ? 0.45 : 0.2, rng), t, last ? 1.0 : 0.45 + 0.4 * i / hits);
        t += step;
        step = std::max(0.07, step * 0.88);
    }
    return s;
}

// A hand drum: the low head's pitch bends up after the stroke, with a ringing upper head.
Samples tabla(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 0.8);
    Samples s = osc(
        Wave::Sine, len, [](double t) { return 95 + 45 * (1 - std::exp(-t / 0.12)); }, rng);
    shape(s, percussive(0.003, 0.3));
    mix(s, partial(392, len, 0.25, rng), 0, 0.45);
    mix(s, partial(392 * 2.01, len, 0.12, rng), 0, 0.25);
    mix(s, partial(392 * 3.03, len, 0.06, rng), 0, 0.15);
    Samples slap = noiseBurst(0.04, 0.008, rng);
    filter(slap, FilterType::BandPass, 1800, 0.8);
    mix(s, slap, 0, 0.6);
    return s;
}

// A dry knock on wood: a few short resonant modes.
Samples knock(double f, Rng& rng) {
    Samples s = partial(f, 0.2, 0.03, rng, 0.0005);
    mix(s, partial(f * 2.58, 0.2, 0.015, rng, 0.0005), 0, 0.5);
    Samples tick = noiseBurst(0.02, 0.003, rng);
    filter(tick, FilterType::BandPass, f * 3, 1.0);
    mix(s, tick, 0, 0.6);
    return s;
}

Samples wood(const Params& p, const AssetJob&, Rng& rng) {
    return knock(p.number("f", 620), rng);
}

// Two sticks clicked together: two bright knocks.
Samples sticks(const Params& p, const AssetJob&, Rng& rng) {
    Samples s;
    double f = p.number("f", 2100);
    mix(s, knock(f, rng), 0);
    mix(s, knock(f * 1.06, rng), p.number("apart", 0.11), 0.8);
    return s;
}

// ---- pops and toys ----------------------------------------------------------------------------

// A bubbly pop or blip: a sine swept from f0 to f1 that dies away.
Samples pop(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 0.12);
    Samples s = osc(Wave::Sine, len, glide(p.number("f0", 300), p.number("f1", 900), len * 0.6), rng);
    shape(s, percussive(0.002, len * p.number("decay", 0.35)));
    if (double h = p.number("harmonic", 0.3); h > 0) {
        Samples over =
            osc(Wave::Triangle, len, glide(p.number("f0", 300) * 2, p.number("f1", 900) * 2, len * 0.6), rng);
        shape(over, percussive(0.002, len * 0.2));
        mix(s, over, 0, h);
    }
    return s;
}

// A UI click: a short tick with a pitched body; "second" adds a quick upper blip.
Samples click(const Params& p, const AssetJob&, Rng& rng) {
    double f = p.number("f", 1200), len = p.number("dur", 0.08);
    Samples s = partial(f, len, len * 0.25, rng, 0.0008);
    Samples tick = noiseBurst(0.01, 0.002, rng);
    filter(tick, FilterType::HighPass, 2500);
    mix(s, tick, 0, p.number("tick", 0.5));
    if (double second = p.number("second", 0); second > 0)
        mix(s, partial(f * second, len, len * 0.25, rng, 0.0008), len * 0.5);
    return s;
}

Samples balloonPop(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 0.35);
    Samples s = noiseBurst(len, 0.04, rng);
    filter(s, FilterType::HighPass, 900);
    Samples thump = osc(Wave::Sine, len, glide(180, 60, 0.08), rng);
    shape(thump, percussive(0.001, 0.06));
    mix(s, thump, 0, 0.9);
    return s;
}

// A rubber squeeze toy: a nasal square tone that rises and falls, twice.
Samples squeak(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 0.22), base = p.number("f", 1000);
    Samples one = osc(
        Wave::Square, len,
        [=](double t) {
            double x = t / len;
            return base * (1.0 + 0.45 * std::sin(3.14159 * x)) * (1 + 0.03 * std::sin(kTwoPi * 35 * t));
        },
        rng);
    filter(one, FilterType::BandPass, base * 1.6, 1.2);
    fade(one, 0.02, 0.05);
    Samples s;
    mix(s, one, 0);
    mix(s, one, len + 0.06, 0.8);
    return s;
}

// ---- fireworks ------------------------------------------------------------------------------------

// The rising whistle of a fuse or rocket, with a breath of noise.
Samples whistle(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 1.0), f0 = p.number("f0", 900), f1 = p.number("f1", 2400);
    Samples s = osc(
        Wave::Sine, len,
        [=](double t) { return f0 * std::pow(f1 / f0, t / len) * (1 + 0.012 * std::sin(kTwoPi * 7 * t)); },
        rng);
    Samples air = osc(Wave::Noise, len, 0, rng);
    filter(
        air, FilterType::BandPass, [=](double t) { return f0 * std::pow(f1 / f0, t / len); }, 6.0);
    mix(s, air, 0, 0.6);
    shape(s, [=](double t) { return ramp(t, 0, 0.08) * (1 - 0.3 * ramp(t, len * 0.8, len)); });
    return s;
}

// A firecracker: a low boom followed by a shower of crackles.
Samples blast(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 1.4);
    Samples s = osc(Wave::Noise, len, 0, rng);
    filter(s, FilterType::LowPass, [](double t) { return 2500 * std::exp(-t / 0.1) + 150; });
    shape(s, percussive(0.002, 0.22));
    Samples boom = osc(Wave::Sine, len, glide(90, 40, 0.3), rng);
    shape(boom, percussive(0.002, 0.25));
    mix(s, boom, 0, 0.9);
    int crackles = static_cast<int>(p.number("crackles", 45));
    for (int i = 0; i < crackles; ++i) {
        double at = 0.15 + rng.uniform() * (len - 0.35);
        Samples c = noiseBurst(0.02, 0.002 + rng.uniform() * 0.003, rng);
        filter(c, FilterType::HighPass, 1500);
        mix(s, c, at, 0.35 * (1.0 - at / len) + 0.05);
    }
    return s;
}

// ---- magic and chimes ---------------------------------------------------------------------------

// Inharmonic partials of a small bell.
Samples bell(double f, double len, double tau, Rng& rng) {
    static const double ratios[] = {1.0, 2.76, 5.40, 8.93}, levels[] = {1.0, 0.45, 0.25, 0.12};
    Samples s;
    for (int i = 0; i < 4; ++i)
        mix(s, partial(f * ratios[i], len, tau / (1 + i), rng), 0, levels[i]);
    return s;
}

Samples chime(const Params& p, const AssetJob&, Rng& rng) {
    double base = p.number("note", 84);
    int notes = static_cast<int>(p.number("notes", 3));
    static const int steps[] = {0, 4, 7, 12, 16};
    Samples s;
    for (int i = 0; i < notes && i < 5; ++i)
        mix(s, bell(noteHz(base + steps[i]), 1.4, 0.6, rng), i * p.number("step", 0.12), 0.8);
    return s;
}

// Fairy dust: a quick run of high bell notes upwards with random twinkles on top.
Samples sparkle(const Params& p, const AssetJob&, Rng& rng) {
    double base = p.number("note", 79), step = p.number("step", 0.06), len = p.number("dur", 1.0);
    int notes = static_cast<int>(p.number("notes", 8));
    static const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24, 26, 28, 31};
    int direction = p.number("down", 0) != 0 ? -1 : 1;
    Samples s = silence(len);
    for (int i = 0; i < notes && i < 14; ++i) {
        int k = direction > 0 ? i : notes - 1 - i;
        mix(s, bell(noteHz(base + scale[k]), 0.6, 0.25, rng), i * step, 0.6);
    }
    int twinkles = static_cast<int>(p.number("twinkles", 14));
    for (int i = 0; i < twinkles; ++i)
        mix(s, partial(rng.range(3000, 7000), 0.15, 0.03, rng), rng.uniform() * len * 0.8, 0.18);
    return s;
}

// ---- strokes and swooshes -----------------------------------------------------------------------

// Air rushing past: band-passed noise sweeping from f0 to f1, swelling in the middle.
Samples swoosh(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 0.5), f0 = p.number("f0", 400), f1 = p.number("f1", 2500);
    Samples s = osc(Wave::Noise, len, 0, rng);
    filter(
        s, FilterType::BandPass, [=](double t) { return f0 * std::pow(f1 / f0, t / len); }, 1.5);
    shape(s, [=](double t) { return std::pow(std::sin(3.14159 * t / len), 1.5); });
    return s;
}

// A pencil or cloth rubbing back and forth on paper: noise whose colour and loudness follow the strokes.
Samples stroke(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 0.85), centre = p.number("f", 3000), rate = p.number("strokes", 4.0);
    Samples s = osc(Wave::Noise, len, 0, rng);
    filter(
        s, FilterType::BandPass, [=](double t) { return centre * (1 + 0.3 * std::sin(kTwoPi * rate * t)); },
        0.9);
    shape(s, [=](double t) {
        return (0.55 + 0.45 * std::fabs(std::sin(3.14159 * rate * t))) * ramp(t, 0, 0.03) *
               (1 - ramp(t, len - 0.08, len));
    });
    return s;
}

// ---- celebration --------------------------------------------------------------------------------

// A bright "ta-da": a quick rising arpeggio landing on a held major chord.
Samples fanfare(const Params& p, const AssetJob&, Rng& rng) {
    double root = p.number("note", 60), len = p.number("dur", 2.0);
    static const int arpeggio[] = {0, 4, 7, 12};
    auto brass = [&](double note, double seconds) {
        Samples v = osc(
            Wave::Saw, seconds,
            [=](double t) { return noteHz(note) * (1 + 0.004 * std::sin(kTwoPi * 5.5 * t)); }, rng);
        filter(v, FilterType::LowPass, [](double t) { return 800 + 2600 * ramp(t, 0, 0.06); });
        fade(v, 0.015, 0.12);
        return v;
    };
    Samples s;
    for (int i = 0; i < 4; ++i)
        mix(s, brass(root + arpeggio[i], 0.14), i * 0.12, 0.5);
    for (int n : {0, 4, 7, 12})
        mix(s, brass(root + n, len - 0.5), 0.5, 0.35);
    mix(s, bell(noteHz(root + 24), 1.2, 0.5, rng), 0.5, 0.4);
    return s;
}

// A crowd of children cheering: many little voices sliding up on "yay", with clapping.
Samples cheer(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 3.5);
    int voices = static_cast<int>(p.number("voices", 36));
    Samples s = silence(len);
    for (int i = 0; i < voices; ++i) {
        double start = rng.uniform() * 0.5, voiceLen = rng.range(1.2, len - start), f = rng.range(260, 480);
        double vib = rng.range(4.5, 7), rise = rng.range(1.1, 1.4);
        Samples v = osc(
            Wave::Saw, voiceLen,
            [=](double t) {
                return f * (1 + (rise - 1) * ramp(t, 0, 0.25)) * (1 + 0.02 * std::sin(kTwoPi * vib * t));
            },
            rng);
        Samples a = v, b = v;
        filter(a, FilterType::BandPass, rng.range(650, 850), 4);
        filter(b, FilterType::BandPass, rng.range(1800, 2300), 5);
        mix(a, b, 0, 0.7);
        shape(a, [=](double t) { return ramp(t, 0, 0.08) * (1 - ramp(t, voiceLen * 0.5, voiceLen)); });
        mix(s, a, start, 0.6);
    }
    double clapsPerSecond = p.number("claps", 14);
    for (int i = 0; i < static_cast<int>(clapsPerSecond * len); ++i) {
        double at = rng.uniform() * (len - 0.1);
        Samples c = noiseBurst(0.05, 0.012, rng);
        filter(c, FilterType::BandPass, rng.range(1000, 2200), 1.2);
        mix(s, c, at, 0.5 * (1 - ramp(at, len * 0.6, len)));
    }
    Samples bed = osc(Wave::Noise, len, 0, rng);
    filter(bed, FilterType::BandPass, 1200, 0.7);
    mix(s, bed, 0, 0.05);
    s.resize(frames(len));
    shape(s, [=](double t) { return ramp(t, 0, 0.15) * (1 - ramp(t, len - 0.8, len)); });
    return s;
}

// A power-up: a climbing, wobbling square tone with a sparkle on top, for a launch.
Samples powerUp(const Params& p, const AssetJob&, Rng& rng) {
    double len = p.number("dur", 2.5), f0 = p.number("f0", 200), f1 = p.number("f1", 1400);
    Samples s = osc(
        Wave::Square, len,
        [=](double t) {
            double steps = std::floor(t * 16) / 16; // a stepped climb sounds like a game "charging up"
            return f0 * std::pow(f1 / f0, steps / len) * (1 + 0.05 * std::sin(kTwoPi * 9 * t));
        },
        rng);
    filter(s, FilterType::LowPass, 3500);
    shape(s, [=](double t) { return ramp(t, 0, 0.05) * (1 - ramp(t, len - 0.3, len)); });
    mix(s, sparkle(p, AssetJob{}, rng), len - 1.0, 0.6);
    s.resize(frames(len));
    return s;
}

} // namespace

void addToneRecipes(RecipeTable& t) {
    t["dtmf"] = dtmf;
    t["ringback"] = ringback;
    t["tom"] = tom;
    t["snare"] = snare;
    t["snare_fill"] = snareFill;
    t["tabla"] = tabla;
    t["wood"] = wood;
    t["sticks"] = sticks;
    t["pop"] = pop;
    t["click"] = click;
    t["balloon_pop"] = balloonPop;
    t["squeak"] = squeak;
    t["whistle"] = whistle;
    t["blast"] = blast;
    t["chime"] = chime;
    t["sparkle"] = sparkle;
    t["swoosh"] = swoosh;
    t["stroke"] = stroke;
    t["fanfare"] = fanfare;
    t["cheer"] = cheer;
    t["power_up"] = powerUp;
}
