/*
 * Stateless building blocks for an enemy's step. The probes each test one point ahead, the caller
 * reverses its h on a hit, and FacingRule then turns the enemy to match. GetTarget alone spans
 * frames, as a routine that holds a reference to the caller's `target`, which must outlive it.
 */
#include "game/enemies/EnemyMechanics.h"

#include <cmath>

#include "engine/physics/Physics2D.h"
#include "game/enemies/EnemyController.h"
#include "game/player/WizardController.h"

namespace EnemyMechanics {

qm::Routine GetTarget(qm::Ref<qm::GameObject>& target) {
    while (true) {
        if (WizardController* w = WizardController::Instance.get()) {
            target = w->gameObject();
            co_return;
        }
        co_await qm::EndOfFrame();
    }
}

bool Covered(qm::Vec2 point, uint32_t groundLayers) {
    // A mask of 0 means no ground at all: WallAhead is then false everywhere and LedgeAhead true
    // everywhere.
    return groundLayers != 0 && qm::Physics2D::OverlapPoint(point, groundLayers) != nullptr;
}

bool WallAhead(const qm::Transform& self, float h, float a, uint32_t groundLayers) {
    qm::Vec2 p = self.position().xy();
    return Covered({p.x + h * a, p.y}, groundLayers);
}

bool LedgeAhead(const qm::Transform& self, float h, float b, float c, uint32_t groundLayers) {
    qm::Vec2 p = self.position().xy();
    // At (3, 2) with h = -1, b = 0.2 and c = 1 the point felt is (2.8, 1).
    return !Covered({p.x + h * b, p.y - c}, groundLayers);
}

void FacingRule(EnemyController& enemy, float h, bool& facingRight) {
    // h = 0 keeps the present facing; the flag changes along with each flip, so one turn flips
    // once.
    if (h > 0 && !facingRight) {
        facingRight = true;
        enemy.Flip();
    } else if (h < 0 && facingRight) {
        facingRight = false;
        enemy.Flip();
    }
}

void TurnToward(float targetX, float ownX, bool facingRight, float& h) {
    // h is negated, not set, so it must agree with facingRight on entry; a second call before
    // FacingRule runs would undo the turn.
    if (facingRight && targetX < ownX) h = -h;
    if (!facingRight && targetX > ownX) h = -h;
}

float DistanceTo(const qm::Transform& self, const qm::GameObject& target) {
    qm::Vec3 t = target.transform().position();
    t.z = 0;
    qm::Vec3 d = t - self.position();
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace EnemyMechanics
