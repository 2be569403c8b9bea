#pragma once
// The tutorial's control hints: one set of hint objects per kind of control
// (touch, keyboard, gamepad). The set of the device in use is shown, and the
// hints change over the moment the player takes up another device.
#include "engine/core/GameObject.h"
#include "engine/input/Controls.h"

class TutorialPlatformSwitcher : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TutorialPlatformSwitcher)
    qm::Ref<qm::GameObject> MobileElements;
    qm::Ref<qm::GameObject> KeyboardElements;
    qm::Ref<qm::GameObject> GamepadElements;

    void Start() override { Show(); }
    void Update() override { Show(); }
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void Show();
};
