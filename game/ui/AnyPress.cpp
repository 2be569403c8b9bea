/*
 * Looks for a touch that began this frame first, then for a newly pressed control of button type;
 * other control types don't count.
 */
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
