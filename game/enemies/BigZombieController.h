#pragma once
// The big zombie: a slow, heavy walker that patrols its platform, turning at
// walls and short of ledges, and never notices the wizard.
#include <cstdint>

#include "game/enemies/EnemyController.h"

class BigZombieController : public EnemyController {
  public:
    QM_BEHAVIOUR(BigZombieController)
    static constexpr float WallReach = 1.f;
    static constexpr float LedgeReach = 1.f;
    static constexpr float LedgeDepth = 1.f;

    uint32_t groundLayers = 0;

    bool facingRight() const { return m_facingRight; }
    float horizontal() const { return m_horizontal; }

    void Start() override;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool m_facingRight = true;
    float m_horizontal = 1;
};
