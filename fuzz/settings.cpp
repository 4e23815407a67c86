// The stored-settings file as the game finds it at launch: any bytes. Loading keeps the file or moves
// it aside with its bytes, every read answers a value, and a write after it succeeds: the new value
// reads back, from the store and from the file, and the other values stay as they were.
#include "engine/settings.h"
#include "scratch.h"

#include <climits>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kKeys[] = {"LevelPlay1", "LevelPlay12", "FirstTimeRateUs", "Wand", "Dress",
                             "EarRing",    "Crown"};

struct Read {
    int number;
    bool flag;
    bool operator==(const Read&) const = default;
};

std::vector<Read> readAll(const engine::Settings& s) {
    std::vector<Read> out;
    for (const char* key : kKeys)
        out.push_back({s.getInt(key, 7), s.getBool(key, true)});
    return out;
}

bool someFileHolds(const std::string& bytes) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratch(), ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        if (std::string(std::istreambuf_iterator<char>(in), {}) == bytes) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::writeInput("settings.json", data, size);
    engine::FileSettings s(path);
    const std::vector<Read> before = readAll(s);
    if (!someFileHolds(std::string(reinterpret_cast<const char*>(data), size))) std::abort();
    if (size == 0 || data[0] % 2 == 0) return 0;
    const int old = s.getInt("LevelPlay3");
    const int now = old == INT_MAX ? 0 : old + 1;
    s.setInt("LevelPlay3", now);
    if (s.getInt("LevelPlay3") != now) std::abort();
    engine::FileSettings reopened(path);
    if (reopened.getInt("LevelPlay3") != now || readAll(reopened) != before) std::abort();
    return 0;
}
