#pragma once
// Colliders: the shapes of physics. A collider belongs to the Rigidbody2D of its object or of
// its nearest parent having one; without any it is static (it still follows its object when
// game code moves it). Shapes follow the transform's scale (a negative x mirrors; circles
// take the larger of |x| and |y| scale). Triggers detect overlaps without pushing.
//
// The fields (isTrigger, offset, friction, bounciness and each shape's size) set from scene
// files take effect when the collider is enabled; in code use the setters, which rebuild
// the shapes at once.
#include <vector>

#include "engine/core/GameObject.h"

class b2Body;
class b2Fixture;

namespace qm {

namespace physics_detail {
class Sim;
}
class Rigidbody2D;

// What a behaviour is told of a solid contact (OnCollisionEnter / OnCollisionExit), from
// its own side: `collider`, `rigidbody` and `gameObject` are the OTHER object's;
// `otherCollider` and `otherRigidbody` are this side's own.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    GameObject* gameObject = nullptr;
    // Unit normal of the contact, pointing from the other object towards this one (a box
    // landing on the floor gets (0, 1)). Zero on exit.
    Vec2 normal;
    // The contact point (the middle of the touching points). Zero on exit.
    Vec2 point;
    // The other's velocity minus this one's, at the contact point when it began (on exit:
    // of the body centres at that moment). A box falling at 5 onto the floor gets (0, 5).
    Vec2 relativeVelocity;
};

struct Bounds2D {
    Vec2 min, max;
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A shape description in the collider object's local space (offset applied, scale not yet).
struct ColliderShape {
    enum class Kind { Polygon, Circle, Loop };
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points; // polygon (convex, up to 8 points) or closed loop (solid on its left)
    Vec2 center;              // circle
    float radius = 0;         // circle
    bool contacts = true;     // takes part in contacts
    bool queries = true;      // seen by queries
};

class Collider2D : public Behaviour {
  public:
    QM_BEHAVIOUR(Collider2D)
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool t);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);
    // Friction mixes as the square root of the product; bounciness takes the larger.
    float friction() const { return friction_; }
    void SetFriction(float f);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b);
    // A one-way collider holds up only what stands on its top: its solid contact with another
    // collider counts only while it holds that one; otherwise the other passes through it,
    // from below, through its sides, or rising past its corner. It takes hold, step by step,
    // of a collider whose lowest point is no lower than its top less kOneWayTolerance and
    // that either has the middle of its width over its top or is coming down on it (its
    // body falling faster than kOneWayLandingSpeed); it keeps hold while the two touch and
    // that lowest point stays on its top. So a body resting on other ground beside it, with
    // a corner over its edge, is not picked up by it; a body landing on its edge stands there.
    // Triggers are not affected, and the contact events still come (a shot still strikes it).
    bool oneWay() const { return oneWay_; }
    void SetOneWay(bool w) { oneWay_ = w; }
    static constexpr float kOneWayTolerance = 0.1f;
    static constexpr float kOneWayLandingSpeed = 1.f;
    // Whether this one-way collider held `other` up in the last physics step.
    bool Holds(const Collider2D& other) const;

    // The body carrying this collider; null when it is static.
    Rigidbody2D* attachedRigidbody() const;
    // The object that carries the collider's body (the collider's own object when it
    // has no body): the one a touch "is", for tags and behaviours.
    GameObject* bodyObject() const;
    // The world box around its shapes (just its position when it has none).
    Bounds2D bounds() const;
    // True when the point lies inside (or on the edge of) one of its shapes.
    bool OverlapPoint(Vec2 p) const;
    // The Box2D shapes it made (0 while disabled or for a bad shape).
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shapes, in this object's local space with the offset applied. Returns false and
    // logs an error for a bad shape.
    virtual bool MakeShapes(std::vector<ColliderShape>& out) const = 0;
    // Remakes the shapes after a change (no-op while disabled).
    void Rebuild();
    // "BoxCollider2D on \"name\"": the start of this collider's error lines.
    std::string Describe() const;

  private:
    friend class physics_detail::Sim;
    friend class Rigidbody2D;

    bool registered() const { return id_ != 0; }
    Rigidbody2D* FindRigidbody() const;
    void Attach();
    void Detach();
    void Reattach();
    void BuildFixtures();
    void DestroyFixtures();
    // A static body of its own (no Rigidbody2D above it), and taking it down with its shapes.
    void MakeOwnBody();
    void DestroyOwnBody();
    void RefreshMaterial();
    // The local poses between this object and the body's object, to notice a child moving.
    void RecordChain();
    bool ChainChanged() const;

    // What a sync reads of a collider whose object was written, kept together at the front.
    uint32_t id_ = 0; // non-zero while it takes part in physics
    int layer_ = 0;
    bool ownBody_ = false; // a static body of its own
    bool isTrigger_ = false;
    Transform* builtParent_ = nullptr;
    Vec3 builtScale_{1, 1, 1};
    Vec2 builtPos_{}; // own body: its world pose
    float builtRot_ = 0;
    b2Body* body_ = nullptr; // the body carrying its fixtures
    std::vector<float> builtChain_;

    Vec2 offset_{};
    float friction_ = 0.4f;
    float bounciness_ = 0;
    bool oneWay_ = false;
    physics_detail::Sim* sim_ = nullptr;
    size_t slot_ = 0;
    Rigidbody2D* attachedTo_ = nullptr; // detached by the body before it goes
    std::vector<b2Fixture*> fixtures_;
};

class BoxCollider2D : public Collider2D {
  public:
    QM_BEHAVIOUR(BoxCollider2D)
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s);
    void VisitFields(FieldVisitor& v) override;

  protected:
    bool MakeShapes(std::vector<ColliderShape>& out) const override;

  private:
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
  public:
    QM_BEHAVIOUR(CircleCollider2D)
    float radius() const { return radius_; }
    void SetRadius(float r);
    void VisitFields(FieldVisitor& v) override;

  protected:
    bool MakeShapes(std::vector<ColliderShape>& out) const override;

  private:
    float radius_ = 0.5f;
};

// A simple polygon (no crossing edges), either winding. Concave polygons and those with
// more than 8 points are split into convex pieces.
class PolygonCollider2D : public Collider2D {
  public:
    QM_BEHAVIOUR(PolygonCollider2D)
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);
    // The convex pieces of the last build.
    int pieceCount() const { return pieces_; }

  protected:
    bool MakeShapes(std::vector<ColliderShape>& out) const override;

  private:
    std::vector<Vec2> points_;
    mutable int pieces_ = 0;
};

} // namespace qm
