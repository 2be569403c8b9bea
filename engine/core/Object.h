#pragma once
// Base of everything that lives in a scene (objects and their behaviours), and
// the weak handle through which one thing refers to another.
#include <memory>

namespace qm {

class Object : public std::enable_shared_from_this<Object> {
  public:
    virtual ~Object() = default;
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True once the object has been torn down at the end of the frame of its Destroy().
    bool IsDestroyed() const { return destroyed_; }
    // True from the moment Destroy() was asked for.
    bool IsDestroyPending() const { return destroyPending_; }

  private:
    friend class World;
    friend class GameObject;
    bool destroyed_ = false;
    bool destroyPending_ = false;
};

// A weak reference to a scene thing. It reads as empty once the target is
// destroyed, so nothing ever reaches a dead object through it.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U> Ref(const Ref<U>& o) { Reset(o.get()); }

    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        weak_.reset();
        return *this;
    }

    T* get() const {
        if (!raw_) return nullptr;
        if (weak_.expired()) return nullptr;
        if (static_cast<const Object*>(raw_)->IsDestroyed()) return nullptr;
        return raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    void Reset(T* p) {
        raw_ = p;
        if (p)
            weak_ = static_cast<const Object*>(p)->weak_from_this();
        else
            weak_.reset();
    }
    T* raw_ = nullptr;
    std::weak_ptr<const Object> weak_;
};

// True when the object is alive (not null, not torn down).
inline bool Alive(const Object* o) {
    return o && !o->IsDestroyed() && !o->weak_from_this().expired();
}

} // namespace qm
