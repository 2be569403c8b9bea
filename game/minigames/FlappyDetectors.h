#pragma once
// The triggers of the flight: a stack's walls end it, the gap between them scores, and
// the feather hidden in a level marks the wizard so that his next death takes him
// into the flight instead of back to his checkpoint.
#include "engine/core/GameObject.h"

class FlappyDeathDetector : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(FlappyDeathDetector)
    void OnTriggerEnter(qm::Collider2D* other) override;
};

class FlappyScoreDetector : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(FlappyScoreDetector)
    void OnTriggerEnter(qm::Collider2D* other) override;
};

class FlappyLoadDetector : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(FlappyLoadDetector)
    void OnTriggerEnter(qm::Collider2D* other) override;
};
