#pragma once
// The on-screen touch controls of the level UI: every frame it scans the
// touches for the two walk buttons, and it forwards the jump, shoot, pause and
// door buttons to the wizard.
//
// Touch control is a mode: it begins with a touch and ends with the next
// keyboard or gamepad input. Only in touch mode does the scan write the walk
// flags, so a held key or stick keeps walking on a device that also has a touch
// screen. The buttons fade out while a keyboard or gamepad is in use, but on a
// touch screen they still take the first tap, which brings them back; the
// player's opacity multiplies their alpha throughout.
#include "engine/core/GameObject.h"
#include "engine/input/Controls.h"

namespace qm {
class CanvasGroup;
}

class InGameInputController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(InGameInputController)
    static qm::Ref<InGameInputController> Instance;
    qm::Ref<qm::GameObject> DoorButton;
    qm::Ref<qm::GameObject> TouchButtons; // the panel of on-screen buttons, faded as a whole
    static constexpr const char* LeftButtonName = "MoveLeftButton";
    static constexpr const char* RightButtonName = "MoveRightButton";
    float FadeSpeed = 4.f; // alpha per second

    void Left(bool down);
    void Right(bool down);
    void Jump();
    void Shoot();
    void Pause();
    void OpenDoor();
    void ActivateDoorButton();
    void DissableDoorButton();

    bool touchMode() const { return _touchMode; }
    // The device the player is using now, for prompts and hints: touch while touch
    // control is on, else the keyboard or pad used last; before any input a touch
    // screen's owner is taken to be touching, anyone else to be on the keyboard.
    static qm::DeviceKind DeviceInUse();
    float buttonsAlpha() const { return _alpha; }

    void Awake() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void UpdateTouchMode();
    void HandleTouchMovementInput();
    void FadeButtons();
    bool _touchMode = false;
    float _alpha = 0;
};
