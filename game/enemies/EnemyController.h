#pragma once
// The behaviour every enemy shares. This first version takes the wizard's
// shots (health down by the damage, gone at zero); the flash, death effects,
// coins and contact damage build on it.
#include "engine/core/GameObject.h"

class EnemyController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(EnemyController)
    int health = 3;

    virtual void ApplyDamage(int damage, bool instaKill);
    int damageTaken() const { return _damageTaken; }
    void VisitFields(qm::FieldVisitor& v) override { v.Field("health", health); }

  private:
    int _damageTaken = 0;
};

// The shared part of the four bosses; for now it takes damage like an enemy.
class BossBase : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(BossBase)
    int Health = 30;

    virtual void ApplyDamage(int damage);
    int damageTaken() const { return _damageTaken; }
    void VisitFields(qm::FieldVisitor& v) override { v.Field("Health", Health); }

  private:
    int _damageTaken = 0;
};
