// Text from outside the game that the fuzz targets found mishandled, kept as cases.
#include "host/script.h"

#include <gtest/gtest.h>

namespace {

// A line of nothing but white space of any kind, or a comment after it, is blank: it used to reach
// the command parser with no words and read past the end of them.
TEST(HostileText, ScriptLinesOfOddWhiteSpaceAreBlank) {
    for (const char* text : {"\v#\n6\n", "\v\n", "\f\n", " \v\t# note\n", "\r\n", "\v\f\r\n"}) {
        auto r = host::parseScript(text, "odd.script");
        if (auto* err = std::get_if<host::ParseError>(&r)) {
            // Only the "6" of the first case is a real (bad) line.
            EXPECT_EQ(err->message, "odd.script:2: unknown command '6'") << text;
        } else {
            EXPECT_TRUE(std::get<host::Script>(r).lines.empty());
        }
    }
}

} // namespace
