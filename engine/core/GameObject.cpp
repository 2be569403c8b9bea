/*
 * Computes world poses from chains of local ones and decides when behaviours wake, enable and
 * disable. Nothing is cached: world position, rotation and scale are worked out from the parent
 * links on each call, and the setters convert back into local values. Changes of activity, enabled
 * state, parent or components on a born object lead to RefreshActivation, which compares each
 * behaviour's flags with the current state and calls the hooks that are due, then goes down to the
 * children. Routines and delayed calls are passed on to the world with the behaviour as owner.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace qm {
namespace {
// A 2D linear map plus translation: (a, b) is where the x axis lands and (c, d) where the y axis
// lands. In a product the right-hand factor is applied first.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    Vec2 ApplyInverse(Vec2 p) const {
        float det = a * d - b * c;
        // A scale of zero on an axis makes the matrix singular; then only the translation is
        // undone, which avoids dividing by zero.
        if (std::fabs(det) < 1e-12f) return {p.x - tx, p.y - ty};
        float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det};
    }
};

// Scales, then rotates, then translates. With 90 degrees and scale (2, 1), a = 0, b = 2, c = -1, d
// = 0, so the point (1, 0) lands at (0, 2) plus p.
Affine LocalMatrix(Vec3 p, float rotDeg, Vec3 s) {
    float r = rotDeg * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

// Each ancestor is multiplied on the left, so a point passes through the object's own matrix first
// and the root's last.
Affine WorldMatrix(const Transform* t) {
    Affine m = LocalMatrix(t->localPosition(), t->localRotation(), t->localScale());
    for (const Transform* p = t->parent(); p; p = p->parent())
        m = LocalMatrix(p->localPosition(), p->localRotation(), p->localScale()) * m;
    return m;
}

// Negative x and y together give a positive product and do not count as mirroring.
bool Mirrors(Vec3 s) {
    return s.x * s.y < 0;
}

// Behaviours inside their Awake right now. A hook that changes activation from
// there (adding a behaviour, enabling a sibling) must not enable the waking one
// before its Awake has finished: the outer refresh does that afterwards.
std::vector<const Behaviour*>& Waking() {
    static std::vector<const Behaviour*> waking;
    return waking;
}
bool IsWaking(const Behaviour* b) {
    return std::find(Waking().begin(), Waking().end(), b) != Waking().end();
}
} // namespace

// ---------------------------------------------------------------- Transform

Vec3 Transform::position() const {
    Affine m = WorldMatrix(this);
    // Depth is a plain sum of local z values, untouched by ancestors' scale or rotation;
    // SetPosition subtracts the parent's sum to match.
    float z = localPos_.z;
    for (const Transform* p = parent_; p; p = p->parent_)
        z += p->localPos_.z;
    return {m.tx, m.ty, z};
}

void Transform::SetPosition(Vec3 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    Vec2 local = WorldMatrix(parent_).ApplyInverse(p.xy());
    SetLocalPosition({local.x, local.y, p.z - parent_->position().z});
}

// A mirroring ancestor reverses the turn gathered below it before adding its own. Local 30 under a
// parent with x scale -1 and rotation 10 gives -30 + 10 = -20.
float Transform::rotation() const {
    float r = localRot_;
    for (const Transform* p = parent_; p; p = p->parent_) {
        if (Mirrors(p->localScale_)) r = -r;
        r += p->localRot_;
    }
    return r;
}

void Transform::SetRotation(float deg) {
    if (!parent_) {
        SetLocalRotation(deg);
        return;
    }
    float pr = parent_->rotation();
    float local = deg - pr;
    // Undo the mirroring of the ancestors.
    bool mirrored = false;
    for (const Transform* p = parent_; p; p = p->parent_)
        if (Mirrors(p->localScale_)) mirrored = !mirrored;
    // An odd number of mirroring ancestors flips the sign. For -20 under a mirrored parent at 10,
    // local is -30 and 30 is stored, which rotation() turns back into -20.
    SetLocalRotation(mirrored ? -local : local);
}

// Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled parent it only
// approximates the real shape.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

Vec2 Transform::TransformPoint(Vec2 local) const {
    return WorldMatrix(this).Apply(local);
}
Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    return WorldMatrix(this).ApplyInverse(world);
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

// Looks at direct children only; of several with the same name, the first in child order wins.
Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->owner_->name() == childName) return c;
    return nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // IsChildOf starts at the transform itself, so making an object its own parent is refused here
    // too.
    if (parent && parent->IsChildOf(this)) return; // would make a cycle
    // The world pose must be read before the links change, because it is computed through parent_.
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Without keepWorld the local values stay the same but the world pose can change, so the
    // object is listed here.
    Written();
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            // World scale 2 under a parent scale of 4 gives local 0.5. On an axis where the
            // parent's scale is nearly zero, the world value is taken as it is.
            auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localScale_ = ws;
        }
    }
    // The new ancestors may be active where the old ones were not, or the reverse.
    if (owner_->born()) owner_->RefreshActivation();
}

// ---------------------------------------------------------------- Behaviour

Transform& Behaviour::transform() const {
    return owner_->transform();
}
World& Behaviour::world() const {
    return owner_->world();
}

bool Behaviour::isActiveAndEnabled() const {
    // owner_ is null until Attach sets it.
    return enabled_ && owner_ && !IsDestroyPending() && owner_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (owner_ && owner_->born()) owner_->RefreshActivation();
}

uint64_t Behaviour::StartRoutine(Routine r) {
    return world().StartRoutine(this, std::move(r));
}
void Behaviour::StopRoutine(uint64_t id) {
    world().StopRoutine(id);
}
void Behaviour::StopAllRoutines() {
    world().StopRoutines(this);
}
void Behaviour::ScheduleCall(std::string key, std::function<void()> fn, double delay, double rate) {
    world().ScheduleCall(this, std::move(key), std::move(fn), delay, rate);
}
void Behaviour::CancelCalls(const std::string& key) {
    world().CancelCalls(this, key);
}
bool Behaviour::HasCall(const std::string& key) const {
    return world().HasCall(this, key);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    if (writtenSlot_ != kUnlisted) world_->Unlist(this);
    // Children are torn down by the world before their parent is released.
    if (transform_.parent_) std::erase(transform_.parent_->children_, &transform_);
    // The children become roots, so their parent links do not dangle.
    for (Transform* c : transform_.children_)
        c->parent_ = nullptr;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (born_) RefreshActivation();
}

void GameObject::ListWritten() {
    if (IsDestroyed()) return; // past syncing: its world has let it go
    // The slot is the index the object is about to take, so it is read before push_back.
    writtenSlot_ = static_cast<uint32_t>(world_->written_.size());
    world_->written_.push_back(this);
}

void GameObject::Attach(std::shared_ptr<Behaviour> c) {
    // Set before the refresh, because Awake may already use the object. On an unborn object the
    // behaviour stays asleep until a refresh after birth.
    c->owner_ = this;
    components_.push_back(c);
    if (born_ && !IsDestroyPending()) RefreshActivation();
}

void GameObject::RefreshActivation() {
    if (IsDestroyPending() || IsDestroyed()) return;
    // A copy: hooks may add behaviours or objects.
    std::vector<std::shared_ptr<Behaviour>> comps = components_;
    for (auto& c : comps) {
        if (c->IsDestroyPending() || c->owner_ != this || IsWaking(c.get())) continue;
        // Read afresh for each behaviour: a hook may have switched the object off.
        if (activeInHierarchy() && !c->awoken_) {
            // The flag is set before the hook runs, so a nested refresh from inside Awake cannot
            // wake the behaviour twice. The enable flags below follow the same rule.
            c->awoken_ = true;
            Waking().push_back(c.get());
            c->Awake();
            Waking().pop_back();
        }
        // Read again, since Awake may have switched the object off, in which case OnEnable is not
        // called.
        bool active = activeInHierarchy();
        bool shouldRun = active && c->enabled_ && !c->IsDestroyPending();
        if (shouldRun && !c->enableCalled_) {
            c->enableCalled_ = true;
            c->OnEnable();
        } else if (!shouldRun && c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
        // Routines stop when the object is inactive; merely disabling the behaviour leaves them
        // running.
        if (!active) world_->StopRoutines(c.get());
    }
    // Copied because hooks run in the loop may re-parent children and so change the list.
    std::vector<Transform*> kids = transform_.children_;
    for (Transform* k : kids)
        if (k->owner_->born_) k->owner_->RefreshActivation();
}

} // namespace qm
