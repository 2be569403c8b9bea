#pragma once
// The circus tiger: pads back and forth on its platform; when the wizard is near
// and nothing blocks the way ahead, it stares for a moment and pounces the way it
// is walking, low and fast.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "game/enemies/EnemyController.h"

namespace qm {
class Animator;
}

class TigerController : public EnemyController {
  public:
    QM_BEHAVIOUR(TigerController)
    uint32_t groundLayers = 0;
    float attackRange = 6;
    bool attacking = false;
    bool m_facingRight = true; // drawn facing right
    float m_horizontal = 1;
    qm::Ref<qm::GameObject> m_player;
    qm::Animator* anim = nullptr;

    qm::Routine Attack();
    // No ground under its paws.
    bool InTheAir() const;

    void Start() override;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

    static constexpr double kStareTime = 1;
    static constexpr float kPounceForward = 15;
    static constexpr float kPounceUp = 4;
};
