#pragma once
// The circus monkey: scampers along its platform and, while the wizard is near,
// stands and throws bananas at him, one every `fireRate` seconds. The banana is
// an enemy shot lobbed in an arc that comes down on the wizard.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyProjectile.h"

namespace qm {
class Animator;
}

class MonkeyController : public EnemyController {
  public:
    QM_BEHAVIOUR(MonkeyController)
    qm::Animator* anim = nullptr;
    uint32_t groundLayers = 0;
    float fireRate = 1.5f;
    float attackRange = 7;
    bool m_facingRight = true; // drawn facing right
    qm::Prefab projectile;
    float m_horizontal = 1;
    qm::Ref<qm::GameObject> m_player;
    float m_nextUsage = 0;

    // One throw, when the last is at least `fireRate` ago; then he turns to the wizard.
    void Attack();
    // One step of his walk.
    void MoveMonkey() { Move(m_horizontal, maxSpeed); }

    void Start() override;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;
};

// A thrown shot: before its first frame it sets off on an arc (its body's gravity
// brings it down) that meets the wizard where he stands, no faster sideways than
// `Speed`; then it is a plain enemy shot, hurting on its first touch.
class BananaController : public EnemyProjectile {
  public:
    QM_BEHAVIOUR(BananaController)
    float Speed = 6; // the fastest it flies sideways
    float Lift = 5;  // its upward speed as it leaves the hand

    // The velocity that carries a lob from `from` down onto `to` under `gravity`
    // (units/s², downwards positive), rising at `lift` and flying sideways at
    // most at `speed`. Aimed too high to reach, it flies to the top of its arc there.
    static qm::Vec2 LobVelocity(qm::Vec2 from, qm::Vec2 to, float gravity, float lift, float speed);

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;
};
