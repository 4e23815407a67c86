#pragma once
// Reference counting. A new object starts with one reference owned by whoever created it; `create`
// functions hand that reference to the autorelease pool, which drops it after the frame. Adding a
// node to a parent or running an action retains it. Owning members use RefPtr; plain pointers never own.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refs_; }
    void release();     // deletes the object when the count reaches 0
    Ref* autorelease(); // hands one reference to the pool; returns this
    uint32_t referenceCount() const { return refs_; }

  private:
    uint32_t refs_ = 1;
};

// The pool drained by the director at the end of every frame.
class AutoreleasePool {
  public:
    static AutoreleasePool& instance();
    void add(Ref* r) { objects_.push_back(r); }
    void drain(); // releases every object added so far (objects added while draining go too)
    size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

// Owning handle: retains on copy, releases on destruction.
template <class T> class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    T* p_ = nullptr;
};

// Allocates without throwing and autoreleases; returns null when allocation or init() fails.
// Usage: `static Foo* create() { return engine::createWith<Foo>(); }` where Foo has `bool init()`.
template <class T, class... Args> T* createWith(Args&&... args);

} // namespace engine

#include <new>
template <class T, class... Args> T* engine::createWith(Args&&... args) {
    T* p = new (std::nothrow) T();
    if (!p) return nullptr;
    if (!p->init(std::forward<Args>(args)...)) {
        p->release();
        return nullptr;
    }
    p->autorelease();
    return p;
}
