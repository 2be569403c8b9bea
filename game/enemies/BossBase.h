#pragma once
// The shared part of every boss: its hit points, the flash and sound of a hit, and
// the whole death: the boss stops, loses its body and its own colliders, opens the
// door of its room, the music turns to the song of a beaten boss, and after
// DeathTime it flashes, bursts, leaves butterflies and plants and showers coins.
// Boss objects carry the tag "Boss", by which the wizard's shots find them. Each
// boss's fight (its sequence) lives in its own behaviour, built on this one.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class DamageShower;
class Door;
namespace qm {
class ParticleSystem;
}

class BossBase : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(BossBase)
    static constexpr int kDeathCoins = 40;
    static constexpr int kDeathFlashes = 8;
    static constexpr double kDeathFlashGap = 0.1;

    int Health = 30;
    // The boss-locked door of the room (an object with a Door).
    qm::Ref<qm::GameObject> DoorToUnlock;
    qm::Ref<::DamageShower> DamageShower;
    bool TakenDamage = false;
    std::vector<qm::Ref<qm::GameObject>> ButterflySpawnPoints;
    std::vector<qm::Ref<qm::GameObject>> GrassSpawnPoints;
    // A child of the boss until it plays.
    qm::Ref<qm::ParticleSystem> DeathParticles;
    float _coinForce = 8;
    bool Disable = false;
    float DeathTime = 1;
    qm::Ref<qm::GameObject> DeathGlow;
    qm::Ref<qm::GameObject> DeathCoinSpawnPoint;

    // A hit of the wizard's shot (his power) or of the developer tools (9999).
    void ApplyDamage(int damage);
    // The shared death; each boss stops its own fight first and then calls this.
    virtual void Die();
    void ShowDamage();
    qm::Routine DoDeathFX();
    void SpawnCoins();

    bool dying() const { return _dying; }
    bool deathEffectsDone() const { return _effectsDone; }
    ::Door* door() const;

    void Awake() override;
    void VisitFields(qm::FieldVisitor& v) override;

  protected:
    // The two waits every fight begins with: for a live wizard (every 0.25 s), then
    // for him to come within `range` or to hit the boss (every 0.5 s).
    qm::Routine WaitForTheWizard(float range);
    // Checks the pause every 0.1 s until the game runs again.
    static qm::Routine WaitWhilePaused();
    // A live wizard is in the scene.
    static bool WizardAlive();
    // Touching the boss's body kills the wizard at once (the devil, the knight, the tree).
    void OnCollisionEnter(const qm::Collision2D& c) override;
    bool KillsOnTouch = true;

  private:
    bool _dying = false;
    bool _effectsDone = false;
};
