// The stored-settings file as the game finds it at launch: any bytes. Loading must keep or move the
// file aside, every read answer a value, and a write after it succeed.
#include "engine/settings.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::writeInput("settings.json", data, size);
    engine::FileSettings s(path);
    for (const char* key :
         {"LevelPlay1", "LevelPlay12", "FirstTimeRateUs", "Wand", "Dress", "EarRing", "Crown"}) {
        (void)s.getInt(key, 7);
        (void)s.getBool(key, true);
    }
    if (size > 0 && data[0] % 2) s.setInt("LevelPlay3", s.getInt("LevelPlay3") + 1);
    return 0;
}
