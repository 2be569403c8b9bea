/*
 * Keeps a Box2D world in step with the game's objects and turns its contacts into enter, stay and
 * exit hooks. PhysicsWorld forwards to Sim, which holds the lists of bodies, colliders and
 * touching pairs. Sim::Step runs in a fixed order: refilter, sync of changed transforms into
 * Box2D, the Box2D step, kinematic trigger search, write-back of transforms, then collecting and
 * delivering events. Contact callbacks update the pairs and call no game code; hooks run from
 * Deliver, after the Box2D step, so they may add or remove colliders.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "PhysicsSim.h"

namespace qm {

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Vec2 gravity) : sim_(std::make_unique<physics_detail::Sim>(gravity)) {}

// Defined here because the unique_ptr must see the complete Sim type to delete it, and
// PhysicsSim.h is included in this file.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(World& world) {
    return world.GetSystem<PhysicsWorld>();
}

// Reuses the world's existing system, so repeated calls give the same PhysicsWorld.
PhysicsWorld& PhysicsWorld::Ensure(World& world) {
    if (PhysicsWorld* p = Of(world)) return *p;
    return *world.AddSystem<PhysicsWorld>();
}

Vec2 PhysicsWorld::gravity() const {
    return physics_detail::FromB2(sim_->world.GetGravity());
}

// Box2D reads the gravity at each step but leaves sleeping bodies out of it, hence the waking of
// the dynamic ones. Static and kinematic bodies are not moved by gravity and are left as they are.
void PhysicsWorld::SetGravity(Vec2 g) {
    sim_->world.SetGravity(physics_detail::ToB2(g));
    // Sleeping bodies would not notice.
    for (b2Body* b = sim_->world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

int PhysicsWorld::velocityIterations() const {
    return sim_->velocityIterations;
}
int PhysicsWorld::positionIterations() const {
    return sim_->positionIterations;
}
// Both counts are held at 1 or more, so SetIterations(0, -3) stores 1 and 1. The values are read
// at the next Step.
void PhysicsWorld::SetIterations(int velocity, int position) {
    sim_->velocityIterations = std::max(1, velocity);
    sim_->positionIterations = std::max(1, position);
}

void PhysicsWorld::PhysicsStep(float dt) {
    sim_->Step(dt);
}

// A dt of 0 brings moved transforms into Box2D without using up the moves asked for through
// moveTo_ and rotateTo_: those need a time to turn into a velocity and wait for the next Step.
void PhysicsWorld::SyncTransforms() {
    sim_->Sync(false, 0);
}

uint64_t PhysicsWorld::stepCount() const {
    return sim_->steps;
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 centre, float radius, uint32_t mask) {
    return sim_->OverlapCircle(centre, radius, mask, nullptr);
}
// The same search as OverlapCircle, which passes null instead of a list. Here the return value is
// dropped and the hits are gathered in the vector.
std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 centre, float radius, uint32_t mask) {
    std::vector<Collider2D*> all;
    sim_->OverlapCircle(centre, radius, mask, &all);
    return all;
}
Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t mask) {
    return sim_->OverlapPoint(point, mask);
}
RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    return sim_->Raycast(origin, direction, distance, mask);
}
RaycastHit2D PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                      uint32_t mask) {
    return sim_->CircleCast(origin, radius, direction, distance, mask);
}

// Hands out the live Box2D world that Sim steps. Sim keeps pointers to its bodies and fixtures, so
// destroying one of those through this reference would leave them dangling.
b2World& PhysicsWorld::box2d() {
    return sim_->world;
}

namespace physics_detail {

// ---------------------------------------------------------------- helpers

Linear Linear::Rotation(float degrees) {
    float r = degrees * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs};
}

// Builds the rotation and scale of the whole parent chain as one matrix, without the positions. A
// full matrix is kept because a turned child under an unevenly scaled parent is sheared, which one
// angle and one scale cannot express.
Linear Linear::Of(const Transform& t) {
    auto local = [](const Transform& x) {
        Linear r = Rotation(x.localRotation());
        Vec3 s = x.localScale();
        // The scale goes on before the rotation, so each axis is stretched along itself. With
        // scale (2, 1) and 90 degrees, {0, 1, -1, 0} becomes {0, 2, -1, 0}.
        return Linear{r.a * s.x, r.b * s.x, r.c * s.y, r.d * s.y};
    };
    Linear m = local(t);
    // Walks from the object up to the root, putting each parent on the left of the product so that
    // the object's own matrix is applied first.
    for (const Transform* p = t.parent(); p; p = p->parent())
        m = local(*p) * m;
    return m;
}

// The distance is measured between the bare shapes and the circle radii are added by hand. That
// leaves out the thin skin Box2D gives polygons, which would make boxes overlap before they touch.
// Circles of radius 1 and 0.5 with centres 1.5 apart give 1.5 <= 1.5 + kTouchTolerance, so
// touching counts.
bool ShapesOverlap(const b2Shape* a, int childA, const b2Transform& xa, const b2Shape* b, int childB,
                   const b2Transform& xb) {
    b2DistanceInput in;
    in.proxyA.Set(a, childA);
    in.proxyB.Set(b, childB);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = false;
    b2SimplexCache cache;
    // b2Distance starts from the cached simplex when the count is not zero, so an unset count
    // would make it read garbage.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    float ra = a->GetType() == b2Shape::e_circle ? a->m_radius : 0.f;
    float rb = b->GetType() == b2Shape::e_circle ? b->m_radius : 0.f;
    return out.distance <= ra + rb + kTouchTolerance;
}

namespace {
// The velocity of the body that carries the collider, or zero when it has no fixtures. Exit events
// use this because there is no contact point left at which to measure.
Vec2 BodyVelocity(const Collider2D* c) {
    const auto& fx = c->fixtures();
    return fx.empty() ? Vec2{} : FromB2(fx.front()->GetBody()->GetLinearVelocity());
}
} // namespace

// ---------------------------------------------------------------- Sim: membership

Sim::Sim(Vec2 gravity) : world(ToB2(gravity)) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    matrixVersion_ = g_layerMatrixVersion;
}

Sim::~Sim() {
    // Anything still taking part (its world is going away without tearing it down) forgets
    // the Box2D objects, which go with the Box2D world.
    for (Collider2D* c : colliders_) {
        c->sim_ = nullptr;
        c->id_ = 0;
        c->fixtures_.clear();
        c->body_ = nullptr;
        c->ownBody_ = false;
        c->attachedTo_ = nullptr;
    }
    // A non-null user pointer is taken to be the body's Rigidbody2D, so a body made for anything
    // else must leave it null.
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer)) {
            rb->body_ = nullptr;
            rb->sim_ = nullptr;
            rb->registered_ = false;
            rb->kinematicListed_ = rb->movingListed_ = false;
            rb->colliders_.clear();
        }
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
}

namespace {
// The number of ancestors: 0 for a root, 2 for a grandchild. WriteTransforms sorts by it.
int DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* q = t.parent(); q; q = q->parent())
        ++depth;
    return depth;
}
} // namespace

// Calling it again for a registered body does nothing. slot_ is the body's index in bodies_ and
// must stay so, since removal and the ordering in Sync rely on it. The body also goes on the fresh
// list, so the next sync looks at it even if its object was not written.
void Sim::AddBody(Rigidbody2D* rb) {
    if (rb->registered_) return;
    rb->registered_ = true;
    rb->slot_ = bodies_.size();
    bodies_.push_back(rb);
    freshBodies_.push_back(rb);
    objects_ = &rb->world();
    ++rb->gameObject()->physicsParts_;
    // Cleared first so that SetDepth counts the change from 0 and does not compare with a depth
    // left from an earlier registration.
    rb->depth_ = 0;
    SetDepth(rb, DepthOf(rb->gameObject()->transform()));
    NoteBodyType(rb);
    if (rb->moveTo_ || rb->rotateTo_) NoteMove(rb); // asked for before it left
}

// The last body takes the freed slot, which avoids shifting the list: removing slot 1 of A, B, C
// leaves A, C with C's slot_ now 1. The order of the others can therefore change. A move still
// waiting keeps its flags, and AddBody lists it again.
void Sim::RemoveBody(Rigidbody2D* rb) {
    if (!rb->registered_) return;
    size_t i = rb->slot_;
    bodies_[i] = bodies_.back();
    bodies_[i]->slot_ = i;
    bodies_.pop_back();
    std::erase(freshBodies_, rb);
    SetDepth(rb, 0);
    rb->registered_ = false;
    --rb->gameObject()->physicsParts_;
    // Must come after registered_ is cleared, as that is what makes NoteBodyType take the body off
    // the kinematic list.
    NoteBodyType(rb);
    if (rb->movingListed_) {
        rb->movingListed_ = false;
        std::erase(moving_, rb);
    }
}

// parented_ counts the registered bodies whose object has a parent. Going from depth 0 to 2 adds
// 1, from 2 to 1 adds nothing, and from 1 to 0 takes 1 away. WriteTransforms skips its sort while
// the count is 0.
void Sim::SetDepth(Rigidbody2D* rb, int depth) {
    parented_ += (depth > 0) - (rb->depth_ > 0);
    rb->depth_ = depth;
}

// Makes kinematic_ agree with the body's present type and registration. It compares with the flag
// first, so repeated calls neither list a body twice nor search for one that is not there.
void Sim::NoteBodyType(Rigidbody2D* rb) {
    bool listed = rb->registered_ && rb->type_ == BodyType::Kinematic;
    if (listed == rb->kinematicListed_) return;
    rb->kinematicListed_ = listed;
    if (listed)
        kinematic_.push_back(rb);
    else
        std::erase(kinematic_, rb);
}

// The flag keeps a body from being listed twice when several moves are asked for before one step.
// An unregistered body is skipped here and picked up by AddBody.
void Sim::NoteMove(Rigidbody2D* rb) {
    if (rb->movingListed_ || !rb->registered_) return;
    rb->movingListed_ = true;
    moving_.push_back(rb);
}

// An id of 0 means the collider is not taking part, so a second call does nothing. Ids grow with
// each adding, and their order decides which side of a pair is a. The id and sim_ are set before
// Attach.
void Sim::AddCollider(Collider2D* c) {
    if (c->id_) return;
    c->sim_ = this;
    c->id_ = nextId_++;
    c->slot_ = colliders_.size();
    colliders_.push_back(c);
    freshColliders_.push_back(c);
    objects_ = &c->world();
    ++c->gameObject()->physicsParts_;
    c->Attach();
}

// The order matters: pairs are closed first, the fixtures go next, and the id is cleared after
// that. Any EndContact raised by the detaching then finds no pair and changes nothing.
void Sim::RemoveCollider(Collider2D* c) {
    if (!c->id_) return;
    // Its touching pairs end now, while both sides can still be read.
    for (int i = static_cast<int>(pairs_.size()) - 1; i >= 0; --i) {
        // Going downwards suits ErasePair, which fills the hole with the last pair: that one has
        // already been looked at.
        Pair& p = pairs_[static_cast<size_t>(i)];
        if (p.a != c && p.b != c) continue;
        if (p.entered) {
            // An enter that no hook has seen yet is dropped together with its stays, and no exit
            // is sent. Once the enter has been told or its telling has begun, an exit is queued so
            // that the two match.
            bool enterPending = false;
            for (Outgoing& o : outbox_)
                if (o.key == p.key && !o.started && !o.dead) {
                    if (o.kind == Kind::Enter) enterPending = true;
                    o.dead = true;
                }
            if (!enterPending) {
                p.point = p.normalAB = {};
                p.velocityAB = BodyVelocity(p.b) - BodyVelocity(p.a);
                Queue(Kind::Exit, p);
            }
        }
        ErasePair(i);
    }
    c->Detach();
    size_t i = c->slot_;
    colliders_[i] = colliders_.back();
    colliders_[i]->slot_ = i;
    colliders_.pop_back();
    std::erase(freshColliders_, c);
    --c->gameObject()->physicsParts_;
    c->id_ = 0;
    c->sim_ = nullptr;
    // Tells the exits at once instead of waiting for the next step. When called from inside a hook
    // this returns immediately, and the delivery already running takes them.
    Deliver();
}

// ---------------------------------------------------------------- Sim: the step

void Sim::Step(float dt) {
    // Counted up first, because the step number marks what was seen in this step: heldStep,
    // manualStep and enteredStep are all compared with it.
    ++steps;
    if (matrixVersion_ != g_layerMatrixVersion) {
        matrixVersion_ = g_layerMatrixVersion;
        RefilterAll();
    }
    Sync(false, dt);
    world.Step(dt, velocityIterations, positionIterations);
    // A requested move borrows the body's velocity for one step. A body travelling at 3 that had
    // to cover 1 unit in 0.02 s ran at 50 during the step and gets its 3 back here.
    for (Rigidbody2D* rb : restoring_) {
        if (rb->restoreVelocity_) {
            rb->restoreVelocity_ = false;
            rb->body_->SetLinearVelocity(ToB2(rb->savedVelocity_));
        }
        if (rb->restoreAngular_) {
            rb->restoreAngular_ = false;
            rb->body_->SetAngularVelocity(rb->savedAngular_);
        }
    }
    restoring_.clear();
    // Runs before CollectEvents so that pairs found by hand and pairs from Box2D contacts are told
    // in the same step.
    KinematicTriggers();
    WriteTransforms();
    CollectEvents();
    Deliver();
}

// Carries the object's pose to its body, then turns a waiting move into a velocity. The pose is
// compared with the last one exchanged, so what WriteTransforms wrote itself does not count as a
// move by the game.
void Sim::SyncBody(Rigidbody2D* rb, float dt) {
    Transform& t = rb->gameObject()->transform();
    Vec2 p;
    float r;
    // For a root the local pose is the world pose, which saves working through a parent chain.
    if (!t.parent()) {
        Vec3 lp = t.localPosition();
        p = {lp.x, lp.y};
        r = t.localRotation();
        SetDepth(rb, 0);
    } else {
        p = t.position().xy();
        r = t.rotation();
        SetDepth(rb, DepthOf(t));
    }
    bool moved = p != rb->lastPos_ || r != rb->lastRot_;
    if (!moved && !(dt > 0 && (rb->moveTo_ || rb->rotateTo_))) return;
    b2Body* body = rb->body_;
    // Leaves before anything is recorded, so a disabled body still counts as moved later and its
    // requested move stays waiting.
    if (!body || !body->IsEnabled()) return;
    if (moved) {
        // Game code moved it (or its parent did): the body follows.
        body->SetTransform(ToB2(p), r * kDegToRad);
        if (body->GetType() != b2_staticBody) body->SetAwake(true);
        rb->lastPos_ = p;
        rb->lastRot_ = r;
        // Without these two, WriteTransforms would take the jump just made for motion by the
        // simulation and write it back to the transform.
        rb->lastBodyPos_ = p;
        rb->lastBodyAngle_ = body->GetAngle();
    }
    if (dt > 0 && rb->moveTo_) {
        rb->moveTo_ = false;
        // The true velocity is saved once, before it is overwritten. The test of the other flag
        // puts the body on restoring_ a single time even when it both moves and turns.
        if (!rb->restoreVelocity_) {
            rb->savedVelocity_ = FromB2(body->GetLinearVelocity());
            rb->restoreVelocity_ = true;
            if (!rb->restoreAngular_) restoring_.push_back(rb);
        }
        // The velocity that lands it there, after Box2D's gravity and damping of a dynamic body.
        b2Vec2 v = ToB2((rb->moveTarget_ - FromB2(body->GetPosition())) / dt);
        if (body->GetType() == b2_dynamicBody) {
            // Undoes in advance what Box2D will do to the velocity: it adds gravity, then divides
            // by 1 + dt * damping. With dt 0.02, gravity -9.81, scale 1 and no damping, the body
            // starts about 0.196 faster upwards. Contacts can still stop it short of the target.
            v *= 1 + dt * body->GetLinearDamping();
            v -= dt * body->GetGravityScale() * world.GetGravity();
        }
        body->SetLinearVelocity(v);
        body->SetAwake(true);
    }
    if (dt > 0 && rb->rotateTo_) {
        rb->rotateTo_ = false;
        if (!rb->restoreAngular_) {
            rb->savedAngular_ = body->GetAngularVelocity();
            rb->restoreAngular_ = true;
            if (!rb->restoreVelocity_) restoring_.push_back(rb);
        }
        // The short way round: the body's angle keeps every turn it made.
        float turn = std::remainder(rb->rotateTarget_ * kDegToRad - body->GetAngle(), 2 * b2_pi);
        float w = turn / dt;
        if (body->GetType() == b2_dynamicBody) w *= 1 + dt * body->GetAngularDamping();
        body->SetAngularVelocity(w);
        body->SetAwake(true);
    }
}

// Colliders: layer, parent, scale, and the pose of those on a body of their own or on a
// parent's body. Rebuilding never adds or removes colliders, so the list stays put.
void Sim::SyncCollider(Collider2D* c) {
    if (!c->id_) return;
    GameObject* go = c->gameObject();
    Transform& t = go->transform();
    int layer = ClampLayer(go->layer());
    // The layer must be stored before Refilter, since ShouldCollide reads layer_ when Box2D asks
    // again about the pairs.
    if (layer != c->layer_) {
        c->layer_ = layer;
        for (b2Fixture* f : c->fixtures_)
            f->Refilter();
    }
    Transform* parent = t.parent();
    if (parent != c->builtParent_) {
        // A new parent may mean another body to sit on. The steps below compare with values from
        // the old attachment, so they are left out after this.
        c->Reattach();
        return;
    }
    // The scale is built into the shapes, so a change needs new fixtures and not just a new pose.
    if ((parent ? t.lossyScale() : t.localScale()) != c->builtScale_) {
        c->Rebuild();
        return;
    }
    if (c->ownBody_) {
        Vec2 p;
        float r;
        if (!parent) {
            Vec3 lp = t.localPosition();
            p = {lp.x, lp.y};
            r = t.localRotation();
        } else {
            p = t.position().xy();
            r = t.rotation();
        }
        if (p != c->builtPos_ || r != c->builtRot_) {
            c->body_->SetTransform(ToB2(p), r * kDegToRad);
            c->builtPos_ = p;
            c->builtRot_ = r;
        }
    } else if (!c->builtChain_.empty() && c->ChainChanged()) { // on a child of its body's object
        c->Rebuild();
    }
}

// Collects the registered bodies and colliders on an object and everything below it, because
// writing a parent moves its children too. The walk uses walk_ as its stack instead of recursion.
// Objects with a physicsParts_ of 0 skip the costly casts, but their children are still visited.
void Sim::Gather(GameObject* root) {
    walk_.assign(1, root);
    while (!walk_.empty()) {
        GameObject* go = walk_.back();
        walk_.pop_back();
        if (go->physicsParts_ > 0)
            for (const auto& b : go->components()) {
                if (auto* rb = dynamic_cast<Rigidbody2D*>(b.get())) {
                    if (rb->registered_ && rb->sim_ == this) syncBodies_.push_back(rb);
                } else if (auto* c = dynamic_cast<Collider2D*>(b.get())) {
                    if (c->id_ && c->sim_ == this) syncColliders_.push_back(c);
                }
            }
        for (const Transform* child : go->transform().children())
            walk_.push_back(child->gameObject());
    }
}

void Sim::Sync(bool freshOnly, float dt) {
    // A body and its collider, made together, sit at about the same place in both lists: a
    // block of bodies, then the block of colliders beside them, so the collider finds its
    // object still in the cache. (Nothing one does depends on another having been done first.)
    constexpr size_t kBlock = 64;
    // The quick form handles newly added parts alone. Written objects stay listed and are dealt
    // with by the next full sync.
    if (freshOnly) {
        if (freshBodies_.empty() && freshColliders_.empty()) return;
        for (size_t from = 0; from < std::max(freshBodies_.size(), freshColliders_.size()); from += kBlock) {
            for (size_t i = from; i < std::min(from + kBlock, freshBodies_.size()); ++i)
                SyncBody(freshBodies_[i], dt);
            for (size_t i = from; i < std::min(from + kBlock, freshColliders_.size()); ++i)
                SyncCollider(freshColliders_[i]);
        }
        freshBodies_.clear();
        freshColliders_.clear();
        return;
    }
    // Only what may have changed is looked at: the bodies and colliders added since the last
    // sync, those on and below the objects written since, and the bodies with a move asked
    // for. Everything else is as the last sync left it. They are done in the order of the
    // lists of all bodies and colliders, block by block, as if every one were looked at.
    syncBodies_.assign(freshBodies_.begin(), freshBodies_.end());
    syncColliders_.assign(freshColliders_.begin(), freshColliders_.end());
    if (dt > 0) syncBodies_.insert(syncBodies_.end(), moving_.begin(), moving_.end());
    if (objects_) {
        const std::vector<GameObject*>& written = objects_->writtenObjects();
        for (size_t i = 0; i < written.size(); ++i)
            Gather(written[i]);
        objects_->ClearWritten();
    }
    freshBodies_.clear();
    freshColliders_.clear();
    auto bySlot = [](const auto* x, const auto* y) { return x->slot_ < y->slot_; };
    // One part can be listed several times, as fresh, as moving and through a written parent.
    // Sorting by slot puts equal pointers side by side, which std::unique needs in order to drop
    // them.
    std::sort(syncBodies_.begin(), syncBodies_.end(), bySlot);
    syncBodies_.erase(std::unique(syncBodies_.begin(), syncBodies_.end()), syncBodies_.end());
    std::sort(syncColliders_.begin(), syncColliders_.end(), bySlot);
    syncColliders_.erase(std::unique(syncColliders_.begin(), syncColliders_.end()), syncColliders_.end());
    size_t b = 0, c = 0;
    while (b < syncBodies_.size() || c < syncColliders_.size()) {
        // Merges the two sorted lists by block, with SIZE_MAX standing for a list that is used up.
        // Body slots 3 and 70 with collider slots 5 and 130 are done as body 3, collider 5, body
        // 70, collider 130.
        size_t bodyBlock = b < syncBodies_.size() ? syncBodies_[b]->slot_ / kBlock : SIZE_MAX;
        size_t colliderBlock = c < syncColliders_.size() ? syncColliders_[c]->slot_ / kBlock : SIZE_MAX;
        size_t block = std::min(bodyBlock, colliderBlock);
        for (; b < syncBodies_.size() && syncBodies_[b]->slot_ / kBlock == block; ++b)
            SyncBody(syncBodies_[b], dt);
        for (; c < syncColliders_.size() && syncColliders_[c]->slot_ / kBlock == block; ++c)
            SyncCollider(syncColliders_[c]);
    }
    if (dt > 0)
        // A body out of the simulation keeps its move for when it is back.
        std::erase_if(moving_, [](Rigidbody2D* rb) {
            rb->movingListed_ = rb->moveTo_ || rb->rotateTo_;
            return !rb->movingListed_;
        });
}

// Copies to the transforms what the step did to awake, enabled, non-static bodies. Each pose
// written is also kept in lastPos_ and lastRot_ so that the next sync does not send it back to
// Box2D.
void Sim::WriteTransforms() {
    const std::vector<Rigidbody2D*>* list = &bodies_;
    if (parented_ > 0) {
        // Children first: a parent written after its child carries the child along, and the
        // child's body follows its transform before the next step.
        order_.assign(bodies_.begin(), bodies_.end());
        std::stable_sort(order_.begin(), order_.end(),
                         [](const Rigidbody2D* x, const Rigidbody2D* y) { return x->depth_ > y->depth_; });
        list = &order_;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        Rigidbody2D* rb = (*list)[i];
        if (i + 16 < list->size()) __builtin_prefetch((*list)[i + 16]);
        if (i + 8 < list->size()) __builtin_prefetch((*list)[i + 8]->body_);
        b2Body* body = rb->body_;
        if (!body->IsAwake() || body->GetType() == b2_staticBody || !body->IsEnabled()) continue;
        Vec2 p = FromB2(body->GetPosition());
        float angle = body->GetAngle();
        bool moved = p != rb->lastBodyPos_;
        bool turned = angle != rb->lastBodyAngle_;
        if (!moved && !turned) continue;
        Transform& t = rb->gameObject()->transform();
        if (!t.parent() && t.children().empty()) {
            // What the body did is noted here, and nothing else hangs on its object's pose:
            // the object need not be listed as written.
            if (moved) {
                t.localPos_ = {p.x, p.y, t.localPos_.z};
                rb->lastPos_ = p;
            }
            if (turned) {
                t.localRot_ = angle / kDegToRad;
                rb->lastRot_ = t.localRot_;
            }
        } else if (!t.parent()) {
            if (moved) {
                t.SetLocalPosition({p.x, p.y, t.localPosition().z});
                rb->lastPos_ = p;
            }
            if (turned) {
                t.SetLocalRotation(angle / kDegToRad);
                rb->lastRot_ = t.localRotation();
            }
        } else {
            if (moved) t.SetPosition({p.x, p.y, t.position().z});
            if (turned) t.SetRotation(angle / kDegToRad);
            // Read back from the transform, because going through the parent's space may round the
            // numbers. Storing p itself could make SyncBody see a difference and move the body.
            rb->lastPos_ = t.position().xy();
            rb->lastRot_ = t.rotation();
        }
        rb->lastBodyPos_ = p;
        rb->lastBodyAngle_ = angle;
    }
}

// Makes Box2D ask ShouldCollide again for every fixture. It is needed after a change of the layer
// matrix because existing contacts are not otherwise filtered anew.
void Sim::RefilterAll() {
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->fixtures_)
            f->Refilter();
}

// ---------------------------------------------------------------- Sim: pairs

uint64_t Sim::KeyOf(const Collider2D* x, const Collider2D* y) {
    uint64_t lo = std::min(x->id_, y->id_), hi = std::max(x->id_, y->id_);
    return (hi << 32) | lo;
}

int Sim::FindPair(uint64_t key) const {
    auto it = pairIndex_.find(key);
    return it == pairIndex_.end() ? -1 : it->second;
}

// The side with the smaller id becomes a, and normalAB and velocityAB depend on that. The trigger
// flag counts when the pair is created and is ignored if it already exists. Adding may move the
// whole vector, so references to other pairs do not outlast this call.
int Sim::FindOrAddPair(Collider2D* x, Collider2D* y, bool trigger) {
    uint64_t key = KeyOf(x, y);
    if (int i = FindPair(key); i >= 0) return i;
    Pair p;
    p.key = key;
    p.a = x->id_ < y->id_ ? x : y;
    p.b = x->id_ < y->id_ ? y : x;
    p.trigger = trigger;
    pairs_.push_back(p);
    int i = static_cast<int>(pairs_.size()) - 1;
    pairIndex_.emplace(key, i);
    return i;
}

// Fills the hole with the last pair and corrects that pair's index: erasing 1 of P, Q, R leaves P,
// R with R now at 1. Indices and references held across this call may name another pair, which is
// why other lists keep keys.
void Sim::ErasePair(int index) {
    size_t i = static_cast<size_t>(index);
    if (pairs_[i].entered && pairs_[i].trigger) --enteredTriggers_;
    pairIndex_.erase(pairs_[i].key);
    if (i + 1 != pairs_.size()) {
        pairs_[i] = pairs_.back();
        pairIndex_[pairs_[i].key] = index;
    }
    pairs_.pop_back();
}

// Lists the pair for CollectEvents, once however many of its contacts change. The key is stored
// because a pair's index can change before the list is read.
void Sim::Touch(Pair& p) {
    if (p.touched) return;
    p.touched = true;
    touched_.push_back(p.key);
}

// Records the mean contact point, the normal from p.a to p.b and the velocity of p.b relative to
// p.a. Box2D may have the fixtures the other way round, in which case the normal is turned and the
// bodies are swapped.
void Sim::Capture(Pair& p, b2Contact* contact) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = contact->GetManifold()->pointCount;
    b2Vec2 pt(0, 0);
    for (int k = 0; k < n; ++k)
        pt += wm.points[k];
    if (n > 0) pt *= 1.f / static_cast<float>(n);
    bool aFirst = ColliderOf(contact->GetFixtureA()) == p.a;
    b2Body* ba = (aFirst ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
    b2Body* bb = (aFirst ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
    p.point = FromB2(pt);
    p.normalAB = aFirst ? FromB2(wm.normal) : -FromB2(wm.normal);
    p.velocityAB = FromB2(bb->GetLinearVelocityFromWorldPoint(pt) - ba->GetLinearVelocityFromWorldPoint(pt));
    p.hasInfo = true;
}

void Sim::BeginContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b || a == b || !a->id_ || !b->id_) return;
    bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    Pair& p = pairs_[static_cast<size_t>(FindOrAddPair(a, b, trigger))];
    // One pair can have many contacts, as a collider may own several fixtures or a shape with many
    // edges. With two begun and one ended the count is 1 and the pair still touches.
    ++p.contacts;
    // Taken from the first contact of a new pair, before the solver answers it, so
    // relativeVelocity tells how fast the two met. Triggers get no collision details.
    if (!p.entered && !p.hasInfo && !p.trigger) Capture(p, contact);
    Touch(p);
}

void Sim::EndContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b || a == b || !a->id_ || !b->id_) return;
    int i = FindPair(KeyOf(a, b));
    if (i < 0) return;
    Pair& p = pairs_[static_cast<size_t>(i)];
    if (p.contacts > 0) --p.contacts;
    // The pair is not erased here even at 0 contacts. It may touch again within the step, and
    // CollectEvents decides from the final state.
    Touch(p);
}

void Sim::PreSolve(b2Contact* contact, const b2Manifold*) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    // Only pairs with a one-way collider are looked at. If both are one-way, a plays the board.
    if (!a || !b || a == b || !a->id_ || !b->id_ || !(a->oneWay_ || b->oneWay_)) return;
    int i = FindPair(KeyOf(a, b));
    if (i < 0) return;
    Pair& p = pairs_[static_cast<size_t>(i)];
    // Decided once a step for the pair, whatever number of its shapes touch.
    if (p.heldStep != steps) {
        p.heldStep = steps;
        Collider2D* board = a->oneWay_ ? a : b;
        Collider2D* other = board == a ? b : a;
        Bounds2D top = board->bounds(), them = other->bounds();
        float middle = them.center().x;
        bool onTop = them.min.y >= top.max.y - Collider2D::kOneWayTolerance;
        bool over = middle >= top.min.x && middle <= top.max.x;
        const b2Body* body = other->body_;
        bool landing = body && body->GetLinearVelocity().y < -Collider2D::kOneWayLandingSpeed;
        // The other collider must be at the top of the board, and also have its middle over it, be
        // falling fast enough, or have been held before. The last lets it stay up when its middle
        // slides past the edge. Coming from below, its lower edge is under the top, so it is not
        // held.
        p.held = onTop && (over || landing || p.held);
    }
    // Box2D enables the contact again at its next update, so this must be repeated for as long as
    // the pair passes through. It takes away the push alone: the contact still counts as touching.
    if (!p.held) contact->SetEnabled(false);
}

// The contact count is needed as well, since held keeps its last value after the two have parted.
bool Sim::Holding(const Collider2D* board, const Collider2D* other) const {
    int i = FindPair(KeyOf(board, other));
    if (i < 0) return false;
    const Pair& p = pairs_[static_cast<size_t>(i)];
    return p.held && p.contacts > 0;
}

// Box2D asks this before it makes a contact and again after Refilter. Both fixtures need the
// kRoleContacts bit, and two fixtures of one collider do not meet.
bool Sim::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    if (!(fa->GetFilterData().categoryBits & kRoleContacts) ||
        !(fb->GetFilterData().categoryBits & kRoleContacts))
        return false;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || a == b) return false;
    return LayersCollide(a->layer_, b->layer_);
}

// Box2D pairs kinematic bodies only with dynamic ones; triggers of a kinematic body (or
// touching one) also see static and kinematic colliders, found here. The broad phase gives
// the shapes' children (a tile layer's outline has one per edge) whose boxes meet each child
// of the moving shape, and only those pairs of children are tested. Colliders are told in
// the order the broad phase first showed them.
void Sim::KinematicTriggers() {
    struct Finder {
        const b2BroadPhase* broadPhase;
        b2Fixture* f;
        Collider2D* ca;
        int child = 0;
        std::vector<Candidate>* found;
        bool QueryCallback(int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            b2Fixture* g = proxy->fixture;
            b2Body* gb = g->GetBody();
            // Dynamic bodies are left out because Box2D makes contacts with them itself, and
            // BeginContact counts those. Returning true tells the broad phase to go on with the
            // query.
            if (gb == f->GetBody() || gb->GetType() == b2_dynamicBody || !gb->IsEnabled()) return true;
            if (!f->IsSensor() && !g->IsSensor()) return true;
            if (!(g->GetFilterData().categoryBits & kRoleContacts)) return true;
            Collider2D* cb = ColliderOf(g);
            if (!cb || cb == ca || !cb->id_ || !LayersCollide(ca->layer_, cb->layer_)) return true;
            auto it = std::find_if(found->begin(), found->end(),
                                   [&](const Candidate& c) { return c.fixture == g; });
            if (it == found->end()) it = found->insert(found->end(), Candidate{g, cb, false});
            // One overlapping pair of children is enough, so the later children of the same
            // fixture are not tested after a hit.
            if (!it->overlaps)
                it->overlaps = b2TestOverlap(f->GetShape(), child, g->GetShape(), proxy->childIndex,
                                             f->GetBody()->GetTransform(), gb->GetTransform());
            return true;
        }
    };
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    manualNow_.clear();
    // In the order of the list of all bodies, as the pairs they find are told in that order.
    auto bySlot = [](const Rigidbody2D* x, const Rigidbody2D* y) { return x->slot_ < y->slot_; };
    // The list can be out of order, since bodies are appended when they change type and RemoveBody
    // moves slots about.
    if (!std::is_sorted(kinematic_.begin(), kinematic_.end(), bySlot))
        std::sort(kinematic_.begin(), kinematic_.end(), bySlot);
    for (Rigidbody2D* rb : kinematic_) {
        b2Body* body = rb->body_;
        if (!body->IsEnabled() || body->GetType() != b2_kinematicBody) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (!(f->GetFilterData().categoryBits & kRoleContacts)) continue;
            Collider2D* ca = ColliderOf(f);
            if (!ca || !ca->id_) continue;
            candidates_.clear();
            Finder finder{&broadPhase, f, ca, 0, &candidates_};
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                finder.child = i;
                broadPhase.Query(&finder, f->GetAABB(i));
            }
            for (const Candidate& c : candidates_)
                if (c.overlaps) MarkManual(ca, c.collider);
        }
    }
    // Pairs marked in the previous step but not in this one have parted. Clearing manual and
    // touching them lets CollectEvents send the exit, unless a Box2D contact still holds the pair.
    for (uint64_t key : manualPrev_) {
        int i = FindPair(key);
        if (i < 0) continue;
        Pair& p = pairs_[static_cast<size_t>(i)];
        if (p.manual && p.manualStep != steps) {
            p.manual = false;
            Touch(p);
        }
    }
    std::swap(manualPrev_, manualNow_);
}

// Two kinematic bodies find each other from both sides, and the step number lets the second
// finding do nothing. Touch is called when the overlap is new; one that lasts is just renewed.
void Sim::MarkManual(Collider2D* a, Collider2D* b) {
    Pair& p = pairs_[static_cast<size_t>(FindOrAddPair(a, b, true))];
    if (p.manualStep == steps) return;
    p.manualStep = steps;
    manualNow_.push_back(p.key);
    if (!p.manual) {
        p.manual = true;
        Touch(p);
    }
}

// ---------------------------------------------------------------- Sim: events

void Sim::Queue(Kind kind, const Pair& p) {
    Outgoing o;
    o.kind = kind;
    o.trigger = p.trigger;
    o.key = p.key;
    o.a = p.a;
    o.b = p.b;
    o.wa = p.a->weak_from_this();
    o.wb = p.b->weak_from_this();
    o.ra = p.a->attachedTo_;
    o.rb = p.b->attachedTo_;
    o.point = p.point;
    o.normalAB = p.normalAB;
    o.velocityAB = p.velocityAB;
    outbox_.push_back(std::move(o));
}

// Compares the state of each touched pair with what the game was last told. An overlap starting in
// step 10 and ending in step 13 gives Enter in 10, Stay in 11 and 12, and Exit in 13. A contact
// that starts and ends within one step tells nothing.
void Sim::CollectEvents() {
    for (uint64_t key : touched_) {
        int i = FindPair(key);
        if (i < 0) continue;
        Pair& p = pairs_[static_cast<size_t>(i)];
        p.touched = false;
        bool active = p.contacts > 0 || p.manual;
        if (active) {
            if (p.entered) continue; // stopped and started again: nothing to tell
            // Nothing begins with a collider on its way out.
            if (p.a->IsDestroyPending() || p.b->IsDestroyPending()) continue;
            p.entered = true;
            p.enteredStep = steps;
            if (p.trigger) ++enteredTriggers_;
            Queue(Kind::Enter, p);
            p.hasInfo = false;
        } else {
            if (p.entered) {
                p.point = p.normalAB = {};
                p.velocityAB = BodyVelocity(p.b) - BodyVelocity(p.a);
                Queue(Kind::Exit, p);
            }
            ErasePair(i);
        }
    }
    touched_.clear();
    // Stays are sent for triggers alone. The count saves walking all the pairs when no trigger is
    // entered, and the enteredStep test keeps a stay out of the step of its enter.
    if (enteredTriggers_ > 0)
        for (const Pair& p : pairs_)
            if (p.trigger && p.entered && p.enteredStep != steps && (p.contacts > 0 || p.manual) &&
                !p.a->IsDestroyPending() && !p.b->IsDestroyPending())
                Queue(Kind::Stay, p);
}

// Goes by index and reads the size anew each time, because hooks can append to outbox_ and move
// its storage. Events they add are told in this same loop, after those already waiting.
void Sim::Deliver() {
    if (delivering_) return; // the running delivery takes what was just queued
    delivering_ = true;
    for (size_t i = 0; i < outbox_.size(); ++i) {
        if (outbox_[i].dead) continue;
        // Set on the stored event before any hook runs, so a RemoveCollider called from a hook
        // sees that the enter is being told and queues the matching exit.
        outbox_[i].started = true;
        Outgoing e = outbox_[i]; // a copy: hooks may queue more
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
    outbox_.clear();
    delivering_ = false;
}

// Calls the hooks of one side: first on the collider's own object, then on the object of its body
// if that is another one. This is how a parent with the Rigidbody2D hears of the colliders on its
// children.
void Sim::DeliverSide(const Outgoing& e, bool sideA) {
    auto alive = [&] {
        return !e.wa.expired() && !e.wb.expired() && !e.a->IsDestroyed() && !e.b->IsDestroyed();
    };
    if (!alive()) return;
    // An event once begun reaches both sides even when a hook of the first destroyed one of
    // them (its object still takes no more events), so every enter told has its exit.
    Collider2D* self = sideA ? e.a : e.b;
    Collider2D* other = sideA ? e.b : e.a;
    Rigidbody2D* selfBody = (sideA ? e.ra : e.rb).get();
    Rigidbody2D* otherBody = (sideA ? e.rb : e.ra).get();
    GameObject* targets[2] = {self->gameObject(), nullptr};
    if (selfBody && selfBody->gameObject() != targets[0]) targets[1] = selfBody->gameObject();

    Collision2D col;
    if (!e.trigger) {
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = otherBody;
        col.otherRigidbody = selfBody;
        col.gameObject = other->gameObject();
        // normalAB points from a to b, so it is turned for side a: each side gets a normal
        // pointing from the other collider towards itself. relativeVelocity is likewise the
        // other's velocity as seen from self.
        col.normal = sideA ? -e.normalAB : e.normalAB;
        col.point = e.point;
        col.relativeVelocity = sideA ? e.velocityAB : -e.velocityAB;
    }
    for (GameObject* g : targets) {
        if (!g || !alive()) continue;
        if (!g->born() || g->IsDestroyPending() || !g->activeInHierarchy()) continue;
        // A copy of the list, since a hook may add or remove components while it is walked. The
        // shared pointers keep each behaviour in existence until the loop is done.
        std::vector<std::shared_ptr<Behaviour>> behaviours = g->components();
        for (const auto& b : behaviours) {
            // Tested again before each hook, because the one before may have destroyed either
            // collider.
            if (!alive()) return;
            if (b->IsDestroyPending() || !b->isActiveAndEnabled()) continue;
            switch (e.kind) {
            case Kind::Enter:
                if (e.trigger)
                    b->OnTriggerEnter(other);
                else
                    b->OnCollisionEnter(col);
                break;
            case Kind::Stay:
                b->OnTriggerStay(other);
                break;
            case Kind::Exit:
                if (e.trigger)
                    b->OnTriggerExit(other);
                else
                    b->OnCollisionExit(col);
                break;
            }
        }
    }
}

} // namespace physics_detail
} // namespace qm
