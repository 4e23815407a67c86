/*
 * Checks how script text becomes commands, without running a game. parseScript() gives either a
 * Script, a list of commands with their source lines, or a ParseError with one finished message,
 * and loadScript() gives the same for a file. The tests for bad input compare that message whole,
 * so the wording is part of what is fixed here. The tests for good input unwrap each command with
 * std::get, which throws if the line became another kind of command.
 */
#include "host/script.h"

#include <gtest/gtest.h>

namespace {

using host::ParseError;
using host::parseScript;
using host::Script;

// The message for a bad script, or an empty string for one that parses. A line wrongly accepted
// therefore shows up as a mismatch with the expected message.
std::string errorOf(const std::string& text) {
    auto r = parseScript(text, "s.script");
    auto* e = std::get_if<ParseError>(&r);
    return e ? e->message : "";
}

// The script may have several lines, for errors that depend on what came before.
struct BadLine {
    const char* script;
    const char* message; // the whole message, file and line included
};

// labels: hostile
TEST(Script, BadLinesAreReportedWithFileAndLine) {
    const BadLine cases[] = {
        {"jump 1 2", "s.script:1: unknown command 'jump'"},
        {"# fine\n\nwait", "s.script:3: 'wait' takes 1 argument (seconds), got 0 arguments"},
        {"wait 1 2", "s.script:1: 'wait' takes 1 argument (seconds), got 2 arguments"},
        {"wait soon", "s.script:1: bad number 'soon'"},
        {"wait -1", "s.script:1: a duration cannot be negative: '-1'"},
        {"wait nan", "s.script:1: bad number 'nan'"},
        {"wait 1e7", "s.script:1: a duration of at most 1000000 seconds, not '1e7'"},
        {"frame 1.5", "s.script:1: bad integer '1.5'"},
        {"frame -2", "s.script:1: a frame count of 0 or more, not '-2'"},
        {"tap 10", "s.script:1: 'tap' takes 2 arguments (x y), got 1 argument"},
        {"down 1 2x", "s.script:1: bad number '2x'"},
        {"drag 1 2 3 4", "s.script:1: 'drag' takes 5 arguments (x1 y1 x2 y2 seconds), got 4 arguments"},
        {"key home", "s.script:1: unknown key 'home' (only 'back')"},
        {"java isBannerLoaded YES", "s.script:1: unknown Java query 'isBannerLoaded' (isIconLoaded, "
                                    "isLoadinterstitialAd or bannerHeight)"},
        {"java", "s.script:1: 'java' takes a query name and its answer"},
        {"java-missing", "s.script:1: 'java-missing' takes 1 argument (a Java method name), got 0 arguments"},
        {"reward granted", "s.script:1: unknown reward 'granted' (loaded, failed or earned)"},
        {"store int LevelPlay1",
         "s.script:1: 'store' takes 3 arguments (int|bool KEY VALUE), got 2 arguments"},
        {"store int LevelPlay1 many", "s.script:1: bad integer 'many'"},
        {"store bool Wand yes", "s.script:1: bad bool 'yes' (true or false)"},
        {"store text Wand yes", "s.script:1: unknown store type 'text' (int or bool)"},
        {"launch\nstore bool Wand true", "s.script:2: 'store' after the game was launched (line 1)"},
        {"wait 1\nstore int K 1", "s.script:2: 'store' after the game was launched (line 1)"},
        {"tap 1 1\nlaunch", "s.script:2: 'launch' but the game was already launched (line 1)"},
        {"clock 24:00", "s.script:1: bad clock time '24:00' (HH:MM, 00:00 to 23:59)"},
        {"clock 9:5", "s.script:1: bad clock time '9:5' (HH:MM, 00:00 to 23:59)"},
        {"clock noon", "s.script:1: bad clock time 'noon' (HH:MM, 00:00 to 23:59)"},
        {"shot ../up", "s.script:1: bad shot name '../up' (letters, digits, _ - .)"},
        {"dump all", "s.script:1: 'dump' takes no arguments, got 1 argument"},
        {"tap-node", "s.script:1: 'tap-node' takes a type and/or KEY=VALUE filters (type, class, name, tag, "
                     "texture, text)"},
        {"tap-node tag=1 Button",
         "s.script:1: only the first word of 'tap-node' may be a bare type, not 'Button'"},
        {"tap-node colour=red",
         "s.script:1: unknown node field 'colour' (type, class, name, tag, texture or text)"},
        {"tap-node name=", "s.script:1: the node field 'name' needs a value"},
        {"tap-node tag=three", "s.script:1: bad integer 'three'"},
        {"tap-node Button type=Sprite", "s.script:1: the node field 'type' is given twice"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.script), c.message) << c.script;
}

TEST(Script, GoodLinesParse) {
    // Nine lines of text, of which the first is only a comment, so eight commands come out. The
    // second line ends in a carriage return and a line feed, and its 4 must still be read as a
    // number.
    auto r = parseScript("# a tour\n"
                         "store int LevelPlay3 4\r\n"
                         "java bannerHeight  90\n"
                         "java isIconLoaded\n"
                         "clock 7:05\n"
                         "wait 0.51   # rounds to 31 frames\n"
                         "frame\n"
                         "drag 0 0 100 50 0.5\n"
                         "reward earned\n",
                         "s.script");
    // The message is only built when the check fails. That matters, as std::get would throw on a
    // script that parsed well.
    ASSERT_TRUE(std::holds_alternative<Script>(r)) << std::get<ParseError>(r).message;
    const auto& lines = std::get<Script>(r).lines;
    ASSERT_EQ(lines.size(), 8u);
    // Lines are numbered as in the text, from 1 and with the comment counted, not by their place
    // among the commands.
    EXPECT_EQ(lines[0].line, 2);
    auto store = std::get<host::cmd::StoreInt>(lines[0].command);
    EXPECT_EQ(store.key, "LevelPlay3");
    EXPECT_EQ(store.value, 4);
    // The answer is the rest of the line after one space, so a leading space survives.
    EXPECT_EQ(std::get<host::cmd::JavaAnswer>(lines[1].command).text, " 90");
    // A query without an answer is accepted and means the empty answer; only a missing query name
    // is an error.
    EXPECT_EQ(std::get<host::cmd::JavaAnswer>(lines[2].command).text, "");
    auto clock = std::get<host::cmd::Clock>(lines[3].command);
    // The hour may have one digit, but the minutes need two: 7:05 is read, while 9:5 is among the
    // bad lines.
    EXPECT_EQ(clock.hours, 7);
    EXPECT_EQ(clock.minutes, 5);
    // Durations are turned into frames while parsing, at 60 a second and to the nearest: 0.51 * 60
    // = 30.6 gives 31. The drag's 0.5 s below gives exactly 30.
    EXPECT_EQ(std::get<host::cmd::Wait>(lines[4].command).frames, 31);
    // A frame line without a count means one frame.
    EXPECT_EQ(std::get<host::cmd::Frame>(lines[5].command).frames, 1);
    EXPECT_EQ(std::get<host::cmd::Drag>(lines[6].command).frames, 30);
    EXPECT_EQ(std::get<host::cmd::RewardCall>(lines[7].command).kind, host::cmd::Reward::Earned);
}

// tap-node's filters in the order written; a bare first word is the type, a value runs to the next space.
TEST(Script, TapNodeFiltersParse) {
    using Filters = std::vector<std::pair<std::string, std::string>>;
    // Only the first equals sign splits a filter, so name=a=b looks for the name "a=b". A comment
    // after the filters is dropped, even with an apostrophe in it.
    const std::pair<const char*, Filters> cases[] = {
        {"tap-node Button tag=3", {{"type", "Button"}, {"tag", "3"}}},
        {"tap-node texture=MS_Play_Button.png  # the title's play", {{"texture", "MS_Play_Button.png"}}},
        {"tap-node class=Calling_view", {{"class", "Calling_view"}}},
        {"tap-node name=a=b text=Hi", {{"name", "a=b"}, {"text", "Hi"}}},
    };
    for (const auto& [line, want] : cases) {
        auto r = parseScript(line, "s");
        ASSERT_TRUE(std::holds_alternative<Script>(r)) << std::get<ParseError>(r).message;
        const auto& t = std::get<host::cmd::TapNode>(std::get<Script>(r).lines.at(0).command);
        // Copied into plain pairs, which can be compared as one list, so a filter missing, added
        // or out of order fails.
        Filters got;
        for (const auto& f : t.filters)
            got.emplace_back(f.key, f.value);
        EXPECT_EQ(got, want) << line;
    }
}

TEST(Script, JavaAnswerKeepsTrailingSpaceAndHash) {
    // Java lines are the exception to the comment rule: after the query name the text is taken as
    // it stands, so a hash or a space at the end belongs to the answer.
    auto r = parseScript("java isLoadinterstitialAd YES \njava isIconLoaded #1\n", "s");
    const auto& lines = std::get<Script>(r).lines;
    EXPECT_EQ(std::get<host::cmd::JavaAnswer>(lines[0].command).text, "YES ");
    EXPECT_EQ(std::get<host::cmd::JavaAnswer>(lines[1].command).text, "#1");
}

// labels: hostile
TEST(Script, MissingFileIsReported) {
    auto r = host::loadScript("/nonexistent/x.script");
    ASSERT_TRUE(std::holds_alternative<ParseError>(r));
    // The failure is about the file as a whole, so the message has the path but no line number.
    EXPECT_EQ(std::get<ParseError>(r).message, "/nonexistent/x.script: cannot read the script");
}

} // namespace
