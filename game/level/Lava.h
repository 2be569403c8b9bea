#pragma once
// A pool of lava: the wizard and enemies that fall in die at once, coins that
// fall in are gone.
#include "engine/core/GameObject.h"

// What lava does to whatever touches it, shared with the other hazards that kill
// outright: the wizard and enemies die at once, a coin vanishes with its effect
// and is not counted. Objects of other tags are left alone.
void KillAtOnce(qm::GameObject& touched);

class Lava : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Lava)
    qm::Vec2 size{1, 1}; // the pool's area in units (from the scene's rectangle)

    void Awake() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("size", size); }
};
