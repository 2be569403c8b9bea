/*
 * Keeps a component's settings and its Box2D body in agreement. Setters store the value and pass
 * it to the body if there is one; values set earlier go in when EnsureBody makes it. Enabling
 * places the body and claims the colliders below, disabling only switches it off, and destruction
 * hands the colliders on before the body goes. ApplySimulated decides whether the sim steps it,
 * while MovePosition and MoveRotation leave targets for the sim. Angles are degrees here and
 * radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <array>
#include <cmath>
#include <string_view>

#include "PhysicsSim.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace qm {

using physics_detail::FromB2;
using physics_detail::ToB2;

namespace {
b2BodyType ToB2(BodyType t) {
    switch (t) {
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Dynamic:
        break;
    }
    return b2_dynamicBody;
}
} // namespace

// After OnDestroy has run body_ is null, so this second release does nothing.
Rigidbody2D::~Rigidbody2D() {
    ReleaseBody();
}

// releasing_ is set by ReleaseBody, which does not clear it, so a body being let go cannot be
// switched on again through here.
bool Rigidbody2D::ShouldSimulate() const {
    return simulated_ && !releasing_ && isActiveAndEnabled();
}

b2Body* Rigidbody2D::EnsureBody(physics_detail::Sim& sim) {
    if (body_) return body_;
    sim_ = &sim;
    Transform& t = transform();
    Vec2 p = t.position().xy();
    float r = t.rotation();
    b2BodyDef d;
    d.type = ToB2(type_);
    d.position = ToB2(p);
    d.angle = r * kDegToRad;
    d.linearVelocity = ToB2(velocity_);
    d.angularVelocity = angularVelocity_ * kDegToRad;
    d.gravityScale = gravityScale_;
    d.fixedRotation = freezeRotation_;
    d.bullet = bullet_;
    d.linearDamping = drag_;
    d.angularDamping = angularDrag_;
    // The body may be made while the component is not active; it then starts disabled.
    d.enabled = ShouldSimulate();
    // The way back from a Box2D body to this component. ReleaseBody must destroy the body before
    // the component's memory goes.
    d.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = sim.world.CreateBody(&d);
    // Records the pose the body was made with, so that OnEnable does not take it for a move.
    lastPos_ = p;
    lastRot_ = r;
    lastBodyPos_ = p;
    lastBodyAngle_ = body_->GetAngle();
    UpdateMass();
    return body_;
}

void Rigidbody2D::OnEnable() {
    physics_detail::Sim& sim = PhysicsWorld::Ensure(world()).sim();
    EnsureBody(sim);
    // It may have been moved while it was out of the simulation.
    Transform& t = transform();
    Vec2 p = t.position().xy();
    float r = t.rotation();
    if (p != lastPos_ || r != lastRot_) {
        body_->SetTransform(ToB2(p), r * kDegToRad);
        lastPos_ = p;
        lastRot_ = r;
        lastBodyPos_ = p;
        lastBodyAngle_ = body_->GetAngle();
    }
    ApplySimulated();
    // Colliders below that were made before this body (static, or on a body further up) move to it.
    std::vector<Collider2D*> below;
    gameObject()->GetComponentsInChildren(below);
    // The FindRigidbody test leaves colliders under a nested Rigidbody2D with that nearer body.
    for (Collider2D* c : below)
        if (c->registered() && c->attachedTo_ != this && c->FindRigidbody() == this) c->Reattach();
}

// The body stays, with its velocity. This relies on isActiveAndEnabled() already being false when
// the hook runs.
void Rigidbody2D::OnDisable() {
    ApplySimulated();
}

void Rigidbody2D::OnDestroy() {
    ReleaseBody();
}

void Rigidbody2D::ApplySimulated() {
    if (!body_ || !sim_) return;
    bool on = ShouldSimulate();
    // Switching a Box2D body off destroys its contacts, so it is touched only on a real change.
    if (body_->IsEnabled() != on) body_->SetEnabled(on);
    if (on)
        sim_->AddBody(this);
    else
        sim_->RemoveBody(this);
}

void Rigidbody2D::ReleaseBody() {
    if (!body_ || !sim_) return;
    releasing_ = true;
    sim_->RemoveBody(this);
    // Its colliders go to the next body up, or become static.
    std::vector<Collider2D*> carried = colliders_;
    // Walks a copy, since Detach erases from colliders_. This must come before DestroyBody, which
    // destroys the fixtures still on the body.
    for (Collider2D* c : carried)
        if (c->attachedTo_ == this) c->Reattach();
    colliders_.clear();
    sim_->world.DestroyBody(body_);
    body_ = nullptr;
}

void Rigidbody2D::Attach(Collider2D* c) {
    colliders_.push_back(c);
}

void Rigidbody2D::Detach(Collider2D* c) {
    std::erase(colliders_, c);
}

// Mass 6 over solid shapes of area 1 and 2 gives density 2, so they weigh 2 and 4. Other body
// types return early; SetBodyType calls this again, so a mass set meanwhile takes effect when the
// body turns dynamic.
void Rigidbody2D::UpdateMass() {
    if (!body_ || type_ != BodyType::Dynamic) return;
    // The mass is shared by the solid shapes by area: one density for all.
    float area = 0;
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2MassData md;
        // At density 1 the mass equals the area.
        f->GetShape()->ComputeMass(&md, 1.f);
        area += md.mass;
    }
    float density = area > 1e-9f ? mass_ / area : 0.f;
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
        f->SetDensity(f->IsSensor() ? 0.f : density);
    // SetDensity alone does not change the body's mass; this adds it up again.
    body_->ResetMassData();
    if (density == 0) {
        // Nothing solid to weigh: a point mass (it does not turn).
        b2MassData md;
        md.mass = mass_;
        md.center.SetZero();
        md.I = 0;
        body_->SetMassData(&md);
    }
}

// ---------------------------------------------------------------- settings

void Rigidbody2D::SetBodyType(BodyType type) {
    type_ = type;
    if (sim_) sim_->NoteBodyType(this);
    if (!body_) return;
    body_->SetType(ToB2(type));
    // Box2D drops the body's contacts and would find them again only a step later; taking
    // it out and back in makes it look for them at the start of the next step, so touching
    // pairs carry on without an exit and a second enter.
    if (body_->IsEnabled()) {
        body_->SetEnabled(false);
        body_->SetEnabled(true);
    }
    // SetType recomputes the mass from the shapes alone, so the point mass of a body without solid
    // shapes has to be set again.
    UpdateMass();
    if (type != BodyType::Static) body_->SetAwake(true);
}

// velocity_ holds only the last value set; once there is a body, the live value is the body's.
Vec2 Rigidbody2D::velocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) {
        body_->SetLinearVelocity(ToB2(v));
        if (type_ != BodyType::Static) body_->SetAwake(true);
    }
    // While a saved velocity waits to be put back after a move, the new one replaces it, or it
    // would be lost at the restore.
    if (restoreVelocity_) savedVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() / kDegToRad : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) {
        body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
        if (type_ != BodyType::Static) body_->SetAwake(true);
    }
    // The saved value is in radians, unlike angularVelocity_: 180 degrees per second is stored as
    // about 3.14.
    if (restoreAngular_) savedAngular_ = degreesPerSecond * kDegToRad;
}

void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    if (body_) {
        body_->SetGravityScale(s);
        // A sleeping body ignores gravity, so without this the new scale would show only after
        // something else woke it.
        if (type_ == BodyType::Dynamic) body_->SetAwake(true);
    }
}

void Rigidbody2D::SetMass(float m) {
    // The negated test also catches NaN. A refused value leaves the old mass in place.
    if (!(m > 0) || !std::isfinite(m)) {
        Log::Error("Rigidbody2D on \"" + (gameObject() ? gameObject()->name() : std::string()) +
                   "\": mass must be positive, not " + std::to_string(m));
        return;
    }
    mass_ = m;
    UpdateMass();
}

void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (!body_) return;
    body_->SetFixedRotation(f);
    // SetFixedRotation recomputes the mass from the shapes too, so the point mass must be restored
    // here as well.
    UpdateMass();
}

void Rigidbody2D::SetDrag(float d) {
    drag_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    if (body_) body_->SetAngularDamping(d);
}

void Rigidbody2D::SetSimulated(bool s) {
    simulated_ = s;
    ApplySimulated();
}

void Rigidbody2D::SetBullet(bool b) {
    bullet_ = b;
    if (body_) body_->SetBullet(b);
}

bool Rigidbody2D::IsAwake() const {
    return body_ && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

// Reads the body, so a transform changed by game code shows here only once it has been pushed to
// the body.
Vec2 Rigidbody2D::position() const {
    return body_ ? FromB2(body_->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() / kDegToRad : transform().rotation();
}

// ---------------------------------------------------------------- forces and moves

void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) {
    // Without a body the force is dropped, not kept for later as a velocity would be. With one, an
    // impulse of 6 on a dynamic body of mass 2 adds 3 units per second. The true argument wakes a
    // sleeping body.
    if (!body_) return;
    if (mode == ForceMode::Impulse)
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body_->ApplyForceToCenter(ToB2(force), true);
}

// Off the centre of mass this also turns the body, unless its rotation is frozen.
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    if (!body_) return;
    if (mode == ForceMode::Impulse)
        body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else
        body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

// Not converted from degrees: an angular impulse divided by the inertia gives radians per second.
void Rigidbody2D::AddTorque(float torque, ForceMode mode) {
    if (!body_) return;
    if (mode == ForceMode::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(Vec2 point) {
    // No step would carry the move out in these cases, so the transform is set directly, keeping
    // its z.
    if (!body_ || !registered_ || type_ == BodyType::Static) {
        Transform& t = transform();
        t.SetPosition({point.x, point.y, t.position().z});
        return;
    }
    moveTo_ = true;
    // A second call before the step replaces the target; the moves do not add up.
    moveTarget_ = point;
    sim_->NoteMove(this);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!body_ || !registered_ || type_ == BodyType::Static) {
        transform().SetRotation(degrees);
        return;
    }
    rotateTo_ = true;
    rotateTarget_ = degrees;
    sim_->NoteMove(this);
}

// ---------------------------------------------------------------- fields

void Rigidbody2D::VisitFields(FieldVisitor& v) {
    // The names are in the order of the BodyType values and must stay so.
    static constexpr std::array<std::string_view, 3> kTypes = {"Dynamic", "Kinematic", "Static"};
    // The visitor works on copies, so only the fields it really changed go through their setters,
    // with the waking and mass updates those bring.
    BodyType type = type_;
    float mass = mass_, gravityScale = gravityScale_, drag = drag_, angularDrag = angularDrag_;
    bool freeze = freezeRotation_, simulated = simulated_;
    v.Field("bodyType", type, kTypes);
    v.Field("mass", mass);
    v.Field("gravityScale", gravityScale);
    v.Field("freezeRotation", freeze);
    v.Field("drag", drag);
    v.Field("angularDrag", angularDrag);
    v.Field("simulated", simulated);
    // Written fields apply to a live body at once.
    if (type != type_) SetBodyType(type);
    if (mass != mass_) SetMass(mass);
    if (gravityScale != gravityScale_) SetGravityScale(gravityScale);
    if (freeze != freezeRotation_) SetFreezeRotation(freeze);
    if (drag != drag_) SetDrag(drag);
    if (angularDrag != angularDrag_) SetAngularDrag(angularDrag);
    if (simulated != simulated_) SetSimulated(simulated);
}

} // namespace qm
