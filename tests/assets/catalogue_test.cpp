/*
 * Tests how catalogue text becomes a list of asset files. Text goes through parse, then either
 * expand, which turns patterns into jobs, or plannedJobs, which also checks voice lines and
 * compares the jobs with a check list. Problems come back as message strings, so the tests read
 * the error lists instead of expecting exceptions. Most cases use small inline catalogues; one
 * loads the project's own assets directory.
 */
#include "catalogue.h"
#include "generator.h"

#include <gtest/gtest.h>

namespace {

// A piece of catalogue text and the file names it must give. The vectors are compared whole, so
// order and count matter too.
struct Expansion {
    const char* line;
    std::vector<std::string> files;
};

class CatalogueExpansion : public ::testing::TestWithParam<Expansion> {};

TEST_P(CatalogueExpansion, ExpandsPatternOverRange) {
    Catalogue cat;
    cat.parse(GetParam().line, "t.cat");
    auto jobs = cat.expand();
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(cat.errors.empty()) << cat.errors.front();
    std::vector<std::string> files;
    for (const auto& j : jobs)
        files.push_back(j.file);
    EXPECT_EQ(files, GetParam().files);
}

// Ranges include both ends: 9..11 gives three files, and plain %d does not pad, so 9 and 10 differ
// in length. Quotes allow spaces in a name, and text holding only comments and blanks gives no
// jobs and no error.
INSTANTIATE_TEST_SUITE_P(
    Patterns, CatalogueExpansion,
    ::testing::Values(
        Expansion{"image a.png - 4x4 d | x", {"a.png"}},
        Expansion{"image New_Level_%d.png 9..11 4x4 d | x",
                  {"New_Level_9.png", "New_Level_10.png", "New_Level_11.png"}},
        // "0%d" is a literal zero, "%02d" pads: both forms occur in the game's names.
        Expansion{"image Vuq_B_0%d_Num.png 9..10 4x4 d", {"Vuq_B_09_Num.png", "Vuq_B_010_Num.png"}},
        Expansion{"frame Touch_ani_%02d.png 1..2 4x4 d", {"Touch_ani_01.png", "Touch_ani_02.png"}},
        Expansion{"voice Alphabet_%c.mp3 A..C - say | {}",
                  {"Alphabet_A.mp3", "Alphabet_B.mp3", "Alphabet_C.mp3"}},
        Expansion{"sound \"3 star add.mp3\" - - pop # a comment", {"3 star add.mp3"}},
        Expansion{"# only a comment\n\n   \n", {}}));

class CatalogueRejects : public ::testing::TestWithParam<const char*> {};

// labels: hostile
TEST_P(CatalogueRejects, MalformedLineGivesAMessageNotACrash) {
    Catalogue cat;
    cat.parse(GetParam(), "bad.cat");
    cat.expand();
    // Must be an ASSERT: the next line calls front(), which needs at least one message.
    ASSERT_FALSE(cat.errors.empty());
    EXPECT_EQ(cat.errors.front().rfind("bad.cat:1:", 0), 0u) << cat.errors.front();
}

// In order: an unknown kind, nothing after the size, an unclosed quote, a placeholder without a
// range, a range without a placeholder, two placeholders, a range running backwards, one from a
// letter to a digit, and an unsupported placeholder.
INSTANTIATE_TEST_SUITE_P(Lines, CatalogueRejects,
                         ::testing::Values("picture a.png - 4x4 d", "image a.png - 4x4",
                                           "image \"a.png - 4x4 d", "image a_%d.png - 4x4 d",
                                           "image a.png 1..3 4x4 d", "image a_%d_%d.png 1..3 4x4 d",
                                           "image a_%d.png 5..2 4x4 d", "image a_%c.png A..7 4x4 d",
                                           "image a_%s.png 1..2 4x4 d"));

// A voice line the speech program cannot say is refused before anything is made, with its line.
class VoiceLineRejects : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// labels: hostile
TEST_P(VoiceLineRejects, WithItsFileAndLine) {
    Catalogue cat;
    cat.parse(std::string("# voices\n") + GetParam().first, "bad.cat");
    std::vector<std::string> errors;
    plannedJobs(cat, "", errors);
    ASSERT_EQ(errors.size(), 1u) << GetParam().first;
    EXPECT_EQ(errors[0].rfind("bad.cat:2: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().second), std::string::npos) << errors[0];
}

// Each text is paired with a fragment its message must contain. In the last one the middle item of
// three is empty, so the message names the expanded file n_2.mp3 and not the pattern.
INSTANTIATE_TEST_SUITE_P(
    Lines, VoiceLineRejects,
    ::testing::Values(std::pair{"voice a.mp3 - voice=robot say | Hello", "unknown voice 'robot'"},
                      std::pair{"voice a.mp3 - voice=slt;rm say | Hello", "unknown voice"},
                      std::pair{"voice a.mp3 - shift=13 say | Hello", "shift 13 is out of range"},
                      std::pair{"voice a.mp3 - shift=-20 say | Hello", "shift -20 is out of range"},
                      std::pair{"voice a.mp3 - pitch=900 say | Hello", "pitch 900 is out of range"},
                      std::pair{"voice a.mp3 - pitch=20 say | Hello", "pitch 20 is out of range"},
                      std::pair{"voice a.mp3 - speed=0 say | Hello", "speed 0 is out of range"},
                      std::pair{"voice a.mp3 - - say |", "no words"},
                      std::pair{"voice a.mp3 - - say", "no words"},
                      std::pair{"voice n_%d.mp3 1..3 - say | one;;three", "'n_2.mp3' has no words"}));

// Shifts of -12 and 12 are accepted while 13 is refused above, which fixes the upper limit. A
// pitch of 0 is accepted although 20 is refused as too low, so zero stands apart from the range.
TEST(VoiceLineAccepts, TheVoicesAndTheirRanges) {
    Catalogue cat;
    cat.parse("voice a.mp3 - voice=rms,pitch=140,shift=-12,speed=0.5 say | Hello\n"
              "voice b.mp3 - pitch=0,shift=12 say | Hi",
              "good.cat");
    std::vector<std::string> errors;
    plannedJobs(cat, "", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Three numbered files and two lettered ones make five jobs. Index 1 is n_2, which takes the
// second item without its leading space; index 4 is L_B, whose letter replaces the braces.
TEST(CatalogueText, MemberTextPicksTheItemOrFillsThePlaceholder) {
    Catalogue cat;
    cat.parse("voice n_%d.mp3 1..3 - say | one; two; three\nvoice L_%c.mp3 A..B - say | letter {}", "t.cat");
    auto jobs = cat.expand();
    ASSERT_EQ(jobs.size(), 5u);
    EXPECT_EQ(memberText(jobs[1]), "two");
    EXPECT_EQ(memberText(jobs[4]), "letter B");
}

TEST(CatalogueSize, ParsesOnlyPositiveWidthByHeight) {
    int w = 0, h = 0;
    EXPECT_TRUE(parseSize("768x1024", w, h));
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 1024);
    // A missing height, a zero, a negative number, trailing text and non-numbers must all be
    // refused.
    for (const char* bad : {"768", "0x10", "10x-3", "10x10px", "-", "axb"})
        EXPECT_FALSE(parseSize(bad, w, h)) << bad;
}

// The real catalogue: parses cleanly, names each file once, knows every recipe and covers the check list.
TEST(GameCatalogue, CoversTheCheckListWithoutProblems) {
    Catalogue cat = Catalogue::loadDir(TOYPHONE_SOURCE_DIR "/assets");
    std::vector<std::string> errors;
    auto jobs = plannedJobs(cat, TOYPHONE_SOURCE_DIR "/assets/checklist.txt", errors);
    // Adds one failure per message, so a single run lists every problem found.
    for (const auto& e : errors)
        ADD_FAILURE() << e;
    // A lower bound, so adding assets does not break the test.
    EXPECT_GE(jobs.size(), 754u);
}

// The list asks for a.mp3, which the catalogue makes, and b.png, which it does not, so exactly one
// message is due.
TEST(GameCatalogue, MissingCheckListNameIsReported) {
    Catalogue cat;
    cat.parse("sound a.mp3 - - pop", "t.cat");
    std::string list = ::testing::TempDir() + "/checklist.txt";
    FILE* f = std::fopen(list.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("a.mp3\nb.png\n", f);
    // Closing flushes the text to disk before plannedJobs reads the file.
    std::fclose(f);
    std::vector<std::string> errors;
    plannedJobs(cat, list, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'b.png'"), std::string::npos);
}

} // namespace
