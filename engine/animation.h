#pragma once
// Frame animation: a list of image files shown one after another on a sprite.
#include "engine/actions.h"

#include <string>
#include <vector>

namespace engine {

class Texture;

class Animation : public Ref {
  public:
    static Animation* create();
    static Animation* create(const std::vector<std::string>& files, float delayPerUnit, unsigned loops = 1);
    void addSpriteFrameWithFile(const std::string& file) { files_.push_back(file); }
    void setDelayPerUnit(float d) { delay_ = d > 0 ? d : 0; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned n) { loops_ = n; }
    unsigned getLoops() const { return loops_; }
    // When set, the sprite shows its own image again once the animation ends or is stopped.
    void setRestoreOriginalFrame(bool v) { restore_ = v; }
    bool getRestoreOriginalFrame() const { return restore_; }
    const std::vector<std::string>& frames() const { return files_; }
    float getDuration() const { return delay_ * float(files_.size()) * float(loops_); }

  private:
    Animation() = default;
    std::vector<std::string> files_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Shows frame i of each loop from time i x delay; does nothing on a node that is not a sprite.
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return animation_.get(); }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    explicit Animate(Animation* a) : ActionInterval(a->getDuration()), animation_(a) {}
    RefPtr<Animation> animation_;
    RefPtr<Texture> original_;
    long shown_ = -1;
};

} // namespace engine
