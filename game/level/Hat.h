#pragma once
// The chest: the wizard's shots break it open and its coins fly out.
#include "engine/core/GameObject.h"

class Hat : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Hat)
    int Health = 3;
    virtual void ApplyDamage(int damage) {
        _damageTaken += damage;
        Health -= damage;
    }
    int damageTaken() const { return _damageTaken; }
    void VisitFields(qm::FieldVisitor& v) override { v.Field("Health", Health); }

  private:
    int _damageTaken = 0;
};
