#pragma once
// Level objects that the wizard's shots break: explosive blocks and chests.
// For now they count the damage they take; their explosions and coins build on it.
#include "engine/core/GameObject.h"

// What the two share until each gets its own breaking.
class ShotTarget : public qm::Behaviour {
  public:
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

class BoomBlock : public ShotTarget {
  public:
    QM_BEHAVIOUR(BoomBlock)
};

// The chest.
class Hat : public ShotTarget {
  public:
    QM_BEHAVIOUR(Hat)
    Hat() { Health = 3; }
};
