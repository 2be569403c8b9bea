#pragma once
// The physics of a world: a Box2D world stepped at the world's fixed rate.
//
// Each fixed step (after the FixedUpdate hooks):
//   1. transforms moved by game code since the last step (teleports, a moving parent)
//      are pushed to their bodies; colliders follow their object's pose, scale and layer;
//   2. Box2D steps (8 velocity, 3 position iterations);
//   3. dynamic and kinematic bodies write their position and rotation to their object's
//      transform (world space). A body parented to a moving object is carried by it: its
//      transform moves with the parent and the body follows before the next step;
//   4. contact events go to the behaviours of both objects:
//        triggers (either collider a trigger): OnTriggerEnter, then OnTriggerStay on each
//        later step while they overlap, then OnTriggerExit;
//        solid contacts: OnCollisionEnter and OnCollisionExit with a Collision2D.
//      Events are per pair of colliders, however many shapes of them touch. An object
//      with the collider gets them, and so does the object of its Rigidbody2D when that is
//      a parent. Inactive, disabled and destroyed behaviours get nothing. A pair that stops
//      and starts touching again around a step (a body switching type, a collider rebuilt)
//      sends nothing.
// A collider disabled or destroyed while touching sends the exits at once (destruction
// happens at the end of the frame), while it and its object can still be read, to every
// side that is still active. Kinematic bodies trigger against static and kinematic
// colliders too (Box2D alone only pairs them with dynamic bodies).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

class b2World;

namespace qm {

namespace physics_detail {
class Sim;
}

class PhysicsWorld : public WorldSystem {
  public:
    explicit PhysicsWorld(Vec2 gravity = {0, -9.81f});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics of a world, null when it has none.
    static PhysicsWorld* Of(World& world);
    // The physics of a world, added when it has none (components call this).
    static PhysicsWorld& Ensure(World& world);

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    int velocityIterations() const;
    int positionIterations() const;
    void SetIterations(int velocity, int position);

    void PhysicsStep(float dt) override;
    // Pushes transforms moved since the last step to the bodies and colliders now (every
    // step does this first; call it before a query that must see a teleport at once).
    void SyncTransforms();
    uint64_t stepCount() const;

    // Queries on this world (Physics2D's statics use the running world's).
    Collider2D* OverlapCircle(Vec2 centre, float radius, uint32_t mask = Physics2D::kAllLayers);
    std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius,
                                              uint32_t mask = Physics2D::kAllLayers);
    Collider2D* OverlapPoint(Vec2 point, uint32_t mask = Physics2D::kAllLayers);
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = Physics2D::kMaxDistance,
                         uint32_t mask = Physics2D::kAllLayers);
    RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction,
                            float distance = Physics2D::kMaxDistance, uint32_t mask = Physics2D::kAllLayers);

    // The Box2D world, for tests and tools.
    b2World& box2d();
    physics_detail::Sim& sim() { return *sim_; }

  private:
    std::unique_ptr<physics_detail::Sim> sim_;
};

} // namespace qm
