#pragma once
// Text that comes from outside the game: files, command lines, the host.
#include <string>
#include <string_view>

namespace engine {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s);

// A token as a message shows it, in single quotes: at most 80 characters (then "..."), a NUL as \0,
// so one odd line can neither flood the terminal nor cut the message short.
std::string quoteToken(std::string_view token);

} // namespace engine
