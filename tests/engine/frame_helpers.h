#pragma once
// Shared set-up for the engine tests: a fresh director per test and a clock that runs whole frames.
#include "engine/director.h"
#include "engine/scene.h"

#include <gtest/gtest.h>

namespace enginetest {

inline constexpr double kFrame = 1.0 / 60;

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Director::reset(); }
    void TearDown() override { engine::Director::reset(); }

    engine::Director& director() { return engine::Director::instance(); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            director().mainLoop(kFrame);
    }
    // A scene that is running (its first frame has been run).
    engine::Scene* runningScene() {
        auto* s = engine::Scene::create();
        director().runWithScene(s);
        frames(1);
        return s;
    }
};

} // namespace enginetest
