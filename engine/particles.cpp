// Particle systems.
//
// [SECTION] Loading: the property-list keys
// [SECTION] Life: emission, motion, stop, reset, removal on finish
// [SECTION] Drawing
#include "engine/particles.h"

#include "engine/log.h"
#include "engine/plist.h"
#include "engine/portable_math.h"
#include "engine/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace engine {

namespace {

// Fixed base seed of the particle generators; the creation order varies it per system.
constexpr uint32_t kParticleSeed = 0x9a27c1e5u;
// Keeps a corrupt file from asking for millions of particles.
constexpr int kMaxParticles = 20000;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A file's number as a float: not-a-number and infinities read as the fallback, anything beyond a
// float's range is clamped, so no conversion of a corrupt file's value overflows.
float finite(double v, double fallback) {
    if (!std::isfinite(v)) v = fallback;
    return float(std::clamp(v, -double(FLT_MAX), double(FLT_MAX)));
}

// A file's number as a whole number in [lo, hi].
int whole(double v, int lo, int hi) {
    // Clamping happens while the value is still a double, since converting an out-of-range double
    // to int is undefined. 50000 for maxParticles becomes 20000; a not-a-number or infinite value
    // gives `lo`, not the key's fallback.
    return std::isfinite(v) ? int(std::clamp(v, double(lo), double(hi))) : lo;
}

} // namespace

// [SECTION] Loading

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    ParticleSystem* p = createWith<ParticleSystem>();
    // A failed load still hands back a node: `loaded_` and `active_` stay false, so update() emits
    // nothing and resetSystem() returns at once.
    if (p) p->loadFile(plistFile);
    return p;
}

bool ParticleSystem::init() {
    static uint32_t created = 0;
    // The counter is shared by all systems, so a seed depends on how many were initialised before;
    // creating one more early in a run changes the bursts of those after it.
    rng_.seed(kParticleSeed + created++);
    setAnchorPoint({0.5f, 0.5f});
    schedule([this](float dt) { update(dt); }, "particles.update", 0);
    return Node::init();
}

bool ParticleSystem::loadFile(const std::string& file) {
    // Stored before loading, so that describe() can name the file even when it could not be used.
    file_ = file;
    std::string error;
    std::optional<Plist> plist = Plist::load(TextureCache::instance().fullPath(file), error);
    if (!plist) {
        warnf("particles: cannot use \"%s\" (%s); the emitter shows nothing", file.c_str(), error.c_str());
        return false;
    }
    apply(*plist);
    loaded_ = true;
    active_ = true;
    return true;
}

void ParticleSystem::apply(const Plist& p) {
    // The fallback serves twice: for a key that is absent or not a number, then for a stored value
    // that is not finite.
    auto f = [&p](const char* key, double fallback = 0) { return finite(p.number(key, fallback), fallback); };
    auto n = [&p](const char* key, double fallback, int lo, int hi) {
        return whole(p.number(key, fallback), lo, hi);
    };
    // A missing channel reads as 0, alpha included, so a file without startColorAlpha has
    // particles that start out transparent unless the variance raises them.
    auto color = [&](const std::string& base) {
        return Color4F{clamp01(f((base + "Red").c_str())), clamp01(f((base + "Green").c_str())),
                       clamp01(f((base + "Blue").c_str())), clamp01(f((base + "Alpha").c_str()))};
    };
    setTotalParticles(n("maxParticles", 0, 0, kMaxParticles));
    duration_ = f("duration", DURATION_INFINITY);
    // Any negative duration becomes the one endless value.
    if (duration_ < 0) duration_ = DURATION_INFINITY;
    mode_ = f("emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    angle_ = f("angle");
    angleVar_ = f("angleVariance");
    speed_ = f("speed");
    speedVar_ = f("speedVariance");
    gravity_ = {f("gravityx"), f("gravityy")};
    radialAccel_ = f("radialAcceleration");
    radialAccelVar_ = f("radialAccelVariance");
    tangentialAccel_ = f("tangentialAcceleration");
    tangentialAccelVar_ = f("tangentialAccelVariance");
    life_ = std::max(0.0f, f("particleLifespan"));
    lifeVar_ = f("particleLifespanVariance");
    startSize_ = f("startParticleSize");
    startSizeVar_ = f("startParticleSizeVariance");
    // Without this key the size stays constant, because emit() compares with the sentinel -1
    // exactly. Another negative value, such as -2 with no variance, shrinks particles to 0
    // instead.
    endSize_ = f("finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    endSizeVar_ = f("finishParticleSizeVariance");
    startSpin_ = f("rotationStart");
    startSpinVar_ = f("rotationStartVariance");
    endSpin_ = f("rotationEnd");
    endSpinVar_ = f("rotationEndVariance");
    posVar_ = {f("sourcePositionVariancex"), f("sourcePositionVariancey")};
    startColor_ = color("startColor");
    startColorVar_ = color("startColorVariance");
    endColor_ = color("finishColor");
    endColorVar_ = color("finishColorVariance");
    blend_ = BlendFunc{uint32_t(n("blendFuncSource", BlendFunc::ONE, 0, INT_MAX)),
                       uint32_t(n("blendFuncDestination", BlendFunc::ONE_MINUS_SRC_ALPHA, 0, INT_MAX))}
                 .blend();
    maxRadius_ = f("maxRadius");
    maxRadiusVar_ = f("maxRadiusVariance");
    minRadius_ = f("minRadius");
    rotatePerSecond_ = f("rotatePerSecond");
    rotatePerSecondVar_ = f("rotatePerSecondVariance");
    int type = n("positionType", 0, 0, 3);
    // RELATIVE and GROUPED move and draw alike here; what matters below is whether the type is
    // FREE. A 3 ends up as FREE, like 0.
    positionType_ = type == 1   ? PositionType::RELATIVE
                    : type == 2 ? PositionType::GROUPED
                                : PositionType::FREE;
    // One particle born per (life / max) seconds keeps the full count alive at once; a short burst
    // names its own rate so that it is out within its duration.
    emissionRate_ = f("emissionRate");
    // Needs `maxParticles_` and `life_` set above. 200 particles living 2 seconds give 100 births
    // a second; a life of 0 gives rate 0, which update() takes as no emission.
    if (emissionRate_ <= 0) emissionRate_ = life_ > 0 ? float(maxParticles_) / life_ : 0;
    std::string tex = p.string("textureFileName");
    if (!tex.empty())
        texture_ = TextureCache::instance().addImage(tex);
    else
        warnf("particles: \"%s\" names no textureFileName; its particles are not drawn", file_.c_str());
}

void ParticleSystem::setTotalParticles(int n) {
    // Lowering the limit drops no live particle: update() just stops adding until enough have
    // died. The emission rate is not recalculated.
    maxParticles_ = std::clamp(n, 0, kMaxParticles);
    particles_.reserve(size_t(maxParticles_));
}

// [SECTION] Life

float ParticleSystem::rand11() {
    // The generator's 32-bit number is scaled by hand, 0 to -1 and 2147483648 to 0, because the
    // standard distributions may give different results on different libraries.
    return float(double(rng_()) / 2147483648.0 - 1.0);
}

// The number and order of the random draws here are part of what a replay reproduces: adding,
// dropping or moving one changes the particles that follow. Braced lists evaluate left to right,
// which fixes the order within a vector or colour; plain function arguments would not.
void ParticleSystem::emit() {
    Particle p{};
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * rand11());
    // Divisor for the per-second rates below, kept above zero. The particle's own life may still
    // be 0, and then the same update() that emits it removes it.
    float ttl = std::max(p.timeToLive, 1e-6f);
    p.pos = {posVar_.x * rand11(), posVar_.y * rand11()};
    if (positionType_ == PositionType::FREE) p.startWorld = nodeToWorldTransform().apply({0, 0});
    auto vary = [this](const Color4F& c, const Color4F& v) {
        return Color4F{clamp01(c.r + v.r * rand11()), clamp01(c.g + v.g * rand11()),
                       clamp01(c.b + v.b * rand11()), clamp01(c.a + v.a * rand11())};
    };
    p.color = vary(startColor_, startColorVar_);
    Color4F end = vary(endColor_, endColorVar_);
    // Change per second that reaches the end colour as life runs out: red from 1 to 0.5 over 2
    // seconds is -0.25.
    p.deltaColor = {(end.r - p.color.r) / ttl, (end.g - p.color.g) / ttl, (end.b - p.color.b) / ttl,
                    (end.a - p.color.a) / ttl};
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * rand11());
    if (endSize_ == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, endSize_ + endSizeVar_ * rand11());
        p.deltaSize = (endSize - p.size) / ttl;
    }
    p.rotation = startSpin_ + startSpinVar_ * rand11();
    p.deltaRotation = (endSpin_ + endSpinVar_ * rand11() - p.rotation) / ttl;
    // The launch direction in gravity mode, the starting place on the circle in radius mode.
    float a = toRadians(angle_ + angleVar_ * rand11());
    if (mode_ == Mode::GRAVITY) {
        float s = speed_ + speedVar_ * rand11();
        p.dir = {portable::cos(a) * s, portable::sin(a) * s};
        p.radialAccel = radialAccel_ + radialAccelVar_ * rand11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * rand11();
    } else {
        p.radius = maxRadius_ + maxRadiusVar_ * rand11();
        // From radius 100 to 20 over 4 seconds is -20 a second. The position drawn above does not
        // last in this mode, as update() recomputes it from angle and radius.
        p.deltaRadius = (minRadius_ - p.radius) / ttl;
        p.angle = a;
        // Holds radians per second despite its name, to match `angle`.
        p.degreesPerSecond = toRadians(rotatePerSecond_ + rotatePerSecondVar_ * rand11());
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        double rate = 1.0 / emissionRate_;
        // Time is not saved up while the system is full, or a burst would follow as soon as places
        // came free. At 100 a second, a frame of 0.035 seconds emits four and leaves -0.005, which
        // the next frame pays back.
        if (particles_.size() < size_t(maxParticles_)) emitCounter_ += dt;
        while (particles_.size() < size_t(maxParticles_) && emitCounter_ > 0) {
            emit();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // Checked after emission, so even a duration of 0 gets one frame of births.
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        // The dead are skipped here and erased after the loop, as erasing inside it would
        // invalidate the iteration.
        if (p.timeToLive <= 0) continue;
        if (mode_ == Mode::GRAVITY) {
            float len = p.pos.length();
            // A particle exactly on the emitter has no outward direction; the zero vector avoids a
            // division by zero and leaves gravity alone to move it.
            Vec2 radial = len > 0 ? p.pos / len : Vec2{};
            // The outward unit vector turned a quarter, (1, 0) to (0, 1). It must be taken before
            // the next line scales `radial`.
            Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            radial = radial * p.radialAccel;
            p.dir += (radial + tangential + gravity_) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Placed afresh from angle and radius; the minus signs put angle 0 at (-radius, 0).
            p.pos = {-portable::cos(p.angle) * p.radius, -portable::sin(p.angle) * p.radius};
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0; });
    // `loaded_` keeps an emitter whose file failed in the tree, though it too is inactive and
    // empty.
    if (autoRemove_ && !active_ && particles_.empty() && loaded_ && getParent()) {
        // Keep ourselves alive to the end of the frame: we are inside our own timer.
        retain();
        removeFromParent();
        autorelease();
    }
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_ >= 0 ? duration_ : elapsed_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    // The generator is not reseeded below, so a restarted system goes on with new numbers rather
    // than repeating its first burst.
    if (!loaded_) return;
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// [SECTION] Drawing

void ParticleSystem::draw(Renderer& r, const DrawState& state) {
    if (!texture_ || particles_.empty()) return;
    Transform toLocal;
    // Brings stored birth places back into the emitter's present space, cancelling its movement
    // since: born at x 100 with the emitter now at 130, unscaled and unrotated, a particle is
    // drawn from -30.
    if (positionType_ == PositionType::FREE) toLocal = nodeToWorldTransform().inverse();
    quads_.clear();
    for (const Particle& p : particles_) {
        if (p.size <= 0 || p.color.a <= 0) continue;
        Vec2 at = p.pos;
        if (positionType_ == PositionType::FREE) at += toLocal.apply(p.startWorld);
        quads_.push_back({at, p.size, p.rotation, p.color});
    }
    r.drawParticles(texture_.get(), quads_, state, blend_);
}

// Places particles as draw() does, but keeps those of zero size or alpha, so the count matches
// getParticleCount().
std::vector<ParticleSystem::ParticleView> ParticleSystem::snapshot() const {
    std::vector<ParticleView> out;
    Transform toLocal;
    if (positionType_ == PositionType::FREE) toLocal = nodeToWorldTransform().inverse();
    for (const Particle& p : particles_) {
        Vec2 at = p.pos;
        if (positionType_ == PositionType::FREE) at += toLocal.apply(p.startWorld);
        out.push_back({at, p.size, p.rotation, p.color});
    }
    return out;
}

void ParticleSystem::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["file"] = file_;
    out["active"] = active_;
    out["particles"] = particles_.size();
    out["duration"] = duration_;
    // Colours as the file or the game set them (channels 0 to 1), before any per-particle variance.
    auto colour = [](const Color4F& c) {
        // Rounded as a double to three decimals, so a float 0.1 is written as 0.1 and not
        // 0.10000000149.
        auto ch = [](float v) { return std::round(double(v) * 1000.0) / 1000.0; };
        return nlohmann::json::array({ch(c.r), ch(c.g), ch(c.b), ch(c.a)});
    };
    out["start_color"] = colour(startColor_);
    out["end_color"] = colour(endColor_);
}

} // namespace engine
