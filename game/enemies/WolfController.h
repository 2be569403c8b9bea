#pragma once
// The wolf: patrols its platform, turning at walls and short of ledges, until
// the wizard comes near or hurts it; from then on it runs at its attack speed for
// good, leaping walls and gaps instead of turning, and only now and then turning
// toward the wizard, so that it often overshoots him.
#include <cstdint>

#include "game/enemies/EnemyController.h"

namespace qm {
class Animator;
}

class WolfController : public EnemyController {
  public:
    QM_BEHAVIOUR(WolfController)
    uint32_t groundLayers = 0;
    float attackSpeed = 5;
    float huntingRange = 7;
    // How far below its position the wolf feels for the ground.
    float GroundedCheckpoint = 0.5f;
    // Seconds between two leaps at the least.
    float JumpTimeout = 1;

    // One frame in ten, turns the hunter toward the wizard.
    void Attack(const qm::Transform& enemy, bool facingRight);
    void CheckForGround();

    bool grounded() const { return _grounded; }
    bool facingRight() const { return _facingRight; }
    float moveDir() const { return _moveDir; }
    float jumpForce() const { return _jumpForce; }

    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    float _jumpForce = 10;
    bool _facingRight = true;
    bool _grounded = false;
    float _moveDir = 1;
    float _lastJump = 0;
    qm::Animator* _animator = nullptr;
};
