// Found by the monkey: two of the panel's ways out asked for in the same frame (the menu's pop-up
// arriving as the back key is pressed, the play area with the back key) stacked a pop-up on a pop-up.
#include "minigames/kit_fixture.h"

#include "minigames/MiniGameKit.h"
#include "minigames/coin_panal.h"

namespace {

enum class Way { MenuPopUp, PlayArea, Back };

class PanelSceneChanges : public kittest::Stage {
  protected:
    void SetUp() override {
        Stage::SetUp();
        panel = kit::startSteps(addGame("FlyingView"));
        ASSERT_NE(panel, nullptr);
        LEVEL_NO = 4;
    }
    void take(Way w) {
        switch (w) {
        case Way::MenuPopUp: // what the menu button's press ends with
            panel->Replace_Level();
            break;
        case Way::PlayArea:
            tap({63, 775});
            break;
        case Way::Back:
            back();
            break;
        }
    }
    coin_panal* panel = nullptr;
};

TEST_F(PanelSceneChanges, OneFrameOpensOnePopUp) {
    const std::pair<Way, Way> cases[] = {{Way::MenuPopUp, Way::Back},
                                         {Way::PlayArea, Way::Back},
                                         {Way::Back, Way::PlayArea},
                                         {Way::Back, Way::MenuPopUp},
                                         {Way::PlayArea, Way::MenuPopUp}};
    auto& director = engine::Director::instance();
    for (auto [first, second] : cases) {
        SCOPED_TRACE(std::to_string(int(first)) + " then " + std::to_string(int(second)));
        take(first);
        take(second);
        frames(1);
        EXPECT_EQ(director.sceneDepth(), 2u);
        director.popScene();
        wait(2.5); // past the back key's guard
        ASSERT_EQ(director.sceneDepth(), 1u);
    }
}

} // namespace
