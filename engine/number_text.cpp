#include "engine/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// The value's decimal digits (no dot) and the power of ten of the first one, as "%.*e" writes them.
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits splitScientific(const char* text) {
    Digits d;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    if (*p == 'e') d.exponent = std::atoi(p + 1);
    return d;
}

template <typename T> bool readsBackAs(const char* text, T value) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr) == value;
    else
        return std::strtod(text, nullptr) == value;
}

// The fewest digits that read back as `value` (positive and finite); among those, the nearest.
template <typename T> Digits shortestDigits(T value) {
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buf[64];
    for (int n = 1; n < kMaxDigits; ++n) {
        std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(value));
        if (readsBackAs(buf, value)) return splitScientific(buf);
        // Next to a power of two the values below are closer together than those above, so the
        // rounded digits may miss where the next ones up still read back.
        Digits up = splitScientific(buf);
        int i = int(up.digits.size()) - 1;
        for (; i >= 0 && up.digits[i] == '9'; --i)
            up.digits[i] = '0';
        if (i < 0) {
            up.digits.insert(up.digits.begin(), '1');
            up.digits.pop_back();
            ++up.exponent;
        } else {
            ++up.digits[i];
        }
        std::string text =
            up.digits.substr(0, 1) + "." + up.digits.substr(1) + "e" + std::to_string(up.exponent);
        if (readsBackAs(text.c_str(), value)) return up;
    }
    std::snprintf(buf, sizeof buf, "%.*e", kMaxDigits - 1, static_cast<double>(value));
    return splitScientific(buf);
}

template <typename T> void appendShortestOf(std::string& out, T value) {
    if (std::signbit(value)) out += '-';
    value = std::fabs(value);
    if (value == 0) {
        out += '0';
        return;
    }
    const Digits d = shortestDigits(value);
    const int n = int(d.digits.size()), e = d.exponent;

    std::string scientific = d.digits.substr(0, 1);
    if (n > 1) scientific += "." + d.digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', std::abs(e));
    scientific += exp;

    std::string fixed;
    if (e >= n - 1) { // a whole number: its exact digits, as long as the shortest ones with zeros
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
        fixed = whole;
    } else if (e >= 0)
        fixed = d.digits.substr(0, size_t(e + 1)) + "." + d.digits.substr(size_t(e + 1));
    else
        fixed = "0." + std::string(size_t(-e - 1), '0') + d.digits;

    out += fixed.size() <= scientific.size() ? fixed : scientific;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void appendShortest(std::string& out, double value) {
    appendShortestOf(out, value);
}

void appendShortest(std::string& out, float value) {
    appendShortestOf(out, value);
}

bool parseDecimal(std::string_view text, double& value) {
    size_t i = 0, mantissaDigits = 0;
    if (i < text.size() && text[i] == '-') ++i;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++mantissaDigits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            ++mantissaDigits;
    if (mantissaDigits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t expDigits = 0;
        for (; j < text.size() && isDigit(text[j]); ++j)
            ++expDigits;
        if (expDigits == 0) return false;
        i = j;
    }
    if (i != text.size()) return false;
    const std::string copy(text); // strtod needs the terminating NUL
    errno = 0;
    const double v = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return false;
    value = v;
    return true;
}

} // namespace engine
