// A widget's touch area follows its transform; one scaled to nothing has none.
#include "engine/button.h"
#include "engine/director.h"
#include "engine/events.h"
#include "frame_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine;

class WidgetHit : public enginetest::EngineTest {};

TEST_F(WidgetHit, ButtonScaledToNothingIsNotTouchedAnywhere) {
    Scene* scene = runningScene();
    struct Case {
        float scale;
        Vec2 tap;
        bool hit;
    };
    // At scale 0 the button shrinks to a point, so taps at its position, at the origin and far off
    // must all miss; scales 1 and 0.5 show the same position is otherwise hit.
    const Case cases[] = {{1, {200, 300}, true},
                          {0, {200, 300}, false},
                          {0, {0, 0}, false},
                          {0, {600, 900}, false},
                          {0.5f, {200, 300}, true}};
    for (const Case& c : cases) {
        std::vector<TouchEventType> log;
        Button* b = Button::create();
        b->loadTextureNormal("");
        b->setContentSize({100, 60});
        b->setPosition({200, 300});
        b->setScale(c.scale);
        b->addTouchEventListener([&log](Ref*, TouchEventType t) { log.push_back(t); });
        scene->addChild(b);
        frames(1);
        auto& events = Director::instance().eventDispatcher();
        // The dispatcher takes view pixels from the top left, so y is flipped: a tap at 300 goes
        // in as 724.
        events.dispatchTouch(TouchPhase::Began, 0, {c.tap.x, 1024 - c.tap.y});
        events.dispatchTouch(TouchPhase::Ended, 0, {c.tap.x, 1024 - c.tap.y});
        EXPECT_EQ(!log.empty(), c.hit) << "scale " << c.scale << " tap " << c.tap.x << "," << c.tap.y;
        // The listener refers to this pass's log, and the next button takes the same position, so
        // this one must leave the scene first.
        b->removeFromParent();
        frames(1);
    }
}

} // namespace
