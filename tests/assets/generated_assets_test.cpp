// Checks the files the build generated into the build's asset folder against the catalogue.
#include "catalogue.h"
#include "generator.h"
#include "mp3.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

const std::string kAssets = TOYPHONE_BINARY_DIR "/assets/";

// The catalogue is loaded and expanded once, on the first call, and both statics then last for the
// whole run, so the entry pointers in the returned copies can still be followed by the tests. The
// jobs keep the order that expand() gave them.
std::vector<AssetJob> jobsOf(const std::set<AssetKind>& kinds) {
    static Catalogue cat = Catalogue::loadDir(TOYPHONE_SOURCE_DIR "/assets");
    static std::vector<AssetJob> all = cat.expand();
    std::vector<AssetJob> out;
    for (const auto& j : all)
        if (kinds.count(j.entry->kind)) out.push_back(j);
    return out;
}

using Pcm = DecodedMp3;

// Root mean square: the samples 0.6 and -0.8 give a sum of 1.0, a mean of 0.5 and a result of
// about 0.707. Each sample is widened to double before squaring, so long files do not lose small
// terms in a float sum. No samples give 0 instead of a division by zero.
double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s)
        sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

TEST(GeneratedImages, EveryImageDecodesAtItsCatalogueSize) {
    auto jobs = jobsOf({AssetKind::Image, AssetKind::Frame});
    ASSERT_FALSE(jobs.empty());
    for (const auto& j : jobs) {
        int w = 0, h = 0;
        // Stops the whole test on a size that does not parse, since w and h would then mean
        // nothing to the comparisons below.
        ASSERT_TRUE(parseSize(j.entry->params, w, h)) << j.file;
        cairo_surface_t* s = cairo_image_surface_create_from_png((kAssets + j.file).c_str());
        // Cairo hands back a surface object even when loading fails, so the status has to be asked
        // for. ADD_FAILURE rather than an ASSERT lets the destroy below run and the remaining
        // images be checked.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            ADD_FAILURE() << j.file << ": " << cairo_status_to_string(cairo_surface_status(s));
        } else {
            EXPECT_EQ(cairo_image_surface_get_width(s), w) << j.file;
            EXPECT_EQ(cairo_image_surface_get_height(s), h) << j.file;
        }
        cairo_surface_destroy(s);
    }
}

TEST(GeneratedSounds, EverySoundDecodesAsAudibleMono44k) {
    auto jobs = jobsOf({AssetKind::Sound, AssetKind::Music, AssetKind::Voice});
    // A floor, not an exact count: new sounds may join the catalogue freely, but losing some must
    // not pass unnoticed.
    ASSERT_GE(jobs.size(), 148u);
    for (const auto& j : jobs) {
        Pcm pcm = decodeMp3(kAssets + j.file);
        ASSERT_TRUE(pcm.error.empty()) << j.file << ": " << pcm.error;
        EXPECT_EQ(pcm.rate, 44100) << j.file;
        EXPECT_EQ(pcm.channels, 1) << j.file;
        EXPECT_GT(pcm.seconds(), 0.03) << j.file;
        // An RMS of 0.01 is -40 dB relative to full scale.
        EXPECT_GT(rms(pcm.samples), 0.01) << j.file << " is (nearly) silent";
    }
}

// Lengths the game's retrigger timings rely on.
TEST(GeneratedSounds, LengthsFitTheirRetriggers) {
    // Bounds in seconds, both inclusive.
    struct Limit {
        const char* file;
        double min, max;
    };
    const Limit limits[] = {
        {"PhoneRing.mp3", 0.5, 1.5},       {"paint_sound.mp3", 0.7, 0.87}, {"duster_sound.mp3", 0.6, 0.78},
        {"FC_Move_Whistle.mp3", 0.8, 1.0}, {"Dial_sound_1.mp3", 0.1, 0.3}, {"CP_Entry_SFX.mp3", 0.03, 0.2},
        {"power-up-35839.mp3", 1.0, 7.3},  {"cheer.mp3", 2.5, 4.5},        {"bg_Music.mp3", 120, 240}};
    for (const auto& l : limits) {
        double len = decodeMp3(kAssets + l.file).seconds();
        EXPECT_GE(len, l.min) << l.file;
        EXPECT_LE(len, l.max) << l.file;
    }
    // Praise lines have only an upper bound here.
    for (const char* praise :
         {"amazing.mp3", "awesome.mp3", "perfect.mp3", "fantastic.mp3", "great.mp3", "welldone.mp3",
          "wonderful.mp3", "you_are_very_telented.mp3", "you_have_got_skills.mp3", "excellent.mp3"})
        EXPECT_LE(decodeMp3(kAssets + praise).seconds(), 1.5) << praise;
}

// A seamless loop: the decoded end runs into the decoded start without a jump.
TEST(GeneratedSounds, BackgroundMusicWrapsWithoutAJump) {
    Pcm pcm = decodeMp3(kAssets + "bg_Music.mp3");
    // Besides catching a stub of a file, this makes front() and back() below valid.
    ASSERT_GT(pcm.samples.size(), 1000u);
    // Ends up as the largest step between neighbouring samples in the file, not an average. With a
    // largest step of 0.2, the step from the last sample back to the first must stay under 0.1.
    double typicalStep = 0;
    for (size_t i = 1; i < pcm.samples.size(); ++i)
        typicalStep = std::max(typicalStep, double(std::fabs(pcm.samples[i] - pcm.samples[i - 1])));
    double wrapStep = std::fabs(pcm.samples.front() - pcm.samples.back());
    EXPECT_LT(wrapStep, typicalStep * 0.5);
}

// Above 8 kHz a note's start adds no click: no 10 ms stretch of that band (the loop played twice, so
// the wrap point counts) is more than 10 dB above the band's level over the whole tune.
TEST(GeneratedSounds, MusicNotesStartWithoutClicks) {
    // The coefficients are already divided by a0, and z1 and z2 carry the filter's memory from one
    // sample to the next. b0 + b1 + b2 is 0, so a constant input settles to silence. The 44100 is
    // fixed here, so the 8 kHz corner holds only for sound at that rate.
    struct HighPass { // one second-order section of a Butterworth high-pass at 8 kHz
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        HighPass(double q) {
            double w = 2 * M_PI * 8000 / 44100, c = std::cos(w), alpha = std::sin(w) / (2 * q),
                   a0 = 1 + alpha;
            b0 = b2 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
        }
        // Transposed direct form II. The order matters: y comes first because both updates use it,
        // and z1 must read the old z2 before z2 is overwritten.
        double run(double x) {
            double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    for (const char* file : {"bg_Music.mp3", "PhoneRing.mp3"}) {
        Pcm pcm = decodeMp3(kAssets + file);
        // 4410 samples are 100 ms, ten windows' worth, so the window loop below runs and the mean
        // has something to divide by.
        ASSERT_GT(pcm.samples.size(), 4410u) << file;
        // These two Q values, run one after the other, make a fourth-order Butterworth filter,
        // which falls off at 24 dB per octave below the corner.
        HighPass first(0.5412), second(1.3066);
        std::vector<double> band(pcm.samples.size());
        // The second pass overwrites the first, and the filters are not reset between them. What
        // stays in band therefore starts with the memory of the tune's end, so a jump at the wrap
        // rings into the first window, and the filter's own start from silence is not measured.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < band.size(); ++i)
                band[i] = second.run(first.run(pcm.samples[i]));
        double total = 0, loudest = 0;
        for (double v : band)
            total += v * v;
        const size_t window = 441;
        // Windows advance by 220 samples, about half their length, so a click split by the edge of
        // one window falls more fully into the next. At most 219 samples at the end are left out
        // of the windows, though they still count in total.
        for (size_t at = 0; at + window <= band.size(); at += window / 2) {
            double w = 0;
            for (size_t i = at; i < at + window; ++i)
                w += band[i] * band[i];
            loudest = std::max(loudest, w / window);
        }
        // Both figures are mean squares, hence 10 and not 20 times the logarithm. The limit of 10
        // dB is a factor of ten: with a mean of 0.0001 over the tune, the loudest window must stay
        // below 0.001.
        double excessDb = 10 * std::log10(loudest / (total / band.size()));
        EXPECT_LT(excessDb, 10.0) << file << ": a click above 8 kHz";
    }
}

// Every spoken line sits at one loudness (about -17 dBFS over its voiced part) with headroom.
TEST(GeneratedSounds, VoicesShareOneLoudness) {
    for (const auto& j : jobsOf({AssetKind::Voice})) {
        Pcm pcm = decodeMp3(kAssets + j.file);
        ASSERT_TRUE(pcm.error.empty()) << j.file << ": " << pcm.error;
        double top = 0, voiced = 0;
        size_t counted = 0;
        const size_t window = 2205; // 50 ms; windows quieter than -40 dB of the peak are pauses
        for (float v : pcm.samples)
            top = std::max(top, double(std::fabs(v)));
        // These windows do not overlap, and a remainder shorter than 50 ms is not measured.
        for (size_t at = 0; at + window <= pcm.samples.size(); at += window) {
            std::vector<float> w(pcm.samples.begin() + long(at), pcm.samples.begin() + long(at + window));
            // The threshold follows the line's own peak: with a peak of 0.5, windows with an RMS
            // below 0.005 are skipped, so long pauses do not pull the loudness down.
            if (rms(w) < top * 0.01) continue;
            voiced += rms(w) * rms(w), ++counted;
        }
        // A file shorter than one window counts nothing, and the division below would be 0/0.
        ASSERT_GT(counted, 0u) << j.file;
        // voiced sums squared values, so its mean takes 10 times the logarithm, while the peak is
        // an amplitude and takes 20. The limits below amount to an RMS between about 0.112 and
        // 0.178 and a peak under about 0.891.
        double rmsDb = 10 * std::log10(voiced / counted), peakDb = 20 * std::log10(top);
        EXPECT_NEAR(rmsDb, -17.0, 2.0) << j.file;
        EXPECT_LT(peakDb, -1.0) << j.file;
    }
}

// Compared as a whole set, so a missing key and an extra one both fail; the order of the list has
// no effect.
const std::set<std::string> kParticleKeys = {"maxParticles",
                                             "duration",
                                             "emitterType",
                                             "angle",
                                             "angleVariance",
                                             "speed",
                                             "speedVariance",
                                             "gravityx",
                                             "gravityy",
                                             "radialAcceleration",
                                             "radialAccelVariance",
                                             "tangentialAcceleration",
                                             "tangentialAccelVariance",
                                             "particleLifespan",
                                             "particleLifespanVariance",
                                             "startParticleSize",
                                             "startParticleSizeVariance",
                                             "finishParticleSize",
                                             "finishParticleSizeVariance",
                                             "rotationStart",
                                             "rotationStartVariance",
                                             "rotationEnd",
                                             "rotationEndVariance",
                                             "sourcePositionVariancex",
                                             "sourcePositionVariancey",
                                             "startColorRed",
                                             "startColorGreen",
                                             "startColorBlue",
                                             "startColorAlpha",
                                             "startColorVarianceRed",
                                             "startColorVarianceGreen",
                                             "startColorVarianceBlue",
                                             "startColorVarianceAlpha",
                                             "finishColorRed",
                                             "finishColorGreen",
                                             "finishColorBlue",
                                             "finishColorAlpha",
                                             "finishColorVarianceRed",
                                             "finishColorVarianceGreen",
                                             "finishColorVarianceBlue",
                                             "finishColorVarianceAlpha",
                                             "blendFuncSource",
                                             "blendFuncDestination",
                                             "maxRadius",
                                             "maxRadiusVariance",
                                             "minRadius",
                                             "rotatePerSecond",
                                             "rotatePerSecondVariance",
                                             "positionType",
                                             "emissionRate",
                                             "textureFileName"};

// Flattens the top-level dict into name and text pairs; a repeated key keeps its last value. error
// is written only on failure, so callers must pass it in empty.
std::map<std::string, std::string> readPlist(const std::string& path, std::string& error) {
    std::map<std::string, std::string> values;
    pugi::xml_document doc;
    auto result = doc.load_file(path.c_str());
    // The comma operator sets error first and then returns the still empty map.
    if (!result) return error = result.description(), values;
    // In pugixml a child that does not exist is a null node that can still be queried, so a file
    // without plist or dict simply skips the loop and gets the error below.
    pugi::xml_node dict = doc.child("plist").child("dict");
    // Each value is the node right after its key: <key>duration</key><real>0.5</real> stores "0.5"
    // under "duration". The step by name then jumps over the value to the next key.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        values[key.text().as_string()] = key.next_sibling().text().as_string();
    if (values.empty()) error = "no <plist><dict> keys";
    return values;
}

TEST(GeneratedParticles, EveryFileParsesWithTheEngineFieldsAndAnExistingTexture) {
    auto jobs = jobsOf({AssetKind::Particle});
    // An exact count: adding or removing a particle file in the catalogue means changing this
    // number too.
    ASSERT_EQ(jobs.size(), 14u);
    for (const auto& j : jobs) {
        std::string error;
        auto values = readPlist(kAssets + j.file, error);
        ASSERT_TRUE(error.empty()) << j.file << ": " << error;
        // The names are collected before the lookups below, because operator[] on the map inserts
        // any name it does not find.
        std::set<std::string> keys;
        for (const auto& [k, v] : values)
            keys.insert(k);
        EXPECT_EQ(keys, kParticleKeys) << j.file;
        EXPECT_TRUE(std::filesystem::exists(kAssets + values["textureFileName"])) << j.file;
        // std::stod throws on text that is not a number, which also ends the test as a failure.
        EXPECT_GT(std::stod(values["maxParticles"]), 0) << j.file;
        EXPECT_GT(std::stod(values["particleLifespan"]), 0) << j.file;
    }
}

// Emitters the game never stops or times must end by themselves.
TEST(GeneratedParticles, UntimedBurstsHaveAFiniteDuration) {
    for (const char* file : {"MusicNodeV4.plist", "clean.plist", "bag_particles.plist", "end_part.plist",
                             "attrection_star.plist", "Back_Level_Button.plist"}) {
        std::string error;
        auto values = readPlist(kAssets + file, error);
        ASSERT_TRUE(error.empty()) << file << ": " << error;
        double d = std::stod(values["duration"]);
        EXPECT_GT(d, 0) << file;
        EXPECT_LE(d, 1.5) << file;
    }
}

// A crowd of particles on one spot must keep its colour: every emitter blends its particles over each
// other (one minus the source alpha), none adds them up into a white core.
TEST(GeneratedParticles, NoEmitterAddsItsParticlesUp) {
    for (const auto& j : jobsOf({AssetKind::Particle})) {
        std::string error;
        auto values = readPlist(kAssets + j.file, error);
        ASSERT_TRUE(error.empty()) << j.file << ": " << error;
        // The comparison is of text, so another spelling of the same number, such as "770.0",
        // fails.
        EXPECT_EQ(values["blendFuncSource"], "770") << j.file;
        EXPECT_EQ(values["blendFuncDestination"], "771") << j.file;
    }
}

TEST(GeneratedFont, IsTrueType) {
    std::ifstream in(kAssets + "JungleAdventurer.ttf", std::ios::binary);
    unsigned char magic[4] = {};
    in.read(reinterpret_cast<char*>(magic), 4);
    // The read leaves the stream failed if the file did not open or holds fewer than four bytes.
    ASSERT_TRUE(in);
    // A TrueType file opens with the version bytes 0, 1, 0, 0 or with the tag "true"; an OpenType
    // font with CFF outlines starts with "OTTO" and fails here.
    EXPECT_TRUE((magic[0] == 0 && magic[1] == 1 && magic[2] == 0 && magic[3] == 0) ||
                std::string(magic, magic + 4) == "true");
}

} // namespace
