#pragma once
// The tutorial's control hints: one set of hint objects per kind of control
// (touch, keyboard, gamepad). The touch hints are the ones shown.
#include "engine/core/GameObject.h"

class TutorialPlatformSwitcher : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TutorialPlatformSwitcher)
    qm::Ref<qm::GameObject> MobileElements;
    qm::Ref<qm::GameObject> KeyboardElements;
    qm::Ref<qm::GameObject> GamepadElements;

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;
};
