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
