#pragma once
// Inside the physics layer: the Box2D world with its contact listener and filter, the lists
// of bodies and colliders it steps and syncs, the table of touching collider pairs and the
// queue of events for the behaviours. Not for game code.
#ifndef QM_INSIDE_qm_physics
#error "PhysicsSim.h is internal to engine/physics: use PhysicsWorld.h and Physics2D.h"
#endif
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace qm::physics_detail {

// Roles of a fixture, kept in its filter's category bits (our contact filter replaces
// Box2D's own use of them).
constexpr uint16 kRoleContacts = 1;
constexpr uint16 kRoleQueries = 2;

// Two shapes closer than this count as touching in queries.
constexpr float kTouchTolerance = 1e-5f;

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}
inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
inline int ClampLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount ? layer : 0;
}

// The collision matrix: bit b of row a set when layers a and b collide.
extern uint32_t g_layerMatrix[Layers::kCount];
extern uint32_t g_layerMatrixVersion;
inline bool LayersCollide(int a, int b) {
    return (g_layerMatrix[a] >> b) & 1u;
}

// The linear part (rotation, scale, mirroring) of a transform's world matrix, computed
// without the translation so that shapes far from the origin keep their precision.
struct Linear {
    float a = 1, b = 0, c = 0, d = 1; // x' = a x + c y, y' = b x + d y
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    Linear operator*(const Linear& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d};
    }
    float Det() const { return a * d - b * c; }
    static Linear Rotation(float degrees);
    static Linear Of(const Transform& t);
};

// A point inside (or on the edge of) a fixture's shape, in world space (no Box2D skin).
bool PointInFixture(const b2Fixture* f, Vec2 p);

// Exact overlap of two shapes: their true outlines (no Box2D skin) touch or cross.
bool ShapesOverlap(const b2Shape* a, int childA, const b2Transform& xa, const b2Shape* b, int childB,
                   const b2Transform& xb);

class Sim final : public b2ContactListener, public b2ContactFilter {
  public:
    explicit Sim(Vec2 gravity);
    ~Sim() override;

    b2World world;
    int velocityIterations = 8;
    int positionIterations = 3;
    uint64_t steps = 0;

    // --- membership ---
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void AddCollider(Collider2D* c);
    // Sends the exits of its touching pairs (at once unless events are being delivered,
    // then right after), and removes its shapes.
    void RemoveCollider(Collider2D* c);

    // Notes a body's type: kinematic bodies are kept in a list of their own.
    void NoteBodyType(Rigidbody2D* rb);
    // Notes a MovePosition or MoveRotation, for the next step to carry out.
    void NoteMove(Rigidbody2D* rb);

    // --- the step ---
    void Step(float dt);
    // Pushes moved transforms to bodies and colliders: those of the objects the world lists
    // as written (and their children), those added since the last sync, and (with dt > 0)
    // the moves asked for. Only those added since the last sync when freshOnly, which every
    // query does.
    void Sync(bool freshOnly, float dt);

    // --- queries ---
    Collider2D* OverlapCircle(Vec2 centre, float radius, uint32_t mask, std::vector<Collider2D*>* all);
    Collider2D* OverlapPoint(Vec2 p, uint32_t mask);
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask);
    RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t mask);
    // Whether a fixture may be returned by a query with this mask.
    static bool Queryable(const b2Fixture* f, uint32_t mask);

    // --- Box2D callbacks ---
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    // A one-way collider's contact is switched off for the step unless it holds the other up.
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    // Whether the one-way collider `board` held `other` in the last step.
    bool Holding(const Collider2D* board, const Collider2D* other) const;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  private:
    struct Pair {
        uint64_t key = 0;
        Collider2D* a = nullptr; // the smaller id
        Collider2D* b = nullptr;
        int contacts = 0;     // Box2D contacts touching (one per pair of shapes)
        bool manual = false;  // a kinematic trigger overlap found by our own pass
        bool trigger = false; // either collider a trigger
        bool entered = false; // the enter was sent
        bool touched = false; // in the touched list of this step
        bool hasInfo = false; // point, normal and velocity of the first contact kept
        bool held = false;    // a one-way collider of the pair holds the other up
        uint64_t heldStep = 0;
        uint64_t enteredStep = 0;
        uint64_t manualStep = 0;
        Vec2 point, normalAB, velocityAB; // normal from a to b; velocity of b relative to a
    };
    enum class Kind : uint8_t { Enter, Stay, Exit };
    struct Outgoing {
        Kind kind = Kind::Enter;
        bool trigger = false;
        bool dead = false;
        bool started = false;
        uint64_t key = 0;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        std::weak_ptr<const Object> wa, wb;
        Ref<Rigidbody2D> ra, rb; // the bodies the colliders were on
        Vec2 point, normalAB, velocityAB;
    };

    static uint64_t KeyOf(const Collider2D* x, const Collider2D* y);
    int FindPair(uint64_t key) const;
    int FindOrAddPair(Collider2D* x, Collider2D* y, bool trigger);
    void ErasePair(int index);
    void Touch(Pair& p);
    void Capture(Pair& p, b2Contact* contact);
    void Queue(Kind kind, const Pair& p);
    void KinematicTriggers();
    void MarkManual(Collider2D* a, Collider2D* b);
    void SyncBody(Rigidbody2D* rb, float dt);
    void SyncCollider(Collider2D* c);
    // Adds the bodies and colliders taking part on an object and below it to the sync's lists.
    void Gather(GameObject* root);
    void SetDepth(Rigidbody2D* rb, int depth);
    void WriteTransforms();
    void CollectEvents();
    void Deliver();
    void DeliverSide(const Outgoing& e, bool sideA);
    void RefilterAll();

    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> freshBodies_;
    std::vector<Collider2D*> freshColliders_;
    std::vector<Rigidbody2D*> order_; // scratch: bodies, deepest first
    // The kinematic bodies taking part, the bodies with a move asked for, those whose
    // velocities are put back after this step (MovePosition, MoveRotation), and how many
    // bodies taking part have a parent.
    std::vector<Rigidbody2D*> kinematic_;
    std::vector<Rigidbody2D*> moving_;
    std::vector<Rigidbody2D*> restoring_;
    int parented_ = 0;
    // The world of the bodies and colliders (known from the first one added), whose list of
    // written objects each sync takes.
    World* objects_ = nullptr;
    // Scratch of a sync: the bodies and colliders to look at, and the objects to walk.
    std::vector<Rigidbody2D*> syncBodies_;
    std::vector<Collider2D*> syncColliders_;
    std::vector<GameObject*> walk_;
    uint32_t nextId_ = 1;
    uint32_t matrixVersion_ = 0;

    std::vector<Pair> pairs_;
    std::unordered_map<uint64_t, int> pairIndex_;
    std::vector<uint64_t> touched_;
    std::vector<uint64_t> manualNow_, manualPrev_;
    // Scratch of KinematicTriggers: the shapes near one moving shape, in the order found.
    struct Candidate {
        b2Fixture* fixture = nullptr;
        Collider2D* collider = nullptr;
        bool overlaps = false;
    };
    std::vector<Candidate> candidates_;
    int enteredTriggers_ = 0;

    std::vector<Outgoing> outbox_;
    bool delivering_ = false;
};

} // namespace qm::physics_detail
