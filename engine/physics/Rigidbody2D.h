#pragma once
// A physics body for its object. Colliders on the object and on its children (down to the
// next Rigidbody2D) are its shapes.
//
// Dynamic bodies fall and are pushed; kinematic bodies move only by their velocity (or
// MovePosition) and push dynamic ones; static bodies do not move. The type can change at
// any time and the body keeps its place (a frozen wizard turns kinematic, then dynamic).
// The body exists from the first time its object is active; while the object is inactive
// or the component disabled (or simulated is off) it takes no part in the simulation and
// keeps its velocity for later. Units: world units, seconds, degrees for angles.
#include <vector>

#include "engine/core/GameObject.h"

class b2Body;

namespace qm {

namespace physics_detail {
class Sim;
}
class Collider2D;
class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

class Rigidbody2D : public Behaviour {
  public:
    using BodyType = qm::BodyType; // also spelt Rigidbody2D::BodyType
    using ForceMode = qm::ForceMode;
    QM_BEHAVIOUR(Rigidbody2D)
    ~Rigidbody2D() override;

    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType type);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    // The body's mass: its solid shapes share it by area (triggers weigh nothing).
    float mass() const { return mass_; }
    void SetMass(float m);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    // Off: the body and its colliders leave the simulation and the queries.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool s);
    // Continuous collision against other moving bodies (fast shots).
    bool bullet() const { return bullet_; }
    void SetBullet(bool b);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    // The body's pose in the world (the transform's when it has no body yet).
    Vec2 position() const;
    float rotation() const;

    // Force: applied during the next step only. Impulse: changes the velocity at once.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    // Moves the body to the point during the next step, sweeping through what lies between
    // (for kinematic bodies; its velocity is left as it was). Without a simulated body the
    // transform moves at once.
    void MovePosition(Vec2 point);
    void MoveRotation(float degrees);

    // The Box2D body (null before the object was first active).
    b2Body* body() const { return body_; }
    // The colliders whose shapes this body carries.
    const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class physics_detail::Sim;
    friend class Collider2D;

    bool ShouldSimulate() const;
    b2Body* EnsureBody(physics_detail::Sim& sim);
    void ApplySimulated();
    void UpdateMass();
    void ReleaseBody();
    void Attach(Collider2D* c);
    void Detach(Collider2D* c);

    // Fields (applied to the body when it is made).
    BodyType type_ = BodyType::Dynamic;
    // What a step reads of a body, kept together next to the type (the write-back after the
    // step looks at every body's Box2D body; a resting body's share of the step is mostly the
    // wait for these to come from memory).
    b2Body* body_ = nullptr;
    Vec2 lastPos_{};     // the transform's world position last seen or written
    float lastRot_ = 0;  // ... and rotation
    Vec2 lastBodyPos_{}; // the body's position when it was last written
    float lastBodyAngle_ = 0;
    int depth_ = 0; // parents above its object (children write first)
    bool moveTo_ = false;
    bool rotateTo_ = false;
    bool restoreVelocity_ = false;
    bool restoreAngular_ = false;
    bool kinematicListed_ = false; // in the sim's list of kinematic bodies
    bool movingListed_ = false;    // in the sim's list of bodies with a move asked for

    Vec2 velocity_{};
    float angularVelocity_ = 0; // degrees per second
    float gravityScale_ = 1;
    float mass_ = 1;
    bool freezeRotation_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool simulated_ = true;
    bool bullet_ = false;

    // Simulation state.
    physics_detail::Sim* sim_ = nullptr;
    bool registered_ = false; // in the sim's list of bodies to step and sync
    bool releasing_ = false;  // letting its colliders go
    size_t slot_ = 0;
    std::vector<Collider2D*> colliders_;
    Vec2 moveTarget_{};
    float rotateTarget_ = 0;
    Vec2 savedVelocity_{};
    float savedAngular_ = 0;
};

} // namespace qm
