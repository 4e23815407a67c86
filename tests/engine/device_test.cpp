/*
 * Checks the device's overridden clock, which runs on game time, and that a vibration reaches the
 * recorder.
 */
#include "engine/device.h"

#include "capture_recorder.h"

#include <gtest/gtest.h>

TEST(Device, ClockOverrideAdvancesWithGameTime) {
    // The override is set at game time 100, so only seconds after that count: 59.9 leave 9:59 as
    // it is, 60 make it 10:00, and 61 carry 23:59 past midnight to 0:00.
    struct Case {
        int h, m;
        double since;
        int wantH, wantM;
    } cases[] = {{9, 41, 0, 9, 41},
                 {9, 59, 59.9, 9, 59},
                 {9, 59, 60, 10, 0},
                 {23, 59, 61, 0, 0},
                 {12, 0, 7200, 14, 0}};
    for (const auto& c : cases) {
        engine::Device d;
        d.setGameTime(100);
        d.setClockOverride(c.h, c.m, 100);
        d.setGameTime(100 + c.since);
        auto t = d.localTime();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->tm_hour, c.wantH) << c.h << ":" << c.m << " +" << c.since;
        EXPECT_EQ(t->tm_min, c.wantM) << c.h << ":" << c.m << " +" << c.since;
    }
}

TEST(Device, VibrateIsReported) {
    testing_support::CaptureRecorder rec;
    engine::device().vibrate(0.5);
    EXPECT_EQ(rec.take(), std::vector<std::string>{"vibrate 0.5"});
}
