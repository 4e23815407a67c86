/*
 * Checks how events become trace text: single values through traceJson, whole lines through a
 * Trace that writes to a string, and which output a trace path leads to. Event calls take no time;
 * setFrames sets it, and the lines that follow carry it. Whole lines are compared as exact text,
 * so field order and number format are part of what must not change.
 */
#include "host/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

TEST(Trace, NumbersPrintCompactlyAndTheSameEveryTime) {
    struct Case {
        // The JSON value stores a float widened to a double, about 0.20000000298 for 0.2f, so the
        // short form has to be recovered when printing. JSON has no NaN or infinity, hence null.
        nlohmann::ordered_json value;
        const char* text;
    };
    const Case cases[] = {
        {0.2f, "0.2"}, // a float prints as that float, not as its double expansion
        {0.95f, "0.95"},
        {384.0f, "384"},
        {1.0 / 3, "0.3333333333333333"}, // a true double keeps its precision
        {-0.0f, "0"},
        {std::nan(""), "null"},
        {INFINITY, "null"},
        {7, "7"},
        {-20000, "-20000"},
        {true, "true"},
        {"a\"b\n", "\"a\\\"b\\n\""},
        {std::string("\xff"
                     "x"),
         "\"\xef\xbf\xbdx\""}, // a bad byte becomes U+FFFD, the line stays JSON
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::traceJson(c.value), c.text) << c.text;
}

TEST(Trace, LinesCarryTimeThenKindThenFieldsInOrder) {
    std::ostringstream out;
    host::Trace trace(&out);
    // 61 / 60 is 1.01667, printed with three decimals.
    trace.setFrames(61);
    trace.sound("bg_Music.mp3", true, 0.2f, 3);
    // Without a result the field is left out, while an empty argument list is still written as [].
    trace.javaCall("c/A", "showIconAd", "(IIII)V", {898, 61, 126, 168}, std::nullopt);
    trace.javaCall("c/A", "bannerHeight", "()Ljava/lang/String;", {}, std::string("0"));
    trace.settingInt("LevelPlay7", 1);
    trace.analyticsScreen("MainScreen", "MainScreen");
    trace.entry("PlexADOnUserEarnedReward", "java");
    EXPECT_EQ(
        out.str(),
        "{\"t\":1.017,\"ev\":\"sound\",\"file\":\"bg_Music.mp3\",\"loop\":true,\"volume\":0.2,\"id\":3}\n"
        "{\"t\":1.017,\"ev\":\"java\",\"class\":\"c/A\",\"method\":\"showIconAd\",\"sig\":\"(IIII)V\","
        "\"args\":[898,61,126,168]}\n"
        "{\"t\":1.017,\"ev\":\"java\",\"class\":\"c/A\",\"method\":\"bannerHeight\","
        "\"sig\":\"()Ljava/lang/String;\",\"args\":[],\"result\":\"0\"}\n"
        "{\"t\":1.017,\"ev\":\"setting\",\"key\":\"LevelPlay7\",\"type\":\"int\",\"value\":1}\n"
        "{\"t\":1.017,\"ev\":\"analytics\",\"op\":\"screen\",\"name\":\"MainScreen\",\"class\":"
        "\"MainScreen\"}\n"
        "{\"t\":1.017,\"ev\":\"entry\",\"name\":\"PlexADOnUserEarnedReward\",\"thread\":\"java\"}\n");
}

// No --trace: every kind of line goes nowhere, not to standard output or error either. The same lines
// with --trace - do reach standard output, so the capture below would see them.
TEST(Trace, NoStreamRecordsNothing) {
    for (const char* path : {"", "-"}) {
        std::ofstream file;
        // Starts at a real stream on purpose: if an empty path left the pointer alone, the lines
        // would land in the capture and fail the test.
        std::ostream* out = &std::clog;
        ASSERT_TRUE(host::openTraceOutput(path, file, out));
        EXPECT_FALSE(file.is_open());
        std::ostringstream captured;
        auto* oldOut = std::cout.rdbuf(captured.rdbuf());
        auto* oldErr = std::cerr.rdbuf(captured.rdbuf());
        auto* oldLog = std::clog.rdbuf(captured.rdbuf());
        {
            // The trace ends inside the block, while the streams are still captured. They get
            // their own buffers back before `captured` goes away.
            host::Trace trace(out);
            trace.setFrames(5);
            trace.log("dropped");
            trace.event("custom", {{"n", 1}});
            trace.sound("a.mp3", false, 1, 1);
            trace.javaCall("c/A", "m", "()V", {}, std::nullopt);
            trace.javaMissing("c/A", "m", "()V");
            trace.settingBool("Wand", true);
            trace.vibrate(0.5);
            trace.flush();
        }
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
        std::clog.rdbuf(oldLog);
        const std::string text = captured.str();
        // Seven calls write a line each; setFrames and flush write none.
        if (*path)
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7) << text;
        else
            EXPECT_EQ(text, "");
    }
}

} // namespace
