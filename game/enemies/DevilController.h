#pragma once
// The devil, the last boss: once the wizard comes near (or hits him) he stalks left for
// four seconds, stands and throws four volleys of fire, one from each hand, each aimed at
// the wizard, a second apart, then stalks the other way: eight seconds a round. His body
// kills at a touch; his death ends a speed run as a success.
#include <vector>

#include "engine/core/Prefab.h"
#include "game/enemies/BossBase.h"

namespace qm {
class Animator;
class Rigidbody2D;
} // namespace qm

class DevilController : public BossBase {
  public:
    QM_BEHAVIOUR(DevilController)
    static constexpr double kWalkTime = 4, kVolleyGap = 1;
    static constexpr int kVolleys = 4;

    qm::Ref<qm::Rigidbody2D> Body;
    float MoveSpeed = 1.5f;
    qm::Ref<qm::Animator> Anim;
    std::vector<qm::Ref<qm::GameObject>> FirePoints;
    qm::Prefab ProjectilePrefab{"DevilShot"};
    float DetectionRange = 12;
    int _moveDir = 0;

    qm::Routine DoBossSequence();
    void CheckForMoving();
    void DoAttack();
    void ShowDeath();
    void Die() override;

    void Awake() override;
    void Start() override { StartRoutine(DoBossSequence()); }
    void Update() override { CheckForMoving(); }
    void VisitFields(qm::FieldVisitor& v) override;
};
