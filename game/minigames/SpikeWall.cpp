/*
 * Rolls a wall through physics steps and lets spikeMoveSpeed act as the one switch for everything
 * it does. StartChase raises it above zero and ResetToStart clears it; at zero the chase step
 * returns early, the wheels stop and both trigger handlers ignore contact. The wizard is looked up
 * by a routine begun in Start, and until it finds him the wall rolls at its plain speed.
 */
#include "game/minigames/SpikeWall.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/minigames/CircusLevelController.h"
#include "game/player/WizardController.h"
#include "game/ui/PauseController.h"

void SpikeWall::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("spikeMoveSpeed", spikeMoveSpeed);
    v.Field("startPoint", startPoint);
    v.Field("distanceToPlayer", distanceToPlayer);
    v.Field("chaseSpeed", chaseSpeed);
}

void SpikeWall::Awake() {
    EnemyController::Awake();
    // Not the enemies' pause freeze: that gives a frozen body back as a dynamic one, and the
    // wall's body stays kinematic (the chase step looks at the pause itself).
    _wallBody = gameObject()->GetComponent<qm::Rigidbody2D>();
}

void SpikeWall::Start() {
    StartRoutine(FindPlayer());
}

// Polls once a frame, since the wizard may come into being after the wall has started.
qm::Routine SpikeWall::FindPlayer() {
    while (!WizardController::Instance)
        co_await qm::NextFrame();
    player = WizardController::Instance->gameObject();
}

void SpikeWall::FixedUpdate() {
    ChaseStep(static_cast<float>(world().clock().fixedDeltaTime));
    // The wheels turn while it rolls.
    if (auto* a = gameObject()->GetComponent<qm::Animator>())
        a->speed = spikeMoveSpeed > 0 && !PauseController::Paused ? 1.f : 0.f;
}

// With spikeMoveSpeed 4 and distanceToPlayer 10, a wizard 12 units off makes the speed 16, so a
// step of 0.02 s covers 0.32 units; exactly 10 units still counts as far. A single step never
// exceeds one unit, however long dt is.
void SpikeWall::ChaseStep(float dt) {
    if (PauseController::Paused || spikeMoveSpeed <= 0) return;
    qm::Vec3 here = transform().position();
    if (_wallBody) here = {_wallBody->position().x, _wallBody->position().y, 0};
    float speed = spikeMoveSpeed;
    if (qm::GameObject* p = player.get()) {
        const qm::Vec3 there = p->transform().position();
        const float dx = there.x - here.x, dy = there.y - here.y;
        if (std::sqrt(dx * dx + dy * dy) >= distanceToPlayer) speed = spikeMoveSpeed * FarFactor;
    }
    // Toward the point one unit to its right: straight along, at z = 0.
    const qm::Vec3 to{here.x + std::min(speed * dt, 1.f), here.y, 0};
    if (qm::Rigidbody2D* b = _wallBody)
        b->MovePosition(to.xy());
    else
        transform().SetPosition(to);
}

void SpikeWall::ResetToStart() {
    spikeMoveSpeed = 0;
    transform().SetPosition({startPoint.x, startPoint.y, 0});
    if (qm::Rigidbody2D* b = _wallBody) b->SetVelocity({0, 0});
}

void SpikeWall::StartChase() {
    spikeMoveSpeed = chaseSpeed;
}

void SpikeWall::ApplyDamage(int, bool) {}

void SpikeWall::OnTriggerEnter(qm::Collider2D* other) {
    if (!other || spikeMoveSpeed <= 0) return;
    if (other->bodyObject()->CompareTag("Player")) CircusLevelController::WallCaughtWizard();
}

// Contact that began while the wall stood gets no second enter event when the chase starts, so
// from then on it is handled here, as an ordinary enemy's touch.
void SpikeWall::OnTriggerStay(qm::Collider2D* other) {
    if (spikeMoveSpeed > 0) EnemyController::OnTriggerStay(other);
}
