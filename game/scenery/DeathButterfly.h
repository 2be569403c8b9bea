#pragma once
// The small butterfly a dying enemy or boss leaves behind when it was not on the
// ground: it wanders for ever from one random point to the next, each within one
// unit of where it appeared on either axis, facing the way it flies.
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace qm {
class SpriteRenderer;
}

class DeathButterfly : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(DeathButterfly)
    // How far from where it appeared a flight may end, on either axis.
    static constexpr float kRange = 1;

    qm::Ref<qm::SpriteRenderer> SpriteRenderer;
    qm::Ease Ease = qm::Ease::InOutQuad;
    // Seconds of flight per unit of distance.
    float TimeBetweenPoints = 1;

    // Flies to a new point near where it appeared, and on from there when it arrives.
    void MoveToRandomPoint();
    qm::Vec3 startPos() const { return _startPos; }
    // Where the flight under way ends.
    qm::Vec3 target() const { return _target; }

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Vec3 _startPos;
    qm::Vec3 _target;
};
