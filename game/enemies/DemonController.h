#pragma once
// The demon: the wizard's dark mirror. While he holds right it walks toward
// him, while he holds left it walks away, at his own speed, and it jumps when he
// jumps. With the base's Demon flag it cannot be hurt and its touch kills.
#include "game/enemies/EnemyController.h"

namespace qm {
class Animator;
class Rigidbody2D;
} // namespace qm

class DemonController : public EnemyController {
  public:
    QM_BEHAVIOUR(DemonController)
    // How far below its position the demon feels for the ground (a guide for level makers).
    float GroundedCheckpoint = 0.5f;

    // The wizard jumped: leap with his jump speed, keeping the horizontal speed.
    void DemonJump();

    float moveDir() const { return _moveDir; }
    bool facingRight() const { return _facingRight; }

    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    bool _facingRight = true;
    float _moveDir = 1;
    qm::Animator* _animator = nullptr;
    qm::Rigidbody2D* _body = nullptr;
};
