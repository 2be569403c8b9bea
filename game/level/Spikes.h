#pragma once
// Spikes standing on the ground: the wizard who steps on them dies at once; an
// enemy is hit hard (it takes burnDamage, so only the toughest walk away).
// An enemy is hit once as it steps in, however many of its colliders touch.
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

class Spikes : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Spikes)
    int burnDamage = 1000;

    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnTriggerExit(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("burnDamage", burnDamage); }

  private:
    // The objects in the spikes, with how many of their colliders touch them.
    std::vector<std::pair<qm::Ref<qm::GameObject>, int>> _inside;
};
