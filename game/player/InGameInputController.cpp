#include "game/player/InGameInputController.h"

#include <algorithm>
#include <cstring>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UISystem.h"
#include "game/level/Door.h"
#include "game/player/ChangeButtonSizeController.h"
#include "game/player/TouchButtonSettings.h"
#include "game/player/WizardController.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseController.h"

qm::Ref<InGameInputController> InGameInputController::Instance;

void InGameInputController::VisitFields(qm::FieldVisitor& v) {
    v.Field("DoorButton", DoorButton);
    v.Field("TouchButtons", TouchButtons);
    v.Field("FadeSpeed", FadeSpeed);
}

// The alpha starts at its full or zero value according to the touchscreen, so the panel does not
// have to fade in from nothing when the level opens.
void InGameInputController::Awake() {
    Instance = this;
    qm::InputSystem* input = qm::InputSystem::Current();
    bool touchscreen = input && input->DevicePresent(qm::DeviceKind::Touchscreen);
    _alpha = touchscreen ? 1.f : 0.f;
    if (DoorButton) DoorButton->SetActive(false);
    FadeButtons();
}

qm::DeviceKind InGameInputController::DeviceInUse() {
    InGameInputController* ui = Instance.get();
    if (ui && ui->_touchMode) return qm::DeviceKind::Touchscreen;
    qm::InputSystem* input = qm::InputSystem::Current();
    if (!input) return qm::DeviceKind::Keyboard;
    if (std::optional<qm::DeviceKind> last = input->LastUsedDevice()) {
        if (*last == qm::DeviceKind::Gamepad || *last == qm::DeviceKind::Touchscreen) return *last;
        return qm::DeviceKind::Keyboard; // the mouse goes with the keyboard
    }
    return input->DevicePresent(qm::DeviceKind::Touchscreen) ? qm::DeviceKind::Touchscreen
                                                             : qm::DeviceKind::Keyboard;
}

void InGameInputController::Left(bool down) {
    if (WizardController* w = WizardController::Instance.get()) w->MoveLeft = down;
}

void InGameInputController::Right(bool down) {
    if (WizardController* w = WizardController::Instance.get()) w->MoveRight = down;
}

void InGameInputController::Jump() {
    if (WizardController* w = WizardController::Instance.get()) w->Jump();
}

void InGameInputController::Shoot() {
    if (WizardController* w = WizardController::Instance.get()) w->Shoot();
}

void InGameInputController::Pause() {
    // The menu waits while the touch buttons are being placed.
    if (ChangeButtonSizeController::EditModeActive) return;
    if (MainUIController* ui = MainUIController::Instance.get()) ui->TogglePause();
}

void InGameInputController::OpenDoor() {
    // While the layout editor is on, the door button is there to be placed, not used.
    if (ChangeButtonSizeController::EditModeActive) return;
    WizardController* w = WizardController::Instance.get();
    if (!w) return;
    if (Door* d = w->m_closestDoor.get()) d->Open();
}

void InGameInputController::ActivateDoorButton() {
    if (DoorButton) DoorButton->SetActive(true);
}

void InGameInputController::DissableDoorButton() {
    if (DoorButton) DoorButton->SetActive(false);
}

void InGameInputController::Update() {
    // The door button is there while the wizard is at a door he can use, whichever
    // came first into the scene.
    if (WizardController* w = WizardController::Instance.get();
        w && !ChangeButtonSizeController::EditModeActive)
        if (DoorButton && DoorButton->activeSelf() != (w->m_closestDoor.get() != nullptr))
            DoorButton->SetActive(w->m_closestDoor.get() != nullptr);
    UpdateTouchMode();
    HandleTouchMovementInput();
    FadeButtons();
}

void InGameInputController::UpdateTouchMode() {
    qm::InputSystem* input = qm::InputSystem::Current();
    // Before any device has been used there is nothing to judge by, so the mode stays as it is.
    if (!input || !input->LastUsedDevice()) return;
    qm::DeviceKind last = *input->LastUsedDevice();
    if (last == qm::DeviceKind::Touchscreen) {
        // Only a keyboard or gamepad ends the mode; input from another kind of device leaves it
        // unchanged.
        _touchMode = true;
    } else if (_touchMode && (last == qm::DeviceKind::Keyboard || last == qm::DeviceKind::Gamepad)) {
        _touchMode = false;
        // The scan no longer owns the walk flags: give them back to the keys and stick held now.
        if (WizardController* w = WizardController::Instance.get()) w->SyncHeldDirections();
    }
}

void InGameInputController::HandleTouchMovementInput() {
    qm::InputSystem* input = qm::InputSystem::Current();
    if (!input || !input->DevicePresent(qm::DeviceKind::Touchscreen)) return;
    if (!_touchMode) return;
    // Both flags start false each frame, so lifting the finger or sliding it off a button stops
    // the walk without a release event.
    bool left = false, right = false;
    for (const qm::Touch& t : input->Touches()) {
        // A touch in its last phase may still be listed, but must not hold a button down.
        if (t.phase == qm::TouchPhase::Ended || t.phase == qm::TouchPhase::Canceled) continue;
        // All hits under the finger are checked, so a button is found even when another element
        // lies over it.
        for (qm::GameObject* hit : qm::UISystem::Of(world()).RaycastAll({t.x, t.y})) {
            if (hit->name() == LeftButtonName) left = true;
            if (hit->name() == RightButtonName) right = true;
        }
    }
    Left(left);
    Right(right);
}

void InGameInputController::FadeButtons() {
    qm::InputSystem* input = qm::InputSystem::Current();
    bool touchscreen = input && input->DevicePresent(qm::DeviceKind::Touchscreen);
    bool padOrKeys = input && input->LastUsedDevice() &&
                     (*input->LastUsedDevice() == qm::DeviceKind::Keyboard ||
                      *input->LastUsedDevice() == qm::DeviceKind::Gamepad);
    // The layout editor shows the buttons whatever device is in use.
    bool editing = ChangeButtonSizeController::EditModeActive;
    float target = (editing || _touchMode || (touchscreen && !padOrKeys)) ? 1.f : 0.f;
    float step = FadeSpeed * world().clock().unscaledDeltaTime;
    _alpha = _alpha < target ? std::min(target, _alpha + step) : std::max(target, _alpha - step);
    if (qm::GameObject* panel = TouchButtons.get())
        if (auto* group = panel->GetComponent<qm::CanvasGroup>()) {
            // The player's opacity applies to the fade as well as to the buttons at rest.
            group->alpha = _alpha * static_cast<float>(TouchButtonSettings::GetOpacity()) / 100.f;
            // Faded buttons still take a touch: the first tap after the keys both
            // wakes them and acts.
            group->interactable = touchscreen || _alpha > 0.f || editing;
        }
}
