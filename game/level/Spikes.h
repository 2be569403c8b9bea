#pragma once
// Spikes standing on the ground: the wizard who steps on them dies at once; an
// enemy is hit hard (it takes burnDamage, so only the toughest walk away).
#include "engine/core/GameObject.h"

class Spikes : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Spikes)
    int burnDamage = 1000;

    void OnTriggerEnter(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("burnDamage", burnDamage); }
};
