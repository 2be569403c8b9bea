#pragma once
// The devil's shot: aimed once, when it is made, at where the wizard stands, and
// turned to point along its flight. It hurts the wizard by striking him, ends on
// its first collision with anything, and stands still while the game is paused.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace qm {
class Rigidbody2D;
}

class DevilProjectile : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(DevilProjectile)
    float Speed = 6;
    qm::Ref<qm::Rigidbody2D> Body; // its own body (found on its object when unset)
    qm::Prefab DeathFX;

    void Start() override;
    void OnCollisionEnter(const qm::Collision2D& c) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _ended = false;
};
