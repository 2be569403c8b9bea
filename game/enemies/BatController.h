#pragma once
// The bat: hangs in the air until the wizard comes within AttackDistance, then
// flies at him, climbing and diving twice as fast as it flies sideways. Out of
// range again, it drifts on the way it was flying.
#include "game/enemies/EnemyController.h"

class BatController : public EnemyController {
  public:
    QM_BEHAVIOUR(BatController)
    // Bosses that release bats set this far beyond any screen.
    float AttackDistance = 5;

    // Toward the wizard, at most one long; zero while he is out of range.
    qm::Vec2 targetDirection() const { return _targetDirection; }
    qm::GameObject* target() const { return _target.get(); }

    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Ref<qm::GameObject> _target;
    qm::Vec2 _targetDirection;
};
