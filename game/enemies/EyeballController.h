#pragma once
// The eyeball: a turret that hangs where it is, always looking at the wizard.
// It fires when the wizard stands in its line of sight within Range, every
// FireRate seconds; once hurt it fires whenever he is near, seen or not.
#include <cstdint>

#include "engine/core/Prefab.h"
#include "game/enemies/EnemyController.h"

class EyeballController : public EnemyController {
  public:
    QM_BEHAVIOUR(EyeballController)
    // Length of its line of sight.
    float Range = 8;
    float FireRate = 1.5f;
    qm::Prefab Projectile{"EnemyShot"};
    uint32_t PlayerLayer = 0;
    // It never fires at a wizard farther than this, hurt or not.
    static constexpr float MaxFireDistance = 10;
    static constexpr float ShotSpeed = 10;

    void CheckForFire();
    void CheckForFlip();

    bool facingRight() const { return m_facingRight; }
    float nextUsage() const { return m_nextUsage; }

    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool m_facingRight = true;
    float m_nextUsage = 0;
    qm::Ref<qm::GameObject> _player;
};
