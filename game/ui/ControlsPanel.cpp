/*
 * Runs the rebinding of controls as a small state machine: _row is -1 when idle, or the row whose
 * cell waits for a press on _device. Choose starts the wait, TakeInput looks at the input while it
 * lasts, and Capture either ends it with a new binding or refuses the control and goes on waiting.
 * Refresh draws the cells and the status from that state and the live bindings.
 */
#include "game/ui/ControlsPanel.h"

#include "engine/input/ControlNames.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UIGraphic.h"
#include "game/audio/SFXController.h"
#include "game/player/ControlBindings.h"

namespace {

SDL_GameControllerType PadInUse() {
    qm::InputSystem* input = qm::InputSystem::Current();
    return input ? input->GamepadType() : SDL_CONTROLLER_TYPE_UNKNOWN;
}

// Writes only a changed text, since Refresh runs every frame.
void SetText(const qm::Ref<qm::UIText>& t, const std::string& text) {
    if (qm::UIText* label = t.get(); label && label->text != text) label->text = text;
}

} // namespace

void ControlsPanel::OnEnable() {
    _status.clear();
    Refresh();
}

// Ends the wait with the page, so that it does not come back still waiting; OnEnable clears only
// the status.
void ControlsPanel::OnDisable() {
    CancelCapture();
}

void ControlsPanel::Choose(size_t row, qm::DeviceKind device) {
    if (row >= Rows.size()) return;
    if (capturing() && captureRow() == row && _device == device) {
        CancelCapture();
        return;
    }
    // Choosing a different cell during a wait needs no cancel: the new row and device simply
    // replace the old ones.
    _row = static_cast<int>(row);
    _device = device;
    qm::InputSystem* input = qm::InputSystem::Current();
    // The press that chose the cell is not the one it waits for.
    _chosenFrame = input ? input->Frame() : -1;
    const std::string label = ControlBindings::Label(Rows[row].action);
    _status = device == qm::DeviceKind::Keyboard ? "Press a key for " + label + ". Esc: keep it"
                                                 : "Press a button for " + label + ". Back: keep it";
    Refresh();
}

void ControlsPanel::CancelCapture() {
    if (!capturing()) return;
    _row = -1;
    _status.clear();
    Refresh();
}

void ControlsPanel::ResetToDefaults() {
    // Comes before the new status is set, because cancelling a wait clears the status.
    CancelCapture();
    ControlBindings::ResetToDefaults();
    _status = "Every control is back as it was";
    Refresh();
}

bool ControlsPanel::TakeInput(qm::InputSystem& input) {
    if (!capturing()) return false;
    if (!gameObject()->activeInHierarchy()) {
        CancelCapture();
        return false;
    }
    static const qm::ControlId escape = *qm::FindControl("<Keyboard>/escape");
    static const qm::ControlId back = *qm::FindControl("<Gamepad>/select");
    // Tested before the device filter and the frame check, so either button gives up the wait
    // whichever device it is for, and neither reaches Capture.
    if (input.WasPressedThisFrame(escape) || input.WasPressedThisFrame(back)) {
        CancelCapture();
        SFXController::PlaySoundFX(SFXType::MenuCheck, 1);
        return true;
    }
    // The choosing frame is still swallowed (true), so the menu does not act on that press either.
    // A press counts from the next frame on.
    if (input.Frame() <= _chosenFrame) return true;
    for (qm::ControlId c = 0; c < qm::ControlCount(); ++c) {
        if (qm::ControlDevice(c) != _device || qm::ControlTypeOf(c) != qm::ControlType::Button) continue;
        if (!input.WasPressedThisFrame(c)) continue;
        Capture(input, c);
        // One control per frame: of several pressed together, the lowest id is taken.
        break;
    }
    return true;
}

void ControlsPanel::Capture(qm::InputSystem&, qm::ControlId control) {
    // A refused control leaves _row set, so the page goes on waiting and the player can press
    // another.
    if (!ControlBindings::Bindable(control, _device)) {
        _status = qm::ControlDisplayName(control, PadInUse()) + " is kept for the menu";
        Refresh();
        return;
    }
    // Read before _row is reset below, as captureRow() means nothing once it is -1.
    const std::string action = Rows[captureRow()].action;
    ControlBindings::Result r = ControlBindings::Rebind(action, _device, control);
    _row = -1;
    const std::string name = qm::ControlDisplayName(control, PadInUse());
    // The control belonged to another action, which has been given a different one in exchange;
    // the status names that action and where it went.
    if (r.movedAction) {
        _status = ControlBindings::Label(*r.movedAction) + " moved to " +
                  qm::ControlDisplayName(r.movedTo, PadInUse());
    } else {
        _status = ControlBindings::Label(action) + ": " + name;
    }
    SFXController::PlaySoundFX(SFXType::MenuCheck, 1);
    Refresh();
}

void ControlsPanel::Refresh() {
    SDL_GameControllerType pad = PadInUse();
    for (size_t i = 0; i < Rows.size(); ++i) {
        const Row& row = Rows[i];
        bool waiting = capturing() && captureRow() == i;
        SetText(row.KeyboardText, waiting && _device == qm::DeviceKind::Keyboard
                                      ? PressKey
                                      : ControlBindings::Names(row.action, qm::DeviceKind::Keyboard, pad));
        SetText(row.PadText, waiting && _device == qm::DeviceKind::Gamepad
                                 ? PressButton
                                 : ControlBindings::Names(row.action, qm::DeviceKind::Gamepad, pad));
    }
    SetText(StatusText, _status);
}
