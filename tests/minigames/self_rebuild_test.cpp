// A game that rebuilds its own scene (a page turn, the next board) yields to a pop-up asked for in the
// same instant: the pop-up opens over the game, and the stack never holds a game over a game.
#include "level_script.h"
#include "support/replay.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int level;
    const char* rebuildTap; // the tap that makes the game rebuild its scene
    const char* game;
};

TEST(SelfRebuild, YieldsToTheExitPopUpAskedForInTheSameInstant) {
    const Case cases[] = {{6, "tap 596 816\n", "ColorPage"}, {6, "tap 580 205\n", "ColorPage"}};
    for (const Case& c : cases) {
        std::string script = levelscript::open(c.level) + "wait 3\nkey back\n" + c.rebuildTap + "wait 1\n";
        script += "tap 63 775\nwait 1\n"; // a later tap on the play-area button must not stack a third scene
        auto r = replay::run(script, {.seed = 3});
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        int maxDepth = 0;
        for (const auto& e : r.ofKind("scene")) {
            maxDepth = std::max(maxDepth, e["depth"].get<int>());
            if (e["depth"].get<int>() == 2) {
                EXPECT_NE(e["scene"], c.game) << c.rebuildTap;
            }
        }
        EXPECT_LE(maxDepth, 2) << c.rebuildTap;
        EXPECT_EQ(r.last("scene")["scene"], "Exit_PopUp_Ad_View") << c.rebuildTap;
    }
}

} // namespace
