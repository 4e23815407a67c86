// How the built sounds will be heard: the words of the voice lines understood by a speech recogniser,
// no buzz, no clipping in the speech program's own output, endings that fade after the last sound, and
// background music long and varied enough to listen to for an hour.
// labels of every test here: sound
#include "catalogue.h"
#include "generator.h"
#include "mp3.h"
#include "params.h"
#include "recogniser.h"
#include "sound_figures.h"
#include "thread_pool.h"
#include "tune_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

const std::string kAssets = TOYPHONE_BINARY_DIR "/assets/";

std::vector<AssetJob> voiceLines() {
    static Catalogue cat = Catalogue::loadDir(TOYPHONE_SOURCE_DIR "/assets");
    static std::vector<AssetJob> all = cat.expand();
    std::vector<AssetJob> out;
    for (const auto& j : all)
        if (j.entry->kind == AssetKind::Voice) out.push_back(j);
    return out;
}

bool acted(const AssetJob& j) {
    return Params::parse(j.entry->params).number("acted", 0) != 0;
}

double rmsOf(const synth::Samples& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The recogniser hears every line with words (the calls, praise, animal names, letters and numbers);
// over them all it gets at most 30 % of the words wrong.
TEST(ClearWords, TheRecogniserUnderstandsTheWordLines) {
    std::vector<AssetJob> lines;
    for (const auto& j : voiceLines())
        if (!acted(j)) lines.push_back(j);
    ASSERT_GE(lines.size(), 74u);
    std::vector<WordErrors> scores(lines.size());
    std::vector<std::string> heard(lines.size()), errors(lines.size());
    runParallel(lines.size(), defaultThreads(), [&](size_t i) {
        DecodedMp3 pcm = decodeMp3(kAssets + lines[i].file);
        if (!pcm.error.empty()) return void(errors[i] = pcm.error);
        heard[i] = recognise(pcm.samples, int(pcm.rate), errors[i]);
        if (errors[i].empty())
            scores[i] = wordErrors(memberText(lines[i]), heard[i], lines[i].letter, errors[i]);
    });
    int wrong = 0, words = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(errors[i], "") << lines[i].file;
        wrong += scores[i].errors, words += scores[i].words;
        if (scores[i].errors)
            std::printf("%-28s %d/%d  \"%s\" heard as \"%s\"\n", lines[i].file.c_str(), scores[i].errors,
                        scores[i].words, memberText(lines[i]).c_str(), heard[i].c_str());
    }
    double rate = 100.0 * wrong / words;
    std::printf("word error rate %d/%d = %.1f %% over %zu lines\n", wrong, words, rate, lines.size());
    EXPECT_LE(rate, 30.0);
}

// The same scoring on made-up cases: alike-sounding words, numbers and letters.
TEST(ClearWords, ScoringCountsHomophonesNumbersAndLetters) {
    struct Case {
        const char* meant;
        const char* heard;
        char letter;
        int errors, words;
    } cases[] = {
        {"I can see the sea!", "i can sea the see", 0, 0, 5},
        {"12", "twelve", 0, 0, 1},
        {"12", "to our house", 0, 3, 1},
        {"Aitch", "h", 'H', 0, 1},
        {"Aitch", "age", 'H', 1, 1},
        {"Double you", "double you", 'W', 0, 1},
        {"Bee", "be", 'B', 0, 1},
        {"Hello there", "", 0, 2, 2},
    };
    for (const auto& c : cases) {
        std::string error;
        WordErrors w = wordErrors(c.meant, c.heard, c.letter, error);
        ASSERT_EQ(error, "");
        EXPECT_EQ(w.errors, c.errors) << c.meant << " / " << c.heard;
        EXPECT_EQ(w.words, c.words) << c.meant;
    }
}

// Steps far above the signal around them, one pitch period apart, are a robotic buzz: at most one a
// second in any voice line, acted ones included.
TEST(VoiceLines, HaveNoBuzz) {
    auto lines = voiceLines();
    ASSERT_GE(lines.size(), 96u);
    for (const auto& j : lines) {
        DecodedMp3 pcm = decodeMp3(kAssets + j.file);
        ASSERT_EQ(pcm.error, "") << j.file;
        EXPECT_LE(stepsPerSecond(pcm.samples, int(pcm.rate)), 1.0) << j.file;
    }
}

// What the speech program itself gives never reaches full scale (the generator's loudness comes after).
TEST(VoiceLines, TheSpeechProgramNeverReachesFullScale) {
    std::ifstream in(kAssets + kSoundList);
    ASSERT_TRUE(in) << kAssets + kSoundList;
    std::map<std::string, std::pair<double, int>> raw;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, kind;
        double peak = -1;
        int full = -1;
        std::getline(fields, file, '\t');
        std::getline(fields, kind, '\t');
        if (kind == "voice" && fields >> peak >> full) raw[file] = {peak, full};
    }
    for (const auto& j : voiceLines()) {
        auto it = raw.find(j.file);
        ASSERT_NE(it, raw.end()) << j.file << " has no figures in " << kSoundList;
        EXPECT_EQ(it->second.second, 0) << j.file << " reached full scale (peak " << it->second.first << ")";
        EXPECT_LT(it->second.first, 0.99) << j.file;
    }
}

// The end fades in the quiet after the last sound: the last 20 ms before the pause (if any) are at
// least 55 dB below the line's peak, so no hiss or vowel is cut off by the fade.
TEST(VoiceLines, EndingsFadeAfterTheLastSound) {
    for (const auto& j : voiceLines()) {
        DecodedMp3 pcm = decodeMp3(kAssets + j.file);
        ASSERT_EQ(pcm.error, "") << j.file;
        double pause = Params::parse(j.entry->params).number("pause", 0);
        size_t end = pcm.samples.size() - std::min(pcm.samples.size(), size_t(std::lround(pause * pcm.rate)));
        size_t window = size_t(pcm.rate / 50);
        ASSERT_GT(end, window) << j.file;
        double tail = rmsOf(pcm.samples, end - window, end), top = synth::peak(pcm.samples);
        EXPECT_LT(20 * std::log10(std::max(tail, 1e-9) / top), -55.0) << j.file;
    }
}

// The background music: over two minutes of at least four sections that differ in instrument,
// harmony or accompaniment, no bar of melody played more than four times, at the voices' loudness.
TEST(BackgroundMusic, IsLongVariedAndAtItsLoudness) {
    Catalogue cat = Catalogue::loadDir(TOYPHONE_SOURCE_DIR "/assets");
    const CatalogueEntry* entry = nullptr;
    for (const auto& e : cat.entries)
        if (e.pattern == "bg_Music.mp3") entry = &e;
    ASSERT_NE(entry, nullptr);
    Params p = Params::parse(entry->params);
    tune::Score score = tune::compose(static_cast<uint64_t>(p.number("seed", 1)), p.number("bpm", 112));
    EXPECT_GE(score.seconds(), 120.0);
    std::set<std::string> kinds;
    for (const auto& s : score.sections)
        kinds.insert(std::to_string(int(s.lead)) + "/" + std::to_string(s.shaker) + "/" +
                     std::to_string(s.walkingBass) + "/" + std::to_string(s.sustainedPad));
    std::map<int, std::string> progressions;
    std::map<std::string, int> uses;
    for (const auto& bar : score.bars) {
        progressions[bar.section] += std::to_string(bar.root) + ":" + std::to_string(bar.third) + " ";
        ++uses[tune::melodyKey(bar)];
    }
    std::set<std::string> harmonies;
    for (const auto& [section, chords] : progressions)
        harmonies.insert(chords);
    EXPECT_GE(harmonies.size(), 4u) << "sections with a chord progression of their own";
    EXPECT_GE(kinds.size(), 4u) << "sections differing in instrument or accompaniment";
    for (const auto& [key, n] : uses)
        EXPECT_LE(n, 4) << "a bar of melody is played " << n << " times: " << key;

    DecodedMp3 pcm = decodeMp3(kAssets + "bg_Music.mp3");
    ASSERT_EQ(pcm.error, "");
    EXPECT_NEAR(pcm.seconds(), score.seconds(), 0.05);
    EXPECT_NEAR(measureSound(pcm.samples, int(pcm.rate)).rmsDb, -17.0, 1.0);
}

// The same seed composes the same piece; another seed another one.
TEST(BackgroundMusic, TheSeedDecidesThePiece) {
    auto keys = [](uint64_t seed) {
        std::string all;
        for (const auto& bar : tune::compose(seed, 132).bars)
            all += tune::melodyKey(bar) + "|";
        return all;
    };
    EXPECT_EQ(keys(7), keys(7));
    EXPECT_NE(keys(7), keys(8));
}

} // namespace
