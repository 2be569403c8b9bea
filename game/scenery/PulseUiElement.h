#pragma once
// Makes a UI element pulse while it is shown: a punch of its scale by `Amount` over
// `Rate` seconds, again and again. Hidden, it stops; shown again, it starts over from
// the size it had when it was first shown.
#include "engine/core/GameObject.h"

class PulseUiElement : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(PulseUiElement)
    float Rate = 1;
    qm::Vec3 Amount{0.1f, 0.1f, 0};
    qm::Vec3 _initialScale{};

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(qm::FieldVisitor& v) override;
};
