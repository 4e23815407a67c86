/*
 * Sprites from a file or a texture are built in two steps: a factory allocates without throwing,
 * then an init method sets the centre anchor and the base node before it assigns the image. Both
 * texture setters end in the one taking a pointer, which keeps image and content size in step.
 * Drawing maps the whole image onto the current content size, so a later size change stretches it.
 */
#include "engine/sprite.h"

#include "engine/renderer.h"

#include <nlohmann/json.hpp>

namespace engine {

Sprite* Sprite::create() {
    return createWith<Sprite>();
}

Sprite* Sprite::addTo(Node* parent, const std::string& file, Vec2 at, int z) {
    Sprite* s = create(file);
    if (!s) return nullptr;
    s->setPosition(at);
    // Without a parent the sprite is still returned, positioned but attached to nothing, and z
    // goes unused.
    if (parent) parent->addChild(s, z);
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new (std::nothrow) Sprite();
    if (!s) return nullptr;
    if (!s->initWithFile(file)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* t) {
    auto* s = new (std::nothrow) Sprite();
    if (!s) return nullptr;
    if (!s->initWithTexture(t)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return Node::init();
}

bool Sprite::initWithFile(const std::string& file) {
    if (!init()) return false;
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture* t) {
    if (!init()) return false;
    setTexture(t);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    // An empty name clears the image without asking the cache, and the content size drops to zero.
    setTexture(file.empty() ? nullptr : TextureCache::instance().addImage(file));
}

void Sprite::setTexture(Texture* t) {
    texture_ = t;
    setContentSize(t ? t->size() : Size{});
}

void Sprite::draw(Renderer& r, const DrawState& state) {
    if (!texture_) return;
    r.drawTexture(texture_.get(), Rect(0, 0, float(texture_->width()), float(texture_->height())),
                  getContentSize(), state, blend_, flipX_, flipY_);
}

void Sprite::describe(nlohmann::json& out) const {
    Node::describe(out);
    if (texture_) out["texture"] = texture_->name();
}

} // namespace engine
