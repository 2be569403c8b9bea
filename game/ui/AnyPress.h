#pragma once
// Whether the player pressed anything this frame, on any device: a key, a gamepad
// button (the d-pad included), a mouse button, or a finger landing on the screen.
// The title and the splash screen take any of them as "go on".
namespace qm {
class InputSystem;
}

bool AnyPressThisFrame(const qm::InputSystem& input);
// Enter, Space, the pad's south or start button: the press of a dialog's one button.
bool ConfirmPressThisFrame(const qm::InputSystem& input);
