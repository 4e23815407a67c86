#pragma once
// Particle emitters described by property-list files. Emission and motion run on the game clock, once
// a frame. Each system draws its numbers from a generator of its own (seeded from a fixed seed and the
// order systems are created in), so bursts are the same in every run of a replay and never shift the
// shared random engine the game draws from. A missing or malformed file logs one line and gives an
// empty, inactive system that shows nothing.
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/sprite.h"

#include <random>
#include <string>
#include <vector>

namespace engine {

class Plist;

class ParticleSystem : public Node {
  public:
    enum class PositionType { FREE, RELATIVE, GROUPED };
    enum class Mode { GRAVITY, RADIUS };
    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;

    static ParticleSystem* create(const std::string& plistFile);
    bool init() override;
    const char* typeName() const override { return "ParticleSystem"; }

    // -1 emits forever; otherwise the system stops emitting after this many seconds.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void stopSystem();  // no new particles; live ones finish their lives
    void resetSystem(); // starts emitting again from the beginning; live particles are dropped
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    int getTotalParticles() const { return maxParticles_; }
    void setTotalParticles(int n);
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setStartColor(Color4F c) { startColor_ = c; }
    void setStartColorVar(Color4F c) { startColorVar_ = c; }
    void setEndColor(Color4F c) { endColor_ = c; }
    void setEndColorVar(Color4F c) { endColorVar_ = c; }
    Color4F getStartColor() const { return startColor_; }
    Color4F getEndColor() const { return endColor_; }
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setBlendFunc(BlendFunc f) { blend_ = f.blend(); }
    Blend getBlend() const { return blend_; }
    const std::string& getFile() const { return file_; }
    Texture* getTexture() const { return texture_.get(); }
    void setTexture(Texture* t) { texture_ = t; }

    // A live particle as drawn, in the system's own space (benchmarks and tests look at these).
    struct ParticleView {
        Vec2 pos;
        float size, rotation;
        Color4F color;
    };
    std::vector<ParticleView> snapshot() const;

    // One frame of emission and motion; the system schedules it itself every frame.
    void update(float dt);

    void draw(Renderer& r, const DrawState& state) override;
    void describe(nlohmann::json& out) const override;

  private:
    struct Particle {
        Vec2 pos;        // local units, moved by the particle's motion
        Vec2 startWorld; // free particles: where the emitter was in design points when it was emitted
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // gravity mode
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // radius mode
        float angle, degreesPerSecond, radius, deltaRadius;
    };

    bool loadFile(const std::string& file);
    void apply(const Plist& p);
    void emit();
    float rand11(); // uniform in [-1, 1)

    std::string file_;
    bool loaded_ = false;
    RefPtr<Texture> texture_;
    Blend blend_ = Blend::Normal;
    std::mt19937 rng_;

    int maxParticles_ = 0;
    float duration_ = DURATION_INFINITY;
    float emissionRate_ = 0;
    Mode mode_ = Mode::GRAVITY;
    PositionType positionType_ = PositionType::FREE;
    float angle_ = 0, angleVar_ = 0;
    float speed_ = 0, speedVar_ = 0;
    Vec2 gravity_;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Vec2 posVar_;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    float maxRadius_ = 0, maxRadiusVar_ = 0, minRadius_ = 0, rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;

    std::vector<Particle> particles_;
    std::vector<ParticleQuad> quads_; // the live ones as drawn, kept to reuse its memory
    bool active_ = false;
    bool autoRemove_ = false;
    double elapsed_ = 0;
    double emitCounter_ = 0;
};

using ParticleSystemQuad = ParticleSystem;

} // namespace engine
