#pragma once
// A straight enemy shot: the shooter gives it its velocity; it hurts the wizard
// through its trigger, ends on its first contact (or ten seconds after, when it
// flies on), leaves when it is out of view, and stands still while paused.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace qm {
class Rigidbody2D;
}

class EnemyProjectile : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(EnemyProjectile)
    bool DestroyOnHit = true;
    qm::Prefab DeathFX;

    void Fire(qm::Vec2 dir);
    void Start() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnBecameInvisible() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Rigidbody2D* _body = nullptr;
};
