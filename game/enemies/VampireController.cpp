/*
 * Hunts the wizard on foot and ties its visibility to his distance. FixedUpdate raises the
 * inherited takenDamage flag once he is within huntingRange and does not lower it, so walking and
 * turning go on after he leaves while FadeDown hides the sprite. Without a player it neither moves
 * nor fades, but facing, sound and the walk animation are still updated.
 */
#include "game/enemies/VampireController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"

void VampireController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("huntingRange", huntingRange);
    v.Field("fadeRate", fadeRate);
    v.Field("BatPrefab", BatPrefab);
}

void VampireController::Start() {
    Init();
    m_sprite = gameObject()->GetComponent<qm::SpriteRenderer>();
    _animator = gameObject()->GetComponent<qm::Animator>();
    if (m_sprite) m_sprite->color = {1, 1, 1, 0};
    StartRoutine(EnemyMechanics::GetTarget(m_player));
}

void VampireController::FixedUpdate() {
    if (qm::GameObject* player = m_player.get()) {
        if (EnemyMechanics::DistanceTo(transform(), *player) < huntingRange) {
            takenDamage = true;
            FadeUp();
        } else {
            FadeDown();
        }
        if (takenDamage) {
            Move(m_horizontal, maxSpeed);
            Attack(player->transform(), transform(), m_facingRight);
        }
    }
    EnemyMechanics::FacingRule(*this, m_horizontal, m_facingRight);
    if (EnemyDistanceChecker)
        SFXController::PlayWalkingSound(SFXType::VampireWalk, EnemyDistanceChecker->DistanceRating);
    // The look only: the cape sways while it walks.
    if (_animator && body()) _animator->SetBool("Walking", std::fabs(body()->velocity().x) > 0.1f);
}

void VampireController::Attack(const qm::Transform& player, const qm::Transform& enemy, bool facingRight) {
    // Only a draw of 9 lets the turn through; on other steps m_horizontal stays as it was.
    if (qm::Random::Range(0, 10) != 9) return;
    EnemyMechanics::TurnToward(player.position().x, enemy.position().x, facingRight, m_horizontal);
}

void VampireController::FadeUp() {
    if (!m_sprite) return;
    float& a = m_sprite->color.a;
    // At the default 0.03 a step a full fade takes 34 steps: 33 reach 0.99, and the clamp stops
    // the last at 1.
    if (a <= 1) a = std::min(1.f, a + fadeRate);
}

void VampireController::FadeDown() {
    if (!m_sprite) return;
    float& a = m_sprite->color.a;
    if (a > 0) a = std::max(0.f, a - fadeRate);
}

void VampireController::OnDeath() {
    // Each spawn point that still exists yields one bat at its own position and rotation; with no
    // points, or an empty prefab, none appear.
    if (BatPrefab.empty()) return;
    for (const qm::Ref<qm::GameObject>& point : BatSpawnPoints)
        if (qm::GameObject* p = point.get())
            world().Instantiate(BatPrefab, p->transform().position(), p->transform().rotation());
}
