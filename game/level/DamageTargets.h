#pragma once
// Level objects that the wizard's shots break: explosive blocks and chests.
// For now they count the damage they take; their explosions and coins build on it.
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

// The chest.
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
