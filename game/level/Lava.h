#pragma once
// A pool of lava: the wizard and enemies that fall in die at once, coins that
// fall in are gone.
#include "engine/core/GameObject.h"

class Lava : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Lava)
    qm::Vec2 size{1, 1}; // the pool's area in units (from the scene's rectangle)

    void Awake() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("size", size); }
};
