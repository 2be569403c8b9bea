#pragma once
// The circus strong man: stands until the wizard comes near, then strides at him;
// close enough, he crouches, leaps, steers himself toward the wizard in the air,
// gets his breath back, and takes his stance again.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "game/enemies/EnemyController.h"

namespace qm {
class Animator;
}

class StrongManController : public EnemyController {
  public:
    QM_BEHAVIOUR(StrongManController)
    uint32_t groundLayers = 0;
    float attackRange = 7;
    float jumpRange = 4;
    bool attacking = false;
    float jumpHight = 24;
    float jumpWidth = 3;
    float guideAmmount = 4.5f;
    bool m_facingRight = false; // drawn facing left
    float m_horizontal = -1;
    qm::Ref<qm::GameObject> m_player;
    bool moveStrongMan = false;
    bool inJump = false;
    qm::Animator* anim = nullptr;
    bool guide = false;

    // The stance: from now on he walks at the wizard (until his next crouch).
    void MoveTowards();
    qm::Routine Jump();

    void Start() override;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

    static constexpr double kCrouchTime = 1;
    static constexpr double kGuideTime = 2;
    static constexpr double kRestTime = 1;
};
