#include "engine/log.h"

#include "capture_recorder.h"

#include <gtest/gtest.h>

TEST(Log, GameLinesAreTracedButEngineWarningsAreNot) {
    testing_support::CaptureRecorder rec;
    engine::logf("Item No %d", 7);
    engine::log("tag_value 3");
    engine::warn("missing asset: nothing.png");
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"log Item No 7", "log tag_value 3"}));
}

// A file full of distinct broken names must not grow the set of shown warnings without end: each
// warning shows once, and past the limit a single line says the rest are dropped.
TEST(Log, WarningsShowOnceAndStopAfterTheLimit) {
    testing::internal::CaptureStderr();
    engine::warn("cannot load \"a.png\"");
    engine::warn("cannot load \"a.png\"");
    for (int i = 0; i < 1200; ++i)
        engine::warnf("cannot load \"broken-%d.png\"", i);
    engine::warn("cannot load \"late.png\"");
    std::string err = testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\"a.png\""), 1u);
    EXPECT_EQ(count("too many different warnings"), 1u);
    EXPECT_EQ(count("late.png"), 0u);
    EXPECT_LT(count("broken-"), 1000u);
}
