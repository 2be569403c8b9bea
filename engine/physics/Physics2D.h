#pragma once
// Physics layers, the layer collision matrix, and the scene queries of the running world:
// overlap circle and point, ray cast and circle cast, each filtered by a layer mask.
//
// Queries see colliders where the last physics step (or a collider's creation) put them;
// call PhysicsWorld::SyncTransforms() first to see transforms moved since.
// A query that starts inside a collider hits it at distance 0 with the normal facing back
// along the query (turn off with queriesStartInColliders). Triggers are hit unless
// queriesHitTriggers is false. Colliders of objects being destroyed are never hit.
// Touching counts: a circle whose edge lies exactly on a box's edge overlaps it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace qm {

class Collider2D;
class Rigidbody2D;

// 32 named layers; an object's layer (GameObject::layer()) is an index into them.
// The names are shared by every world (like project settings).
class Layers {
  public:
    static constexpr int kCount = 32;
    // Names layer `index` (0..31). False, with an error, for a bad index, an empty name, or
    // a name another layer already has. Layer 0 starts as "Default".
    static bool Define(int index, std::string name);
    // The index of the layer of that name, -1 when none has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer; "" when it has none or the index is out of range.
    static const std::string& Name(int index);
    // The mask with the bits of the named layers. An unknown name is an error and adds nothing.
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    static uint32_t Mask(const std::vector<std::string>& names);
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }
    // Forgets every name but "Default" (tests).
    static void Reset();
};

// The result of a ray or circle cast; false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr; // the collider's body, null for a static collider
    Vec2 point;                       // where the surface was hit
    Vec2 normal;                      // the surface normal there, facing the caster
    Vec2 centroid;                    // a circle cast's centre at the hit (the ray's point for a ray)
    float distance = 0;               // along the query, from its origin
    float fraction = 0;               // distance / the query's length
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
  public:
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    static constexpr float kMaxDistance = 100000.f;

    // Whether queries hit trigger colliders (default true).
    static inline bool queriesHitTriggers = true;
    // Whether a query that starts inside a collider hits it (default true).
    static inline bool queriesStartInColliders = true;

    // The collision matrix: objects on layers a and b collide (and trigger) only when set
    // (everything collides at the start). Symmetric. Changes apply from the next step.
    static void SetLayerCollision(int a, int b, bool collide);
    static bool GetLayerCollision(int a, int b);
    // The layers that collide with `layer`, as a mask.
    static uint32_t LayerCollisionMask(int layer);
    // Every layer collides with every layer again (tests).
    static void ResetLayerCollisions();

    // Queries on the running world (empty results when it has no PhysicsWorld).
    static Collider2D* OverlapCircle(Vec2 centre, float radius, uint32_t mask = kAllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius, uint32_t mask = kAllLayers);
    static Collider2D* OverlapPoint(Vec2 point, uint32_t mask = kAllLayers);
    // The closest hit along the ray (direction need not be normalised).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kMaxDistance,
                                uint32_t mask = kAllLayers);
    // The first collider a circle moving from origin along direction touches. A cast of zero
    // length is an overlap test.
    static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kMaxDistance,
                                   uint32_t mask = kAllLayers);
};

} // namespace qm
