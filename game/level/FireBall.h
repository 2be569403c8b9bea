#pragma once
// A ball of fire that leaps up out of the lava to Target and falls back, once
// every RepeatRate seconds, roaring while it is in the air. It hurts the wizard
// (one health, with his hit cooldown), kills enemies and burns up coins.
#include "engine/core/GameObject.h"

namespace qm {
class AudioSource;
}

class FireBall : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(FireBall)
    qm::Vec3 Target{0, 4, 0}; // the top of the leap, from the start
    float MoveTime = 2;       // seconds for the whole leap, up and down
    float RepeatRate = 3;     // seconds between leaps
    // The roar, on a child object that is switched on for the leap (set by the template).
    qm::Ref<qm::AudioSource> AudioSource;

    void DoMovement();
    qm::Vec3 startPosition() const { return _startPosition; }

    void Start() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void SetSoundOn(bool on);
    qm::Vec3 _startPosition{};
};
