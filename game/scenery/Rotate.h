#pragma once
// Spins its object at a steady rate: `angle` degrees a second (about x, y and z) for
// each unit of `speed`. The z turn is the object's own rotation; a flat picture shows
// a turn about y as its width swinging through cos (a coin spinning on its edge) and
// a turn about x as its height doing the same.
#include "engine/core/GameObject.h"

class Rotate : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Rotate)
    qm::Vec3 angle{0, 0, 90};
    float speed = 1;

    // The angles turned so far about x, y and z, in degrees.
    qm::Vec3 angles() const { return _angles; }

    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void Apply();
    qm::Vec3 _angles{};
    qm::Vec3 _baseScale{1, 1, 1};
};
