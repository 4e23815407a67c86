/*
 * Turns speech samples into words with an outside recogniser, and counts how far the heard words
 * are from the intended ones. recognise writes the samples to a temporary WAV file, runs the
 * program on it and normalises its output with wordsOf. wordErrors normalises both texts the same
 * way and aligns them by edit distance, with words that share a pronunciation counting as equal.
 * The pronunciations come from a dictionary loaded once on first use and only read afterwards, so
 * threads can share it.
 */
#include "recogniser.h"

#include "process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include <unistd.h>

const char* const kRecogniserDictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

namespace {

const char* kProgram = "pocketsphinx_continuous";
const char* kInstallHint = "install the packages pocketsphinx and pocketsphinx-en-us (scripts/deps.sh does)";

// Every pronunciation of every word of the dictionary ("word(2)" lines are a word's other ones).
struct Dictionary {
    // Each pronunciation is its phones joined by single spaces, so two can be compared as plain
    // strings.
    std::map<std::string, std::set<std::string>> pronunciations;
    std::string error;
};

// call_once makes concurrent first callers wait for a single load. A failed load is not retried:
// the error stays set and the map stays empty.
const Dictionary& dictionary() {
    static std::once_flag once;
    static Dictionary dict;
    std::call_once(once, [] {
        std::ifstream in(kRecogniserDictionary);
        if (!in) {
            dict.error = std::string("cannot read ") + kRecogniserDictionary + ": " + kInstallHint;
            return;
        }
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string word, phone, phones;
            if (!(words >> word)) continue;
            // Cutting at the bracket files "read(2)" under "read", next to its first
            // pronunciation.
            if (auto paren = word.find('('); paren != std::string::npos) word.resize(paren);
            while (words >> phone)
                phones += (phones.empty() ? "" : " ") + phone;
            dict.pronunciations[word].insert(phones);
        }
    });
    return dict;
}

// Unknown words get a shared static empty set, so the returned reference is valid either way.
const std::set<std::string>& pronunciationsOf(const std::string& word) {
    static const std::set<std::string> none;
    auto it = dictionary().pronunciations.find(word);
    return it == dictionary().pronunciations.end() ? none : it->second;
}

// One shared pronunciation is enough, so "two" and "too" match when the dictionary gives both the
// same phones. A word it lacks matches only by spelling.
bool sameWord(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const auto &pa = pronunciationsOf(a), &pb = pronunciationsOf(b);
    return std::any_of(pa.begin(), pa.end(), [&](const std::string& p) { return pb.count(p) != 0; });
}

// Lower-case words; digits become the number's words (the lines count up to twenty).
std::vector<std::string> wordsOf(const std::string& text) {
    static const char* numbers[] = {"zero",     "one",      "two",      "three",   "four",    "five",
                                    "six",      "seven",    "eight",    "nine",    "ten",     "eleven",
                                    "twelve",   "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                                    "eighteen", "nineteen", "twenty"};
    std::vector<std::string> out;
    std::string word;
    auto flush = [&] {
        if (word.empty()) return;
        bool digits =
            std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit((unsigned char)c); });
        // The length test comes first so that stoi never sees a long digit string that would
        // overflow. "12" becomes "twelve" and "07" becomes "seven", while "21" stays as digits.
        if (digits && word.size() <= 2 && std::stoi(word) <= 20)
            out.push_back(numbers[std::stoi(word)]);
        else
            out.push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'')
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else
            flush();
    }
    // The last word has no separator after it, so it needs its own flush.
    flush();
    return out;
}

// Counts the fewest missing, extra or replaced words, keeping two rows of the table. row[j] is the
// cost of matching the meant words so far to the first j heard ones. With "one two" meant and "one
// too three" heard, the last row is 2, 1, 0, 1, so the result is 1 for the extra word.
int editDistance(const std::vector<std::string>& meant, const std::vector<std::string>& heard) {
    std::vector<int> row(heard.size() + 1), next(heard.size() + 1);
    for (size_t j = 0; j <= heard.size(); ++j)
        row[j] = int(j);
    for (size_t i = 1; i <= meant.size(); ++i) {
        next[0] = int(i);
        for (size_t j = 1; j <= heard.size(); ++j)
            next[j] = std::min(
                {row[j] + 1, next[j - 1] + 1, row[j - 1] + (sameWord(meant[i - 1], heard[j - 1]) ? 0 : 1)});
        // After the swap row holds the finished line, which is why the result is read from row
        // even when meant is empty.
        std::swap(row, next);
    }
    return row[heard.size()];
}

// Whether the heard words, said one after the other, sound like the word ("double you" and "w").
bool soundsLike(const std::vector<std::string>& heard, const std::string& word) {
    // Starts from one empty string and extends it by every pronunciation of each heard word in
    // turn. A word missing from the dictionary leaves no candidates, so the answer is then false.
    // The cap of 64 per step stops the combinations from multiplying: four words with three
    // pronunciations each would give 81.
    std::vector<std::string> joined = {""};
    for (const auto& w : heard) {
        std::vector<std::string> longer;
        for (const auto& start : joined)
            for (const auto& p : pronunciationsOf(w))
                if (longer.size() < 64) longer.push_back(start.empty() ? p : start + " " + p);
        joined = longer;
    }
    const auto& target = pronunciationsOf(word);
    return std::any_of(joined.begin(), joined.end(),
                       [&](const std::string& p) { return target.count(p) != 0; });
}

// Appends the low bytes of v, least significant first, as WAV requires: 16000 (0x3E80) in four
// bytes is 80 3E 00 00.
void putLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

} // namespace

// An empty result can also mean that no words were heard. error is written only on failure, so
// callers need it to tell the two apart.
std::string recognise(const synth::Samples& s, int rate, std::string& error) {
    static const std::string program = findProgram(kProgram);
    if (program.empty()) {
        error = std::string(kProgram) + " is not on PATH: " + kInstallHint;
        return "";
    }
    // The recogniser's models are made for 16 kHz, 16-bit mono; rounding (no dither) keeps it repeatable.
    synth::Samples at16k = synth::resample(s, rate, 16000);
    std::string wave = "RIFF";
    uint32_t bytes = static_cast<uint32_t>(at16k.size() * 2);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36, plus the samples.
    putLe(wave, 36 + bytes, 4);
    wave += "WAVEfmt ";
    // PCM, one channel, 16000 samples a second and 32000 bytes a second; these must agree with the
    // resampling above and the two-byte samples below.
    putLe(wave, 16, 4), putLe(wave, 1, 2), putLe(wave, 1, 2), putLe(wave, 16000, 4), putLe(wave, 32000, 4);
    putLe(wave, 2, 2), putLe(wave, 16, 2);
    wave += "data";
    putLe(wave, bytes, 4);
    // Clamping keeps a peak such as 1.5 at 32767 instead of letting it wrap to a negative sample.
    for (float v : at16k)
        putLe(wave,
              static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))),
              2);
    std::string path = (std::filesystem::temp_directory_path() / "assetgen-heard-XXXXXX").string();
    // mkstemp fills in the X's within path itself and creates a unique file, so parallel calls do
    // not overwrite each other's audio.
    int fd = mkstemp(path.data());
    if (fd < 0) {
        error = std::string("cannot make a file for the recogniser: ") + std::strerror(errno);
        return "";
    }
    bool written = ::write(fd, wave.data(), wave.size()) == static_cast<ssize_t>(wave.size());
    close(fd);
    ProgramRun run;
    bool ran = written && runProgram(program, {"-infile", path, "-logfn", "/dev/null"}, "", run, error);
    // Removed before any result is checked, so the early returns below leave no file behind.
    std::remove(path.c_str());
    if (!written) error = "cannot write the recogniser's input";
    if (!ran) return "";
    if (!run.ok()) {
        error = std::string(kProgram) + " failed (" + run.why() + "; " + kInstallHint + ")";
        return "";
    }
    std::string heard;
    for (const auto& w : wordsOf(run.out))
        heard += (heard.empty() ? "" : " ") + w;
    return heard;
}

// Returns the number of word errors followed by the number of words meant. A non-zero letter
// replaces meant with that letter's name as a single word.
WordErrors wordErrors(const std::string& meant, const std::string& heard, char letter, std::string& error) {
    if (!dictionary().error.empty()) {
        error = dictionary().error;
        return {};
    }
    std::vector<std::string> said = wordsOf(heard);
    if (letter) {
        std::string name(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
        // A letter's name may be heard as several words: "double you" for W scores 0 here, where
        // the plain distance from "w" would be 2.
        if (soundsLike(said, name)) return {0, 1};
        return {editDistance({name}, said), 1};
    }
    std::vector<std::string> words = wordsOf(meant);
    return {editDistance(words, said), static_cast<int>(words.size())};
}
