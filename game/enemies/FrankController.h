#pragma once
// Frank: stands like a statue until the wizard comes within his hunting range
// (or hurts him); from then on he lumbers at the wizard and sends a spark from
// each of his fire points every FireRate seconds.
// `FrankShot` is his spark: an enemy shot that sets off level toward the wizard.
#include <cstdint>
#include <vector>

#include "engine/core/Prefab.h"
#include "game/enemies/EnemyController.h"

namespace qm {
class Animator;
}

class FrankController : public EnemyController {
  public:
    QM_BEHAVIOUR(FrankController)
    uint32_t groundLayers = 0;
    float HuntingRange = 8;
    // Where his sparks appear (children of Frank, usually).
    std::vector<qm::Ref<qm::GameObject>> FirePoints;
    qm::Prefab ProjectilePrefab{"FrankShot"};
    float FireRate = 2;

    void CheckForFiring();

    bool facingRight() const { return m_facingRight; }
    float horizontal() const { return m_horizontal; }
    float lastFired() const { return _lastFired; }

    void Awake() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool m_facingRight = true;
    float m_horizontal = 1;
    float _lastFired = 0;
    qm::Animator* _animator = nullptr;
};

// A spark that flies level toward the wizard at Speed: it fires its own
// EnemyProjectile before its first frame, so whoever makes it only places it.
class FrankShot : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(FrankShot)
    float Speed = 7;

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("Speed", Speed); }
};
