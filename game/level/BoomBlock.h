#pragma once
// The explosive block: the wizard's shots wear it down; it blows up and sets off
// the blocks next to it.
#include "engine/core/GameObject.h"

class BoomBlock : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(BoomBlock)
    int Health = 1;
    virtual void ApplyDamage(int damage) {
        _damageTaken += damage;
        Health -= damage;
    }
    int damageTaken() const { return _damageTaken; }
    void VisitFields(qm::FieldVisitor& v) override { v.Field("Health", Health); }

  private:
    int _damageTaken = 0;
};
