#pragma once
// A block of spikes sliding out to Target and back for ever, grinding as it goes
// (as loud as the wizard is near). It kills what it touches as lava does.
#include "engine/core/GameObject.h"

class EnemyDistanceChecker;

class SpikeBlock : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SpikeBlock)
    qm::Vec3 Target{3, 0, 0}; // the far end of the slide, from the start
    float MoveTime = 4;       // seconds for the whole trip out and back
    float MoveStartTime = 0;  // seconds before the first slide

    void DoMovement();
    qm::Vec3 startPosition() const { return _startPosition; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Vec3 _startPosition{};
    qm::Ref<EnemyDistanceChecker> _enemyDistanceChecker;
};
