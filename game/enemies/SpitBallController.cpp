/*
 * Launches a spinning ball sideways, lets it grow in flight, and counts its collisions until one
 * of them ends it.
 */
#include "game/enemies/SpitBallController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/WizardLife.h"

void SpitBallController::VisitFields(qm::FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("bouncer", bouncer);
    v.Field("bounces", bounces);
    v.Field("bounceLimit", bounceLimit);
}

void SpitBallController::Start() {
    _body = gameObject()->GetComponent<qm::Rigidbody2D>();
    if (!_body) return;
    _body->SetVelocity({speed, 0});
    _body->AddTorque(kSpin);
}

void SpitBallController::Update() {
    qm::Vec3 s = transform().localScale();
    // Growth is per frame, not per second, and x alone decides when it stops, for y as well.
    if (s.x < 1) transform().SetLocalScale({s.x + kGrowth, s.y + kGrowth, s.z});
}

void SpitBallController::OnCollisionEnter(const qm::Collision2D& c) {
    // Further contacts can arrive while the destruction is pending; without this the wizard could
    // be hurt twice.
    if (IsDestroyPending() || gameObject()->IsDestroyPending()) return;
    ++bounces;
    qm::GameObject* other = c.gameObject;
    bool wizard = other && other->CompareTag("Player");
    if (wizard)
        if (auto* life = other->GetComponent<WizardLife>()) life->ApplyDamage(false);
    // The contact is already counted: from 0, a bouncer with a bounceLimit of 2 outlives two
    // contacts and ends on the third.
    if (wizard || !bouncer || bounces > bounceLimit) world().Destroy(gameObject());
}
