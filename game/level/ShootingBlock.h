#pragma once
// A spinning block that fires four shots at right angles on a timer while the
// wizard is within Range. It has no body of its own: its shots start at its
// centre.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/audio/SFXType.h"

class ShootingBlock : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(ShootingBlock)
    qm::Prefab BulletPrefab{"EnemyShot"}; // a template with an EnemyProjectile
    float Frequency = 2;                  // seconds between volleys
    float SpinSpeed = 60;                 // degrees per second; the sign turns it either way
    float BulletSpeed = 6;
    float Range = 10; // it fires only while the wizard is this close
    // What a volley sounds like: an enemy's zap, or a circus cannon's thump.
    SFXType ShotSound = SFXType::EnemyShoot;

    void Shoot();
    void CreateBullet(float rot, qm::Vec2 dir);
    void Rotate();

    void Start() override;
    void Update() override { Rotate(); }
    void VisitFields(qm::FieldVisitor& v) override;
};
