#pragma once
// Things the wizard collects by touching them: coins and potions. Touching
// means a live wizard entering the pickup's trigger.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class Pickup : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Pickup)
    virtual void Collect() {}
    void OnTriggerEnter(qm::Collider2D* other) override;
};

// A coin: one more in the purse when collected, a sparkle where it was taken.
class Coin : public Pickup {
  public:
    QM_BEHAVIOUR(Coin)
    qm::Prefab particlesPrefab;

    void Collect() override;
    // Removes the coin without counting it (lava, spike blocks).
    void Kill();
    void ShowCollectEffect();
    bool collected() const { return _collected; }
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _collected = false;
};

// The one rule by which everything that drops coins launches them: `count`
// copies of the coin template at `at`, each with the velocity
// (random in [-force, force], random in [force - 1, force]).
void CoinBurst(qm::World& world, const qm::Prefab& coin, int count, qm::Vec3 at, float force);
