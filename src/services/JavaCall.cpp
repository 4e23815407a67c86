/*
 * Fetches text answers from Java and reads them as yes or no or as a number, with a defined result
 * for missing or odd text.
 */
#include "services/JavaCall.h"

#include <cctype>
#include <climits>

namespace bridge {

std::string callString(const char* cls, const char* method, const char* sig) {
    engine::JavaMethodInfo info;
    if (!engine::java().getStaticMethodInfo(info, cls, method, sig)) return {};
    std::string text = engine::stringFromJava(engine::java().callStaticStringMethod(info));
    engine::java().deleteLocalRef({});
    return text;
}

bool isYes(const std::string& text) {
    return text == "YES";
}

int intFromText(const std::string& text) {
    size_t i = 0;
    // The cast matters: isspace and isdigit are undefined for negative char values, which bytes
    // above 127 can be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // One past INT_MAX is let through so that "-2147483648" is read exactly; stopping beyond
        // it keeps value far from overflowing on long digit strings.
        if (value > static_cast<long long>(INT_MAX) + 1) break; // already beyond either limit
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace bridge
