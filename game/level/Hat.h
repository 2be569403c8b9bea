#pragma once
// The chest: the wizard's shots wear it down, it bursts open with its coins and
// stays broken for good (its key in the store), and it is not there at all in a
// speed run. Its position is its middle, where the coins fly out from.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class DamageShower;

class Hat : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Hat)
    static constexpr const char* KeyPrefix = "ChestKey_";

    int amountOfCoins = 10;
    qm::Prefab coinPrefab{"DroppedCoin"};
    float m_coinForce = 10;
    int Health = 3;
    qm::Ref<::DamageShower> DamageShower;
    qm::Prefab ExplosionPrefab;

    // "ChestKey_" + x + "_" + y + "_" + scene, from where the chest stands now.
    std::string GetChestKey() const;
    // A hit by one of the wizard's shots.
    virtual void ApplyDamage(int damage);
    // Breaks the chest: the burst, its coins, remembered as taken, the sound.
    void Explode();
    // Switches the chest off and launches its coins.
    void Collect();
    bool dead() const { return _dead; }

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _dead = false;
};
