// What the Java side answers to the game's three text queries: any bytes, through the same Java call
// facility the game uses.
#include "engine/java.h"
#include "host/java_side.h"
#include "host/script.h"
#include "services/JavaCall.h"
#include "services/Plexad.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Java java;
    static host::JavaSide side;
    static bool installed = [] {
        side.install(java);
        engine::setJava(&java);
        return true;
    }();
    (void)installed;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* query : host::kJavaQueries)
        side.setAnswer(query, text);
    // The game reads the text as the Java facility hands it over ("" for text that is not UTF-8).
    const std::string seen = engine::stringFromJava(text);
    if (Plexad::getBannerHeight() != bridge::intFromText(seen)) std::abort();
    bool icon = Plexad::isIconADLoaded(), interstitial = Plexad::isInterstitalADLoaded();
    if (icon != interstitial || icon != bridge::isYes(seen)) std::abort();
    return 0;
}
