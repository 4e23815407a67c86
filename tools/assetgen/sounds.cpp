#include "sounds.h"

#include "sound_recipes.h"
#include "voice.h"

#include <cmath>
#include <sstream>

namespace {

const double kVoiceRms = 0.141;    // -17 dBFS over the voiced part
const double kVoiceCeiling = 0.79; // -2 dBFS before encoding keeps decoded peaks below -1 dBFS

// Speech with optional play-acting: a pitch shift (characters, animal calls), a tremolo (laughter), a
// length cap (praise lines that may retrigger), and a trailing pause for loops.
synth::Samples say(const Params& p, const AssetJob& job, std::string& error, RawSpeech* raw) {
    VoiceStyle style = VoiceStyle::from(p);
    std::string text = memberText(job);
    if (text.empty()) {
        error = "no words to say";
        return {};
    }
    synth::Samples s;
    double maxLength = p.number("max", 0);
    for (int attempt = 0; attempt < 4; ++attempt) {
        Speech speech = speak(text, style, error);
        s = std::move(speech.samples);
        if (s.empty()) return s;
        if (raw) *raw = RawSpeech{speech.rawPeak, speech.rawFullScale};
        // What is cut is only the quiet before and after the words: the fade below works in the margin.
        synth::trimSilence(s);
        if (maxLength <= 0 || synth::duration(s) <= maxLength) break;
        style.speed *= synth::duration(s) / maxLength * 1.05;
    }
    if (double hz = p.number("tremolo", 0); hz > 0) {
        double depth = p.number("depth", 0.5);
        synth::shape(s, [=](double t) { return 1.0 - depth * 0.5 * (1.0 + std::cos(6.283185307 * hz * t)); });
    }
    synth::fade(s, 0.005, 0.025);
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

bool soundRecipeExists(const std::string& name) {
    return name == "say" || recipes().count(name) != 0;
}

std::string voiceLineProblem(const AssetJob& job) {
    Params p = Params::parse(job.entry->params);
    if (!p.error().empty()) return p.error();
    if (std::string problem = voiceStyleProblem(VoiceStyle::from(p)); !problem.empty()) return problem;
    if (memberText(job).empty()) return "'" + job.file + "' has no words to say";
    return "";
}

synth::Samples renderSound(const AssetJob& job, std::string& error, RawSpeech* raw) {
    Params p = Params::parse(job.entry->params);
    if (!p.error().empty()) {
        error = p.error();
        return {};
    }
    synth::Rng rng(synth::hashName(job.file.c_str()) ^ static_cast<uint64_t>(p.number("seed", 0)));
    synth::Samples s;
    if (job.entry->recipe == "say") {
        s = say(p, job, error, raw);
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
    // Speech sits a little lower than effects, with headroom for the encoder's overshoot.
    if (job.entry->kind == AssetKind::Voice)
        synth::normaliseLimited(s, p.number("level", kVoiceRms), kVoiceCeiling);
    else
        synth::normalise(s, p.number("level", 0.16));
    return s;
}
