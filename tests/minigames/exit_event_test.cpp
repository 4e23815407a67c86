// The games without an analytics name of their own log no exit event when the child leaves them
// through the exit pop-up's yes: not the pretend phone call's, opened just before, and not an empty one.
#include "level_script.h"
#include "support/replay.h"

#include <gtest/gtest.h>

namespace {

struct Game {
    int level;
    const char* className;
};

class LeavingAfterThePhoneCall : public ::testing::TestWithParam<Game> {};

TEST_P(LeavingAfterThePhoneCall, LogsNoStaleExitEvent) {
    const Game game = GetParam();
    auto r = replay::run(levelscript::afterPhoneCall(game.level) +
                         "wait 1\nkey back\nwait 1\ntap-node texture=ExitScreen_yes_button.png\nwait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long level = r.indexOf({{"ev", "scene"}, {"scene", game.className}});
    ASSERT_GE(level, 0);
    ASSERT_GT(r.indexOf({{"ev", "scene"}, {"scene", "LevelScreen"}}, level), level)
        << "left through the pop-up";
    EXPECT_FALSE(r.has({{"ev", "analytics"}, {"op", "event"}, {"name", "CallingViewExit"}}));
    EXPECT_FALSE(r.has({{"ev", "analytics"}, {"op", "event"}, {"name", ""}}));
}

INSTANTIATE_TEST_SUITE_P(Games, LeavingAfterThePhoneCall,
                         ::testing::Values(Game{9, "ColorPopItView"}, Game{10, "DressUpView"},
                                           Game{11, "AnimalView"}, Game{12, "PopItView"}),
                         [](const ::testing::TestParamInfo<Game>& info) {
                             return std::string(info.param.className);
                         });

} // namespace
