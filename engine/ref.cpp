#include "engine/ref.h"

namespace engine {

void Ref::release() {
    if (refs_ == 0) return; // already gone to zero once; a second release is a bug we survive
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects torn down by other statics at exit may still autorelease.
    static auto* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::drain() {
    // Releasing can free objects whose destructors autorelease more; keep going until nothing is left.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* r : batch)
            r->release();
    }
}

} // namespace engine
