/*
 * Shows a list of image files on a sprite by turning the action's progress into a frame index and
 * setting the texture when that index changes. The start saves the sprite's own texture, which
 * stop() can put back.
 */
#include "engine/animation.h"

#include "engine/sprite.h"

#include <cmath>

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::create(const std::vector<std::string>& files, float delayPerUnit, unsigned loops) {
    auto* a = create();
    a->files_ = files;
    a->setDelayPerUnit(delayPerUnit);
    a->loops_ = loops;
    return a;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate(animation);
    a->autorelease();
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so a rerun sets its first frame again.
    shown_ = -1;
    auto* s = dynamic_cast<Sprite*>(target);
    original_ = s ? s->getTexture() : nullptr;
}

void Animate::update(double t) {
    auto* s = dynamic_cast<Sprite*>(target_);
    const auto& files = animation_->frames();
    if (!s || files.empty()) return;
    long total = long(files.size()) * long(animation_->getLoops());
    if (total == 0) return;
    // The epsilon lets a frame due at exactly i x delay show in the frame that reaches it.
    long i = std::min(total - 1, long(std::floor(t * double(total) + 1e-6)));
    if (i < 0) i = 0;
    if (i == shown_) return;
    shown_ = i;
    s->setTexture(files[size_t(i) % files.size()]);
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame())
        if (auto* s = dynamic_cast<Sprite*>(target_)) s->setTexture(original_.get());
    original_ = nullptr;
    ActionInterval::stop();
}

} // namespace engine
