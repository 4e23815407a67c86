#include "particles.h"

#include "params.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Every key written, in file order; integer-valued keys are written as <integer>.
struct Key {
    const char* name;
    bool integer;
};
// A numeric field has to be listed here to reach the output. base also creates its fields from
// this table, so a key missing here is refused as an override unless a preset sets it itself.
const Key kKeys[] = {
    {"maxParticles", true},
    {"duration", false},
    {"emitterType", true},
    {"angle", false},
    {"angleVariance", false},
    {"speed", false},
    {"speedVariance", false},
    {"gravityx", false},
    {"gravityy", false},
    {"radialAcceleration", false},
    {"radialAccelVariance", false},
    {"tangentialAcceleration", false},
    {"tangentialAccelVariance", false},
    {"particleLifespan", false},
    {"particleLifespanVariance", false},
    {"startParticleSize", false},
    {"startParticleSizeVariance", false},
    {"finishParticleSize", false},
    {"finishParticleSizeVariance", false},
    {"rotationStart", false},
    {"rotationStartVariance", false},
    {"rotationEnd", false},
    {"rotationEndVariance", false},
    {"sourcePositionVariancex", false},
    {"sourcePositionVariancey", false},
    {"startColorRed", false},
    {"startColorGreen", false},
    {"startColorBlue", false},
    {"startColorAlpha", false},
    {"startColorVarianceRed", false},
    {"startColorVarianceGreen", false},
    {"startColorVarianceBlue", false},
    {"startColorVarianceAlpha", false},
    {"finishColorRed", false},
    {"finishColorGreen", false},
    {"finishColorBlue", false},
    {"finishColorAlpha", false},
    {"finishColorVarianceRed", false},
    {"finishColorVarianceGreen", false},
    {"finishColorVarianceBlue", false},
    {"finishColorVarianceAlpha", false},
    {"blendFuncSource", true},
    {"blendFuncDestination", true},
    {"maxRadius", false},
    {"maxRadiusVariance", false},
    {"minRadius", false},
    {"rotatePerSecond", false},
    {"rotatePerSecondVariance", false},
    {"positionType", true},
    {"emissionRate", false}, // 0: one particle per lifespan / maxParticles seconds
};

constexpr double kSrcAlpha = 770, kOneMinusSrcAlpha = 771;

using Fields = std::map<std::string, double>;

// The texture is kept apart from the fields because it is text and they are all numbers.
struct Preset {
    std::string texture;
    Fields fields;
};

// The prefix is "start" or "finish" and must match the spelling in kKeys: "start" sets
// startColorRed and its three siblings. A misspelt one would add a field that is never written
// out.
void colour(Fields& f, const char* which, double r, double g, double b, double a) {
    std::string w = which;
    f[w + "ColorRed"] = r, f[w + "ColorGreen"] = g, f[w + "ColorBlue"] = b, f[w + "ColorAlpha"] = a;
}
// Sets how far each channel may stray from the value given to colour, so 0.6 with a variance of
// 0.4 spans 0.2 to 1.0.
void variance(Fields& f, const char* which, double r, double g, double b, double a) {
    std::string w = which;
    f[w + "ColorVarianceRed"] = r, f[w + "ColorVarianceGreen"] = g, f[w + "ColorVarianceBlue"] = b,
          f[w + "ColorVarianceAlpha"] = a;
}

// Shared starting point: a one-second burst in all directions, alpha-blended, fading out.
Fields base() {
    Fields f;
    // Starting every key at 0 lets a preset name just what it changes, and lets renderParticles
    // tell a known field from an unknown one by its presence in the map.
    for (const auto& k : kKeys)
        f[k.name] = 0;
    // 90 degrees with a variance of 180 covers the full circle, so a preset that leaves the angle
    // alone sprays in all directions.
    f["maxParticles"] = 100, f["duration"] = 1.0, f["angle"] = 90, f["angleVariance"] = 180;
    f["speed"] = 150, f["speedVariance"] = 50, f["particleLifespan"] = 1.0,
    f["particleLifespanVariance"] = 0.3;
    f["startParticleSize"] = 24, f["startParticleSizeVariance"] = 8, f["finishParticleSize"] = 6;
    colour(f, "start", 1, 1, 1, 1);
    colour(f, "finish", 1, 1, 1, 0);
    f["blendFuncSource"] = kSrcAlpha, f["blendFuncDestination"] = kOneMinusSrcAlpha;
    return f;
}

Preset confetti() { // falling paper from the top edge, every colour
    Fields f = base();
    // An angle of 270 points straight down, and the negative gravityy pulls the same way. With
    // emissionRate left at 0 the rate is 320 / 4.5, about 71 a second, so some 249 pieces appear
    // over the 3.5 seconds.
    f["maxParticles"] = 320, f["duration"] = 3.5, f["angle"] = 270, f["angleVariance"] = 20;
    f["speed"] = 260, f["speedVariance"] = 90, f["gravityy"] = -120, f["tangentialAccelVariance"] = 40;
    f["particleLifespan"] = 4.5, f["particleLifespanVariance"] = 1.0;
    f["startParticleSize"] = 26, f["startParticleSizeVariance"] = 8, f["finishParticleSize"] = 22;
    f["rotationStartVariance"] = 180, f["rotationEnd"] = 360, f["rotationEndVariance"] = 360;
    // The wide x variance spreads the source 400 to either side, so the paper falls from a line,
    // not from a point.
    f["sourcePositionVariancex"] = 400, f["sourcePositionVariancey"] = 10;
    colour(f, "start", 0.6, 0.6, 0.6, 1);
    variance(f, "start", 0.4, 0.4, 0.4, 0);
    colour(f, "finish", 0.6, 0.6, 0.6, 0.9);
    variance(f, "finish", 0.4, 0.4, 0.4, 0);
    return {"particle_confetti.png", f};
}

// Every emitter blends its particles over each other (none adds them up): a hundred particles piled
// on one spot then show their own colour, never a white core. Colours are saturated and nearly
// opaque so a crowd stays bright; each file picks its own tint.

// A firework: the fuse's bright sparkler, then on release the burst of sparks in the game's colour
// and a shower of gold glitter. Both shells are flung out, slowed by the air (a pull back towards
// the centre) and drop as they shrink away, within about 110 points of the burst so that one stays
// on the phone's display, and gone within 1.5 s so that bursts in a row never pile up. The game
// emits them for 0.1 s only, so they name a rate that gets the whole shell out in time.
Preset fireworkCore() { // the game sets its colour, so no variance here
    Fields f = base();
    f["maxParticles"] = 160, f["emissionRate"] = 1600, f["speed"] = 240, f["speedVariance"] = 30,
    f["radialAcceleration"] = -220, f["gravityy"] = -120;
    f["particleLifespan"] = 1.15, f["particleLifespanVariance"] = 0.25;
    f["startParticleSize"] = 14, f["startParticleSizeVariance"] = 4, f["finishParticleSize"] = 2;
    colour(f, "finish", 1, 1, 1, 0);
    return {"particle_spark.png", f};
}

Preset fireworkRing() { // a slower inner shell of gold glitter that falls furthest and burns out orange
    Fields f = base();
    f["maxParticles"] = 90, f["emissionRate"] = 900, f["speed"] = 105, f["speedVariance"] = 40,
    f["radialAcceleration"] = -50, f["gravityy"] = -160;
    f["particleLifespan"] = 1.2, f["particleLifespanVariance"] = 0.2;
    f["startParticleSize"] = 16, f["startParticleSizeVariance"] = 4, f["finishParticleSize"] = 1;
    f["rotationEnd"] = 180, f["rotationEndVariance"] = 90;
    colour(f, "start", 1, 0.92, 0.45, 1);
    variance(f, "start", 0, 0.08, 0.1, 0);
    colour(f, "finish", 1, 0.55, 0.15, 0.4); // they shrink away; a full fade would dim them too soon
    return {"particle_star.png", f};
}

Preset fuse() { // a bright sparkler on the moving point: its sparks stay where they were spat out,
                // drooping and burning out, so the moving point leaves a glittering trail
    Fields f = base();
    f["maxParticles"] = 160, f["duration"] = -1, f["speed"] = 100, f["speedVariance"] = 45,
    f["gravityy"] = -170;
    f["particleLifespan"] = 0.55, f["particleLifespanVariance"] = 0.2;
    f["startParticleSize"] = 18, f["startParticleSizeVariance"] = 6, f["finishParticleSize"] = 2;
    f["sourcePositionVariancex"] = 3, f["sourcePositionVariancey"] = 3;
    colour(f, "start", 1, 0.85, 0.25, 1);
    variance(f, "start", 0, 0.15, 0.1, 0);
    colour(f, "finish", 1, 0.35, 0.05, 0);
    return {"particle_spark.png", f};
}

Preset trail() { // a soft glittering trail left behind a flying item
    Fields f = base();
    f["maxParticles"] = 90, f["duration"] = -1, f["speed"] = 25, f["speedVariance"] = 15;
    f["particleLifespan"] = 0.6, f["particleLifespanVariance"] = 0.2;
    f["startParticleSize"] = 28, f["startParticleSizeVariance"] = 8, f["finishParticleSize"] = 4;
    f["rotationEnd"] = 270, f["rotationEndVariance"] = 90;
    colour(f, "start", 1, 0.35, 0.7, 0.9);
    variance(f, "start", 0, 0.15, 0.1, 0);
    colour(f, "finish", 1, 0.75, 0.2, 0);
    return {"particle_star.png", f};
}

Preset notes() { // a puff of coloured music notes floating up
    // A dozen notes out within the 0.4 s, fanned wide enough to read one by one, not a clump.
    Fields f = base();
    // 30 a second for 0.4 s makes 12 notes, so the limit of 30 isn't reached. The angle of 90 from
    // base with a variance of 55 fans them between 35 and 145 degrees, that is, upwards.
    f["maxParticles"] = 30, f["emissionRate"] = 30, f["duration"] = 0.4, f["angleVariance"] = 55,
    f["speed"] = 150, f["speedVariance"] = 40;
    f["gravityy"] = 30, f["particleLifespan"] = 1.2, f["particleLifespanVariance"] = 0.3;
    f["startParticleSize"] = 38, f["startParticleSizeVariance"] = 8, f["finishParticleSize"] = 30;
    // Each note tilts from about -15 to 15 degrees over its life, a gentle sway that keeps it
    // readable where a full spin would not.
    f["rotationStart"] = -15, f["rotationStartVariance"] = 15, f["rotationEnd"] = 15,
    f["rotationEndVariance"] = 15;
    colour(f, "start", 0.6, 0.5, 0.7, 1);
    variance(f, "start", 0.4, 0.4, 0.3, 0);
    colour(f, "finish", 0.6, 0.5, 0.7, 0);
    variance(f, "finish", 0.4, 0.4, 0.3, 0);
    return {"particle_note.png", f};
}

Preset balloonBurst() { // scraps of balloon flying out and dropping
    Fields f = base();
    // The default rate is 150 / 0.7, about 214 a second, so 0.3 s releases roughly 64 scraps.
    // Raising maxParticles raises that rate as well as the limit.
    f["maxParticles"] = 150, f["duration"] = 0.3, f["speed"] = 280, f["speedVariance"] = 90,
    f["gravityy"] = -350;
    f["particleLifespan"] = 0.7, f["particleLifespanVariance"] = 0.2;
    f["startParticleSize"] = 18, f["startParticleSizeVariance"] = 6, f["finishParticleSize"] = 8;
    f["rotationEnd"] = 540, f["rotationEndVariance"] = 180;
    // With the variance below, red and blue range from 0.4 to 1.0 and green from 0.2 to 1.0, so
    // the scraps come out in mixed colours.
    colour(f, "start", 0.7, 0.6, 0.7, 1);
    variance(f, "start", 0.3, 0.4, 0.3, 0);
    colour(f, "finish", 0.7, 0.6, 0.7, 0);
    variance(f, "finish", 0.3, 0.4, 0.3, 0);
    return {"particle_confetti.png", f};
}

Preset burst() { // a celebration burst of stars; colour and shape vary per file
    // Out in a quarter of a second from a small area and fast, so the stars open into a shower at once
    // instead of piling into a blob where they are born.
    Fields f = base();
    f["maxParticles"] = 110, f["emissionRate"] = 440, f["duration"] = 0.7, f["speed"] = 300,
    f["speedVariance"] = 70, f["gravityy"] = -180;
    f["particleLifespan"] = 1.1, f["particleLifespanVariance"] = 0.3;
    f["startParticleSize"] = 28, f["startParticleSizeVariance"] = 8, f["finishParticleSize"] = 10;
    f["sourcePositionVariancex"] = 36, f["sourcePositionVariancey"] = 36;
    f["rotationEnd"] = 360, f["rotationEndVariance"] = 180;
    colour(f, "start", 1, 0.65, 0.1, 0.95);
    variance(f, "start", 0, 0.1, 0.1, 0);
    colour(f, "finish", 0.8, 0.15, 0.6, 0);
    return {"particle_star.png", f};
}

Preset spiral() { // stars circling outwards from a small ring round the centre (not a pile on it)
    Fields f = base();
    f["emitterType"] = 1, f["maxParticles"] = 90, f["duration"] = 0.8;
    f["particleLifespan"] = 1.0, f["particleLifespanVariance"] = 0.2;
    f["maxRadius"] = 40, f["maxRadiusVariance"] = 15, f["minRadius"] = 220;
    f["rotatePerSecond"] = 180, f["rotatePerSecondVariance"] = 40;
    f["startParticleSize"] = 30, f["startParticleSizeVariance"] = 8, f["finishParticleSize"] = 10;
    colour(f, "start", 1, 0.6, 0.1, 0.95);
    variance(f, "start", 0, 0.1, 0.1, 0);
    colour(f, "finish", 0.6, 0.15, 0.9, 0);
    return {"particle_star.png", f};
}

Preset shine() { // a few slow twinkles around a sticker or bubble
    Fields f = base();
    f["maxParticles"] = 40, f["duration"] = 0.5, f["speed"] = 12, f["speedVariance"] = 8;
    f["particleLifespan"] = 0.6, f["particleLifespanVariance"] = 0.2;
    f["startParticleSize"] = 26, f["startParticleSizeVariance"] = 10, f["finishParticleSize"] = 0;
    f["rotationEnd"] = 180, f["rotationEndVariance"] = 90;
    f["sourcePositionVariancex"] = 60, f["sourcePositionVariancey"] = 40;
    colour(f, "start", 1, 0.75, 0.2, 0.9);
    variance(f, "start", 0, 0.1, 0.15, 0);
    colour(f, "finish", 1, 0.5, 0.15, 0);
    return {"particle_spark.png", f};
}

using PresetFn = Preset (*)();
// The keys are the recipe names used in the catalogue. A new preset has to be added here before
// particlePresetExists and renderParticles can find it.
const std::map<std::string, PresetFn>& presets() {
    static const std::map<std::string, PresetFn> table = {
        {"confetti", confetti},
        {"firework_core", fireworkCore},
        {"firework_ring", fireworkRing},
        {"fuse", fuse},
        {"trail", trail},
        {"notes", notes},
        {"balloon_burst", balloonBurst},
        {"burst", burst},
        {"spiral", spiral},
        {"shine", shine},
    };
    return table;
}

std::string number(double v, bool integer) {
    char buf[32];
    if (integer)
        std::snprintf(buf, sizeof buf, "%ld", std::lround(v));
    else
        std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

} // namespace

bool particlePresetExists(const std::string& name) {
    return presets().count(name) != 0;
}

// Returns the complete plist text, or an empty string with a message in error when the preset is
// unknown, a parameter is malformed or a field isn't recognised.
std::string renderParticles(const AssetJob& job, std::string& error) {
    auto it = presets().find(job.entry->recipe);
    if (it == presets().end()) {
        error = "unknown particle preset '" + job.entry->recipe + "'";
        return "";
    }
    // The preset function builds a fresh copy on each call, so the overrides below affect this job
    // alone.
    Preset preset = it->second();
    Params p = Params::parse(job.entry->params);
    if (!p.error().empty()) {
        error = p.error();
        return "";
    }
    // "texture" is handled first because it isn't among the numeric fields and would otherwise be
    // refused as unknown.
    for (const auto& [key, value] : p.all()) {
        if (key == "texture") {
            preset.texture = value;
        } else if (preset.fields.count(key)) {
            // The preset's own value is the fallback, so "speed=300" replaces it and text that
            // isn't a number leaves it unchanged.
            preset.fields[key] = p.number(key, preset.fields[key]);
        } else {
            error = "particle field '" + key + "' is not one the engine reads";
            return "";
        }
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<plist version=\"1.0\">\n<dict>\n";
    // Walks the table, not the map, because the map would give alphabetical order.
    for (const auto& k : kKeys) {
        // One flag picks both the tag and the number format, so an integer element never holds a
        // fraction.
        const char* tag = k.integer ? "integer" : "real";
        out += "\t<key>" + std::string(k.name) + "</key>\n\t<" + tag + ">" +
               number(preset.fields[k.name], k.integer) + "</" + tag + ">\n";
    }
    // The texture name is written last and as a string, which is why it has no row in kKeys.
    out += "\t<key>textureFileName</key>\n\t<string>" + preset.texture + "</string>\n</dict>\n</plist>\n";
    return out;
}
