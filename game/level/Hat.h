#pragma once
// The chest: the wizard's shots wear it down, it bursts open with its coins and
// stays broken for good (its key in the store), and it is not there at all in a
// speed run. Its position is its middle, where the coins fly out from.
//
// A chest is lower than the staff the wizard shoots from, so a shot fired from the
// chest's own floor would fly over its lid: a catch area over the chest (a trigger
// of its body) hands such a shot to the shot's own strike, as if it had hit the
// chest, so every hit takes one path.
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
    void OnTriggerEnter(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _dead = false;
};
