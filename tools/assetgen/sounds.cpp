#include "sounds.h"

#include "sound_recipes.h"
#include "voice.h"

#include <cmath>
#include <sstream>

namespace {

// Speech with optional play-acting: per-word pitch jumps (giggles, animal calls), a tremolo
// (laughter), a length cap (praise lines that may retrigger), and a trailing pause for loops.
synth::Samples say(const Params& p, const AssetJob& job, synth::Rng& rng, std::string& error) {
    VoiceStyle style;
    style.voice = p.text("voice", style.voice);
    style.rate = static_cast<int>(p.number("rate", style.rate));
    style.pitch = static_cast<int>(p.number("pitch", style.pitch));
    style.range = static_cast<int>(p.number("range", style.range));
    style.gapMs = static_cast<int>(p.number("gap", 0));
    std::string text = memberText(job);
    if (text.empty()) {
        error = "no words to say";
        return {};
    }
    double jitter = p.number("jitter", 0);
    if (jitter > 0) {
        std::stringstream words(text);
        std::string word, ssml = "<speak>";
        while (words >> word) {
            int percent = static_cast<int>(std::lround(rng.range(-jitter, jitter)));
            ssml += "<prosody pitch=\"" + std::string(percent >= 0 ? "+" : "") + std::to_string(percent) +
                    "%\">" + word + "</prosody> ";
        }
        text = ssml + "</speak>";
    }
    synth::Samples s;
    double maxLength = p.number("max", 0);
    for (int attempt = 0; attempt < 4; ++attempt) {
        s = speak(text, style, error);
        if (s.empty()) return s;
        synth::trimSilence(s);
        if (maxLength <= 0 || synth::duration(s) <= maxLength) break;
        style.rate = static_cast<int>(style.rate * synth::duration(s) / maxLength * 1.05) + 1;
    }
    if (double hz = p.number("tremolo", 0); hz > 0) {
        double depth = p.number("depth", 0.5);
        synth::shape(s, [=](double t) { return 1.0 - depth * 0.5 * (1.0 + std::cos(6.283185307 * hz * t)); });
    }
    synth::fade(s, 0.005, 0.02);
    synth::append(s, synth::silence(p.number("pause", 0)));
    return s;
}

const RecipeTable& recipes() {
    static const RecipeTable table = [] {
        RecipeTable t;
        addToneRecipes(t);
        addMusicRecipes(t);
        return t;
    }();
    return table;
}

} // namespace

double noteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

bool needsSpeech(const AssetJob& job) {
    return job.entry->recipe == "say";
}

bool soundRecipeExists(const std::string& name) {
    return name == "say" || recipes().count(name) != 0;
}

synth::Samples renderSound(const AssetJob& job, std::string& error) {
    Params p = Params::parse(job.entry->params);
    if (!p.error().empty()) {
        error = p.error();
        return {};
    }
    synth::Rng rng(synth::hashName(job.file.c_str()) ^ static_cast<uint64_t>(p.number("seed", 0)));
    synth::Samples s;
    if (job.entry->recipe == "say") {
        s = say(p, job, rng, error);
    } else {
        auto it = recipes().find(job.entry->recipe);
        if (it == recipes().end()) {
            error = "unknown sound recipe '" + job.entry->recipe + "'";
            return {};
        }
        s = it->second(p, job, rng);
    }
    if (s.empty()) {
        if (error.empty()) error = "recipe '" + job.entry->recipe + "' made no sound";
        return s;
    }
    // Loops are made periodic by their recipes; only one-shots get edge fades here.
    if (p.number("loop", 0) == 0) synth::fade(s, 0.002, 0.01);
    synth::normalise(s, p.number("level", 0.16));
    return s;
}
