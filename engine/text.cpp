/*
 * Two stateless helpers: one decodes each UTF-8 sequence to check it, the other cuts a token to a
 * bounded length and quotes it.
 */
#include "engine/text.h"

namespace engine {

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here, before s[i + k] could read past
        // it.
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length: the bytes C0 80 give len 2 and cp 0, below
        // 0x80, so they are refused as overlong.
        if (cp < smallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::string quoteToken(std::string_view token) {
    constexpr size_t kShown = 80;
    auto continues = [&](size_t i) { return (static_cast<unsigned char>(token[i]) & 0xC0) == 0x80; };
    // 80 characters of UTF-8 text (a continuation byte belongs to the character before it), and never
    // more than 4 bytes a character for text that is not UTF-8.
    size_t end = 0;
    // 100 two-byte characters stop at end = 160, after 80 characters; 400 stray continuation bytes
    // count as one character and stop at 320.
    for (size_t chars = 0; end < token.size() && end < 4 * kShown && chars < kShown; ++chars)
        for (++end; end < token.size() && continues(end) && end < 4 * kShown;)
            ++end;
    std::string out = "'";
    for (char c : token.substr(0, end))
        out += c == '\0' ? std::string_view("\\0") : std::string_view(&c, 1);
    if (end < token.size()) out += "...";
    return out + "'";
}

} // namespace engine
