#pragma once
// Numbers as text, written and read by one implementation on every platform the game builds for, so
// a trace reads the same byte for byte wherever it was made.
#include <string>
#include <string_view>

namespace engine {

// The shortest text that reads back as exactly this value, fixed or scientific ("1e+20") whichever
// is shorter (fixed on a tie): what std::to_chars(first, last, value) writes.
void appendShortest(std::string& out, double value);
void appendShortest(std::string& out, float value);

// A decimal number, all of `text`: an optional '-', digits with an optional '.', an optional
// exponent. No sign '+', white space, hexadecimal, "inf" or "nan". False for anything else and for
// a value out of range.
bool parseDecimal(std::string_view text, double& value);

} // namespace engine
