#pragma once
// The bearded lady's hair ball: it sets off rolling (and spinning), grows to full
// size, and hurts the wizard when it strikes him. A bouncing ball survives
// `bounceLimit` contacts with anything else and ends on the next; any other ball
// ends on its first contact.
#include "engine/core/GameObject.h"

namespace qm {
class Rigidbody2D;
}

class SpitBallController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SpitBallController)
    float speed = 10; // sideways at the start; the spitter signs it with her direction
    bool bouncer = false;
    int bounces = 0;
    int bounceLimit = 0;
    qm::Rigidbody2D* _body = nullptr;

    static constexpr float kGrowth = 0.01f; // of its scale, per frame
    static constexpr float kSpin = 10;      // the torque it sets off with

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const qm::Collision2D& c) override;
    void VisitFields(qm::FieldVisitor& v) override;
};
