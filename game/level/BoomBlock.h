#pragma once
// The explosive block: the wizard's shots wear it down; when it is spent it burns
// a short fuse (three flashes), blows up and sets off every block next to it, so
// a row of them goes up one after the other.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class DamageShower;

class BoomBlock : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(BoomBlock)
    static constexpr int kFuseFlashes = 3;
    static constexpr double kFuseFlashGap = 0.2;
    static constexpr float kChainRadius = 1.1f; // reaches the eight neighbours of a block on the grid

    int Health = 1;
    qm::Prefab ExplosionPrefab{"Explosion"};

    // A hit of the wizard's shot; nothing once the fuse is lit.
    void ApplyDamage(int damage);
    // Lights the fuse (a neighbour's explosion, or the block spent); nothing once lit.
    void Explode();
    qm::Routine DoExplosion();
    void CheckForNearbyBoomBolcks();
    bool dead() const { return _dead; }

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    ::DamageShower* Shower();
    qm::Ref<::DamageShower> _damageShower;
    bool _dead = false;
};
