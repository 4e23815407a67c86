#pragma once
// Level 2, the pretend chat: the toy phone with its status bar and a chat window over a three-page
// keyboard of text stickers, emoji and animated pictures. The child's tap posts the item on the right
// with the child's avatar; a moment later the friend answers on the left with a random item and a
// giggle, and the whole chat slides up with each exchange.
#include "engine/button.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/layout.h"
#include "engine/page_view.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

class ChattingView : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(ChattingView)
    static engine::Scene* createScene() { return kit::createScene<ChattingView>(); }
    static ChattingView* create() { return kit::create<ChattingView>(); }
    bool init() override;

    void click_level(engine::Ref* sender, engine::TouchEventType type);
    void timer_update_method(float dt);

    void GenerateRightUser();
    void GenerateLeftUser();
    void generaterandom(engine::Vec2 position = {});

    // The chat items: each builds one composition whose main sprite sits at `position`.
    void stiker1_Animation(engine::Vec2 position);
    void stiker2_Animation(engine::Vec2 position);
    void stiker3_Animation(engine::Vec2 position);
    void stiker4_Animation(engine::Vec2 position);
    void stiker5_Animation(engine::Vec2 position);
    void Emoji_Animation(engine::Vec2 position);
    void randomEmoji_Animation(engine::Vec2 position);
    void Gif1_Animation(engine::Vec2 position);
    void Gif2_Animation(engine::Vec2 position);
    void Gif3_Animation(engine::Vec2 position);
    void Gif4_Animation(engine::Vec2 position);
    void Gif5_Animation(engine::Vec2 position);

    // Node pointers are not owned: each node belongs to its parent.
    engine::Sprite* busyMarker = nullptr;
    engine::Sprite* chatBackground = nullptr;
    engine::Label* hourLabel = nullptr;
    engine::Label* minuteLabel = nullptr;
    engine::PageView* stickerPager = nullptr;
    engine::Layout* keyboardPages[3] = {};
    engine::Button* keyboardButtons[15] = {};
    int itemCount = 0;
    int emojiIndex = 0;

  private:
    void buildKeyboard();
    void slideChatUp();
    // Item kind k (1..15) on the child's side or the friend's.
    void buildItem(int kind, bool childSide);
    void postItem(engine::Sprite* main);
    void emojiItem(const char* bubbleFile, engine::Vec2 anchor, int emoji, engine::Vec2 position,
                   engine::Vec2 shineAt);
};
