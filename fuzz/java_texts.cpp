// What the Java side answers to the game's three text queries: any bytes, through the same Java call
// facility the game uses. What the game makes of them is worked out here another way: well-formed
// UTF-8 by the byte ranges of the Unicode standard's table, the number by the C library's strtol.
#include "engine/java.h"
#include "host/java_side.h"
#include "host/script.h"
#include "services/Plexad.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

bool wellFormedUtf8(const std::string& s) {
    struct Row {
        unsigned char first0, first1, second0, second1;
        size_t length;
    };
    static constexpr Row rows[] = {
        {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    for (size_t i = 0; i < s.size();) {
        const Row* row = nullptr;
        for (const Row& r : rows)
            if (byte(i) >= r.first0 && byte(i) <= r.first1) row = &r;
        if (!row || i + row->length > s.size()) return false;
        if (row->length > 1 && (byte(i + 1) < row->second0 || byte(i + 1) > row->second1)) return false;
        for (size_t k = 2; k < row->length; ++k)
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
        i += row->length;
    }
    return true;
}

// Leading white space, a sign, decimal digits up to anything else, clamped to the int range.
int decimal(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace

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
    // Text that is not UTF-8 reaches the game as "".
    const std::string seen = wellFormedUtf8(text) ? text : std::string();
    if (Plexad::getBannerHeight() != decimal(seen)) std::abort();
    bool icon = Plexad::isIconADLoaded(), interstitial = Plexad::isInterstitalADLoaded();
    if (icon != interstitial || icon != (text == "YES")) std::abort();
    return 0;
}
