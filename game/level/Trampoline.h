#pragma once
// A circus trampoline: a platform the wizard lands on and is thrown back up from,
// higher than his own jump; a jump from the mat goes as high. A landing on its
// top throws him, and so does a step up onto it: walking into it he goes up its sloped
// rim onto the mat, which throws him on over it.
#include "engine/core/GameObject.h"

namespace qm {
class Rigidbody2D;
}

class Trampoline : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Trampoline)
    // The wizard's upward speed as he leaves it (units/s): 17 throws him about 4.9 units up.
    float BounceSpeed = 17;
    // The mat's top over the trampoline's place (units).
    static constexpr float kMatHeight = 0.5f;

    void OnCollisionEnter(const qm::Collision2D& c) override;
    void OnCollisionExit(const qm::Collision2D& c) override;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("BounceSpeed", BounceSpeed); }

    // The mat springs back up after a throw.
    void MatUp();

  private:
    void Throw(qm::Rigidbody2D& body);
    // Whether his feet are up at the mat's top (not on a rim's slope).
    bool OnMat(const qm::Rigidbody2D& body) const;
    void ShowMat(const char* frame);
    // The wizard's body while it touches the mat.
    qm::Ref<qm::GameObject> _on;
    // From a throw until the mat springs back up.
    bool _matDown = false;
};

// A tightrope strung between two poles: a thin walkway Length units long to the right of
// its place, the rope's height its top. It twangs as the wizard lands on it.
class Tightrope : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Tightrope)
    float Length = 6;

    void Awake() override;
    void OnCollisionEnter(const qm::Collision2D& c) override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("Length", Length); }
};
