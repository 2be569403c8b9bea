#include "game/ui/AnyPress.h"

#include "engine/input/Controls.h"
#include "engine/input/InputSystem.h"

bool AnyPressThisFrame(const qm::InputSystem& input) {
    for (const qm::Touch& t : input.Touches())
        if (t.phase == qm::TouchPhase::Began) return true;
    const int count = qm::ControlCount();
    for (qm::ControlId c = 0; c < count; ++c)
        if (qm::ControlTypeOf(c) == qm::ControlType::Button && input.WasPressedThisFrame(c)) return true;
    return false;
}

bool ConfirmPressThisFrame(const qm::InputSystem& input) {
    for (const char* path : {"<Keyboard>/enter", "<Keyboard>/numpadEnter", "<Keyboard>/space",
                             "<Gamepad>/buttonSouth", "<Gamepad>/start"})
        if (auto c = qm::FindControl(path); c && input.WasPressedThisFrame(*c)) return true;
    return false;
}
