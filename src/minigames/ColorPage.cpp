// [SECTION] Building the page: init, the page layers, the pencil box, the tool buttons
// [SECTION] Pencils and the pencil-box hint
// [SECTION] Tool buttons: arrows, eraser, retry
// [SECTION] Painting and erasing
#include "minigames/ColorPage.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "state/Globals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const char* const kDabFile = "fin_new_Brush1an_Zoom.png";

// The paint texture's lower-left corner sits at design (60, 60): dabs are drawn in its own space.
constexpr float kDabOffset = 60;

std::string pageFile(int page, int layer) {
    char name[40];
    std::snprintf(name, sizeof name, "color_page_%d_use_%d.png", page, layer);
    return name;
}

} // namespace

// [SECTION] Building the page: init, the page layers, the pencil box, the tool buttons

bool ColorPage::init() {
    if (!engine::Layer::init()) return false;
    startSteps();
    // Only the arrows change the page; a stray value still opens a page that exists.
    whichcolorpage = std::clamp(whichcolorpage, 1, kPages);

    buildPage();
    // An arrow opens a neighbour page as a new scene: have its layers read meanwhile.
    for (int page : {whichcolorpage - 1, whichcolorpage + 1})
        if (page >= 1 && page <= kPages)
            for (int layer = 1; layer <= 3; ++layer)
                engine::TextureCache::instance().prefetch(pageFile(page, layer));
    buildPencilBox();
    fingerProbe = engine::Sprite::addTo(this, "CloseNormal.png", {10000, 10000});
    fingerProbe->setVisible(false);
    buildToolButtons();

    Enter_Panal(0);
    static const engine::Color3B kPalette[kPencils] = {
        {198, 106, 71}, {195, 186, 60}, {234, 200, 67}, {109, 209, 86}, {121, 234, 170}, {115, 225, 228},
        {136, 74, 232}, {205, 67, 137}, {195, 59, 51},  {173, 40, 168}, {1, 4, 172},     {82, 172, 219}};
    for (int k = 1; k <= kPencils; ++k)
        palette[k] = kPalette[k - 1];
    listenToTouches();
    return true;
}

void ColorPage::buildPage() {
    const engine::Vec2 centre = kit::designPoint(384, 512);
    engine::Sprite::addTo(this, "chat_view_bg.png", centre);
    pageShadow = engine::Sprite::addTo(this, pageFile(whichcolorpage, 3), centre);
    engine::Sprite::addTo(this, pageFile(whichcolorpage, 2), centre);
    pageMask = engine::Sprite::addTo(this, pageFile(whichcolorpage, 2), centre, -1);

    paintClip = engine::ClippingNode::create(pageMask);
    paintClip->setAlphaThreshold(0.2f);
    paintClip->setPosition(0, 0);
    addChild(paintClip);

    const engine::Size maskSize = pageMask->getContentSize();
    paintTexture = engine::RenderTexture::create(int(maskSize.width), int(maskSize.height),
                                                 engine::RenderTexture::Format::RGBA8888);
    if (paintTexture) {
        paintTexture->setPosition(pageMask->getPosition());
        paintClip->addChild(paintTexture, 10);
    }

    lineArt = engine::Sprite::addTo(this, pageFile(whichcolorpage, 1), centre, 21);
    engine::Sprite::addTo(this, "phone.png", kit::designPoint(393, 521));
}

void ColorPage::buildPencilBox() {
    pencilBox = engine::ScrollView::create();
    pencilBox->setDirection(engine::ScrollView::Direction::HORIZONTAL);
    pencilBox->setPosition({kit::designX(161) + 80, kit::designY(125) + 12});
    pencilBox->setContentSize({294, 165});
    pencilBox->setInnerContainerSize({804, 100});
    pencilBox->setBounceEnabled(true);
    pencilBox->setTouchEnabled(false);
    if (!Scroll_Move) pencilBox->setScrollBarOpacity(0);
    addChild(pencilBox);

    int x = 0;
    for (int k = 1; k <= kPencils; ++k) {
        char file[32];
        std::snprintf(file, sizeof file, "pencil_color_%d.png", k);
        engine::Button* pencil = engine::Button::create(file);
        const engine::Size size = pencil->getContentSize();
        x = k == 1 ? int(size.width / 2) : int(float(x) + pencils[k - 1]->getContentSize().width + 15);
        pencil->setPosition({float(x) * kit::designScaleX(), size.height / 2});
        pencil->setTag(k);
        pencil->addTouchEventListener(
            [this](engine::Ref* sender, engine::TouchEventType type) { OnButtonClick(sender, type); });
        pencilBox->addChild(pencil);
        pencils[k] = pencil;
    }
}

void ColorPage::buildToolButtons() {
    leftArrow = engine::Sprite::addTo(this, "CV_left_btn.png", kit::designPoint(169, 816));
    leftArrow->setOpacity(whichcolorpage == 1 ? 150 : 255);
    rightArrow = engine::Sprite::addTo(this, "CV_rigth_btn.png", kit::designPoint(596, 816));
    rightArrow->setOpacity(whichcolorpage == kPages ? 150 : 255);
    eraserButton = engine::Sprite::addTo(this, "CV_eraser.png", kit::designPoint(189, 205));
    retryButton = engine::Sprite::addTo(this, "CV_retry.png", kit::designPoint(580, 205));
}

// [SECTION] Pencils and the pencil-box hint

void ColorPage::OnButtonClick(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) return;
    pencilMode = true;
    eraserMode = false;
    selectedColour = std::clamp(static_cast<engine::Node*>(sender)->getTag(), 1, kPencils);
    engine::logf("tag_value %d", selectedColour);
    kit::play("starTouch.mp3");
}

void ColorPage::Enter_Panal(float) {
    if (Scroll_Move) {
        pencilBox->setTouchEnabled(true);
        return;
    }
    kit::play("magical_sound_1.mp3");
    runAction(
        engine::Sequence::create(engine::DelayTime::create(0.5f),
                                 engine::CallFunc::create([this] { pencilBox->scrollToRight(2.0f, true); }),
                                 engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                     kit::play("magical_sound_1.mp3");
                                     pencilBox->scrollToLeft(2.0f, true);
                                 }),
                                 engine::DelayTime::create(0.4f),
                                 engine::CallFunc::create([this] { pencilBox->setTouchEnabled(true); })));
}

// [SECTION] Tool buttons: arrows, eraser, retry

bool ColorPage::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    strokeFrom = touchPoint;
    if (touchBusy == 1) return true;
    if (rightArrow->getBoundingBox().containsPoint(touchPoint) && rightArrow->getOpacity() == 255) {
        turnPage(+1);
    } else if (leftArrow->getBoundingBox().containsPoint(touchPoint) && leftArrow->getOpacity() == 255) {
        turnPage(-1);
    } else if (eraserButton->getBoundingBox().containsPoint(touchPoint)) {
        kit::play("button_touch.mp3");
        pencilMode = false;
        eraserMode = true;
        touchBusy = 1;
        scheduleTouchManage(0.1f);
    } else if (retryButton->getBoundingBox().containsPoint(touchPoint)) {
        // With a pop-up or the next level already on its way the retry does nothing at all.
        if (!engine::Director::instance().replaceScene([] {
                kit::play("button_touch.mp3");
                return ColorPage::createScene();
            }))
            return true;
        touchBusy = 1;
        scheduleTouchManage(0.1f);
    }
    return true;
}

void ColorPage::turnPage(int step) {
    // The page turns only when the director takes the change: with a pop-up or the next level already
    // on its way the page, the hint flag and the gate stay as they are.
    engine::Director::instance().replaceScene([this, step] {
        touchBusy = 1;
        Scroll_Move = true;
        kit::play("button_touch.mp3");
        whichcolorpage += step;
        return ColorPage::createScene();
    });
}

// [SECTION] Painting and erasing

void ColorPage::onTouchMoved(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    if (!eraserMode && !pencilMode) {
        strokeFrom = touchPoint;
        return;
    }
    paintSegment(touchPoint, strokeFrom);
}

// One move of the finger: dabs one point apart from c back towards p, drawn into the paint texture.
void ColorPage::paintSegment(engine::Vec2 c, engine::Vec2 p) {
    fingerProbe->setPosition(c);
    if (!fingerProbe->getBoundingBox().intersectsRect(pageMask->getBoundingBox())) {
        strokeFrom = c;
        return;
    }

    if (pageShadow->getNumberOfRunningActions() == 0) {
        kit::play(eraserMode ? "duster_sound.mp3" : "paint_sound.mp3");
        pageShadow->runAction(engine::DelayTime::create(eraserMode ? 0.78f : 0.86f));
    }
    if (!paintTexture) return;

    paintTexture->begin();
    const float d = c.distance(p);
    if (d > 1) {
        strokeFrom = c;
        brushDabs.clear();
        const int n = int(d);
        const engine::Vec2 offset{kDabOffset * kit::designScaleX(), kDabOffset * kit::designScaleY()};
        brushDabs.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            engine::Sprite* dab = engine::Sprite::create(kDabFile);
            if (!dab) break;
            dab->setOpacity(255);
            if (eraserMode)
                dab->setBlendFunc({engine::BlendFunc::ZERO, engine::BlendFunc::ZERO});
            else
                dab->setColor(palette[std::clamp(selectedColour, 1, kPencils)]);
            brushDabs.emplace_back(dab);
        }
        for (size_t i = 0; i < brushDabs.size(); ++i) {
            brushDabs[i]->setPosition(c + (p - c) * (float(i) / d) - offset);
            paintTexture->visit(brushDabs[i].get());
        }
    }
    paintTexture->end();
}
