#pragma once
// Whether the player pressed anything this frame, on any device: a key, a gamepad
// button (the d-pad included), a mouse button, or a finger landing on the screen.
// The title and the splash screen take any of them as "go on".
namespace qm {
class InputSystem;
}

bool AnyPressThisFrame(const qm::InputSystem& input);
