#pragma once
// The knight, the first world's boss. Once the wizard comes near (or hits him) he
// walks for four seconds, stops, raises his blade and sends two cuts of light flying
// left along the floor (a quarter second and two seconds after he stops), then walks
// back the other way. His body kills at a touch; his blade hurts.
#include "engine/core/Prefab.h"
#include "game/enemies/BossBase.h"

namespace qm {
class Animator;
class Rigidbody2D;
} // namespace qm

class KnightController : public BossBase {
  public:
    QM_BEHAVIOUR(KnightController)
    static constexpr double kWalkTime = 4, kAttackTime = 2;
    static constexpr double kFirstShot = 0.25, kSecondShot = 2;
    static constexpr float kShotSpeed = 10;

    qm::Ref<qm::Rigidbody2D> Body;
    float MoveSpeed = 1.5f;
    qm::Ref<qm::Animator> Anim;
    qm::Ref<qm::GameObject> FirePoint;
    qm::Prefab ProjectilePrefab{"KnightShot"};
    float DetectionRange = 12;
    int _moveDir = 0;

    qm::Routine DoBossSequence();
    void CheckForMoving();
    void DoAttack();
    void Fire();
    void Die() override;

    void Awake() override;
    void Start() override;
    void Update() override { CheckForMoving(); }
    void VisitFields(qm::FieldVisitor& v) override;
};

// The knight's sword: its trigger hurts the wizard it meets.
class KnightsBlade : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(KnightsBlade)
    void OnTriggerEnter(qm::Collider2D* other) override;
};
