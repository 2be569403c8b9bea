#pragma once
// The player's binding overrides of an action asset, written as a small JSON text for the store and read
// back from it:
//   {"Gameplay/Jump": {"keyboard": ["<Keyboard>/s", "<Keyboard>/upArrow"], "gamepad":
//   ["<Gamepad>/buttonEast"]}}
// Each action with an override names, for each device where one of its bindings is overridden, the
// paths in effect of all its bindings on that device, in the description's order.
#include <string>
#include <string_view>

#include "engine/input/InputAction.h"

namespace qm {

// "{}" when nothing is overridden.
std::string SaveBindingOverrides(const InputActionAsset& asset);

// Replaces the asset's overrides with those of the text. Read as hostile: a text over 64 KiB, malformed
// JSON, a member of the wrong type, an unknown action or device, a list of the wrong length, a path that
// is unknown or of another device or kind of control, or a result where one control drives two actions
// that the description keeps apart leaves the asset at its defaults and returns false, with *error
// saying what and where.
bool LoadBindingOverrides(InputActionAsset& asset, std::string_view text, std::string* error);

// Whether one control drives bindings of two different actions of a map; *where names one such pair.
bool HasSharedControl(const InputActionAsset& asset, std::string* where = nullptr);

} // namespace qm
