#pragma once
// Scene objects, their transforms and their behaviours.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace qm {

class GameObject;
class World;
class Collider2D;
struct Collision2D;
namespace physics_detail {
class Sim;
}

// Position, z rotation (degrees) and scale relative to the parent; a negative
// x scale mirrors. Every change (pose, scale, parent) lists the object with its world as
// written, which is how the physics step finds what game code moved.
class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Re-parents, keeping the world position when keepWorld (the default).
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform* t) const;

    Vec3 localPosition() const { return localPos_; }
    void SetLocalPosition(Vec3 p);
    float localRotation() const { return localRot_; }
    void SetLocalRotation(float deg);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    void SetPosition(Vec3 p);
    float rotation() const;
    void SetRotation(float deg);
    Vec3 lossyScale() const;
    // Maps a point from this transform's local space to the world, and back.
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    void Translate(Vec3 d) { SetPosition(position() + d); }

  private:
    friend class GameObject;
    friend class World;
    friend class physics_detail::Sim; // writes a body's pose back without listing it
    void Written();
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{};
    float localRot_ = 0;
    Vec3 localScale_{1, 1, 1};
};

// A behaviour: the one base of everything attached to an object. Override the
// hooks you need; the world calls them in a fixed order each frame.
class Behaviour : public Object {
  public:
    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Hooks, in the order a new behaviour meets them.
    virtual void Awake() {}       // created (when its object is first active)
    virtual void OnEnable() {}    // enabled, or its object activated
    virtual void Start() {}       // before its first frame
    virtual void FixedUpdate() {} // each physics step, before the step
    virtual void Update() {}      // each frame
    virtual void LateUpdate() {}  // late step, after animators
    virtual void OnTriggerEnter(Collider2D* /*other*/) {}
    virtual void OnTriggerStay(Collider2D* /*other*/) {}
    virtual void OnTriggerExit(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter(const Collision2D& /*c*/) {}
    virtual void OnCollisionExit(const Collision2D& /*c*/) {}
    virtual void OnBecameInvisible() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Named public fields, for scene files and templates.
    virtual void VisitFields(FieldVisitor&) {}
    // A readable class name for errors and dumps.
    virtual const char* TypeName() const { return "Behaviour"; }

    // Routines owned by this behaviour.
    uint64_t StartRoutine(Routine r);
    void StopRoutine(uint64_t id);
    void StopAllRoutines();

    // Delayed and repeating calls of a member function on the game clock.
    template <class T> void Invoke(void (T::*method)(), double delay) {
        ScheduleCall(
            MethodKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, -1);
    }
    template <class T> void InvokeRepeating(void (T::*method)(), double delay, double rate) {
        ScheduleCall(
            MethodKey(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, rate);
    }
    template <class T> void CancelInvoke(void (T::*method)()) { CancelCalls(MethodKey(method)); }
    void CancelInvoke() { CancelCalls({}); }
    template <class T> bool IsInvoking(void (T::*method)()) const { return HasCall(MethodKey(method)); }
    bool IsInvoking() const { return HasCall({}); }

  private:
    friend class GameObject;
    friend class World;
    template <class M> static std::string MethodKey(M m) {
        return std::string(reinterpret_cast<const char*>(&m), sizeof(m));
    }
    void ScheduleCall(std::string key, std::function<void()> fn, double delay, double rate);
    void CancelCalls(const std::string& key);
    bool HasCall(const std::string& key) const;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // OnEnable ran and OnDisable has not
};

// Declares the readable type name of a behaviour.
#define QM_BEHAVIOUR(Name)                                                                                   \
    const char* TypeName() const override {                                                                  \
        return #Name;                                                                                        \
    }

class GameObject : public Object {
  public:
    GameObject(World* world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) {
        layer_ = l;
        transform_.Written();
    }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Adds a behaviour. On a live, active object it wakes at once.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroyPending())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroyPending())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* c : transform_.children())
            c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Behaviour>>& components() const { return components_; }

    // Whether the object has been handed to the world (templates are built
    // before they are born, so their behaviours wake with every field set).
    bool born() const { return born_; }
    bool persistent() const { return persistent_; }

  private:
    friend class World;
    friend class Behaviour;
    friend class Transform;
    friend class physics_detail::Sim;
    static constexpr uint32_t kUnlisted = ~0u;
    void Attach(std::shared_ptr<Behaviour> c);
    // Puts the object on its world's list of written objects (it is not on it).
    void ListWritten();
    // Wakes and enables behaviours after activation changes.
    void RefreshActivation();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool born_ = false;
    bool persistent_ = false;
    // Its place in the world's list of written objects, kUnlisted when it is not on it.
    uint32_t writtenSlot_ = kUnlisted;
    // Bodies and colliders of the physics layer taking part on this object: a written object
    // without any is passed over at a glance.
    uint16_t physicsParts_ = 0;
    Transform transform_;
    std::vector<std::shared_ptr<Behaviour>> components_;
};

inline void Transform::Written() {
    if (owner_->writtenSlot_ == GameObject::kUnlisted) owner_->ListWritten();
}
inline void Transform::SetLocalPosition(Vec3 p) {
    localPos_ = p;
    Written();
}
inline void Transform::SetLocalRotation(float deg) {
    localRot_ = deg;
    Written();
}
inline void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Written();
}

} // namespace qm
