#pragma once
// The behaviour every enemy shares: health and hits with a flash, death with a
// butterfly or a plant, dropped coins and the analytics report, contact damage to
// the wizard, the movement helpers the enemy kinds use, and freezing while paused.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace qm {
class Rigidbody2D;
}
class DamageShower;

// Keeps an enemy's distance rating to the wizard, refreshed twice a second.
class EnemyDistanceChecker : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(EnemyDistanceChecker)
    float DistanceRating = 0;
    void UpdateDistance();
    void Start() override;
};

class EnemyController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(EnemyController)
    int health = 3;
    float maxSpeed = 2;
    bool particlesOnHit = false;
    qm::Prefab particlesOnHitPrefab;
    bool particlesOnDeath = false;
    qm::Prefab particlesPrefab;
    qm::Prefab coinPrefab{"DroppedCoin"};
    int coinsToDrop = 0;
    bool takenDamage = false;
    qm::Ref<::DamageShower> DamageShower;
    bool ShouldCreateDeathObject = true;
    bool AlwaysButterfly = false;
    qm::Ref<::EnemyDistanceChecker> EnemyDistanceChecker;
    bool Demon = false;

    void Init();
    void Move(float horizontal, float speed);
    void Move(qm::Vec2 direction, float speed);
    void Move(qm::Vec2 direction, qm::Vec2 speed);
    void Jump(float force);
    void Flip();
    virtual void ApplyDamage(int damage, bool instaKill);
    void CreateDeathParticles(const qm::Prefab& prefab);
    virtual void OnDeath() {}

    // The name analytics hear: lower case, no blanks, no "(n)" of a copy.
    static std::string AnalyticsName(const std::string& objectName);
    int damageTaken() const { return _damageTaken; }
    qm::Rigidbody2D* body() const { return _body; }

    void Awake() override;
    void OnTriggerStay(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void Die();
    void CreateDeathObject();
    float _coinForce = 5;
    qm::Rigidbody2D* _body = nullptr;
    int _damageTaken = 0;
    bool _dead = false;
};
