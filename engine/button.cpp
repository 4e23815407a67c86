/*
 * Draws one of three images according to the button's state. Loading the normal image also sets
 * the content size, and whichever image is current is stretched to that size.
 */
#include "engine/button.h"

#include "engine/renderer.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
Texture* load(const std::string& file) {
    // An empty name gives null, which leaves an optional image unset.
    return file.empty() ? nullptr : TextureCache::instance().addImage(file);
}
} // namespace

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = createWith<Button>();
    if (b) b->loadTextures(normal, pressed, disabled);
    return b;
}

bool Button::init() {
    setAnchorPoint({0.5f, 0.5f});
    return Widget::init();
}

void Button::loadTextureNormal(const std::string& file) {
    normal_ = load(file);
    // Only the normal image sets the size; without one the button shrinks to zero.
    setContentSize(normal_ ? normal_->size() : Size{});
}

void Button::loadTexturePressed(const std::string& file) {
    pressed_ = load(file);
}
void Button::loadTextureDisabled(const std::string& file) {
    disabled_ = load(file);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

Texture* Button::currentTexture() const {
    // Disabled wins over pressed, and a state without its own image falls back to the normal one.
    if (!isEnabled() && disabled_) return disabled_.get();
    if (isPressed() && pressed_) return pressed_.get();
    return normal_.get();
}

void Button::draw(Renderer& r, const DrawState& state) {
    Texture* t = currentTexture();
    if (!t) return;
    Size cs = getContentSize();
    DrawState s = state;
    if (zoomOnPress_ && isPressed()) {
        // Grows about its centre without touching the node's own scale, which actions may drive.
        float k = 1 + zoomScale_;
        // The offset keeps the centre still: at k = 1.1 and width 100 it is -5, so the image spans
        // -5 to 105.
        s.transform =
            state.transform * Transform{k, 0, 0, k, cs.width / 2 * (1 - k), cs.height / 2 * (1 - k)};
    }
    r.drawTexture(t, Rect(0, 0, float(t->width()), float(t->height())), cs, s, Blend::Normal);
}

void Button::describe(nlohmann::json& out) const {
    Node::describe(out);
    // With no image to show, the key is left out.
    if (Texture* t = currentTexture()) out["texture"] = t->name();
    out["enabled"] = isEnabled();
}

} // namespace engine
