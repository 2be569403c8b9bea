#pragma once
// The wizard's life: health, hits with a short invulnerability and blinking,
// instant kills, death at half game speed with dropped coins, and the way back:
// a respawn at the marker, out of a boss level, or into the flappy game. With the
// invincibility assist on, only a fall out of the world harms him.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace qm {
class SpriteRenderer;
class Collider2D;
} // namespace qm
class DamageShower;

class WizardLife : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardLife)
    static qm::Ref<WizardLife> Instance;
    bool Dead = false;
    int Health = 3;
    float HitCooldown = 1;
    float RespawnDelay = 1;
    qm::Prefab particlesPrefab;
    qm::Ref<::DamageShower> DamageShower;
    std::vector<qm::Collider2D*> Colliders; // switched off while dead (set by the template)
    bool Flappy = false;
    qm::Prefab CoinPrefab;
    float _coinForce = 10;

    void ApplyDamage(bool instaKill);
    bool JustReceivedDamage() const;
    void Die();
    void ShowHit();
    void SpawnCoins();
    void UpdateHealthUi();
    void SetSpriteAlpha(float a);
    void ResetAlpha();
    bool BossDeath() const;
    void HandleBossDeath();
    void HandleFlappyDeath();

    void Awake() override { Instance = this; }
    void Start() override;
    // A wizard that falls this far below the lowest ground of the level dies: a pit
    // with no floor must not leave the player falling for ever.
    float FallLimit = 6;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    // A hit, or an instant kill; a fall out of the world kills even an invincible wizard.
    void TakeHit(bool instaKill, bool fellOut);
    qm::Routine FlashSpriteHit();
    qm::Routine Respawn();
    qm::SpriteRenderer* _spriteRenderer = nullptr;
    double m_lastHitT = 0; // the game clock of the last accepted hit (so the first second of a run is safe)
    uint64_t _flashRoutine = 0;
    bool _hasLevelBottom = false;
    float _levelBottom = 0; // the bottom edge of the lowest ground, in world units
};

// Marks a scene object as the death controller; it has no data and does nothing.
class DeathController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(DeathController)
};
