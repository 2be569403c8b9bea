#pragma once
// The player's own keys and pad buttons for the wizard's actions. Each action listed
// here has one binding on the keyboard and one on the pad that the player can change
// (its first on that device; W for Jump, not the arrow beside it). The choices are kept
// in the store under "ControlBindings2.0.3", apply at once to the wizard in play and to
// every wizard after, and go with the full reset (which empties the store).
//
// The live bindings are also what the game shows the player: the names of an action's
// keys or buttons come from here, for the kind of pad in use.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/Controls.h"

namespace qm {
class InputActionAsset;
class InputAction;
} // namespace qm
class PlayerControlls;

class ControlBindings {
  public:
    static constexpr const char* StoreKey = "ControlBindings2.0.3";

    struct Rebindable {
        const char* action; // the action's name in the description
        const char* label;  // what the controls page calls it
    };
    // In the order the controls page lists them.
    static const std::vector<Rebindable>& Actions();

    // The description with the player's choices, as stored now. A stored value that
    // cannot be used is logged once, naming the key, and deleted: the defaults stay.
    static const PlayerControlls& Live();
    // Gives a wizard's controls the player's choices.
    static void ApplyTo(qm::InputActionAsset& asset);

    // Whether a press of this control may be taken for an action on this device: a
    // button of that device, and not one the menus keep for themselves (Escape, the
    // pad's start and back buttons, F11 for the full screen).
    static bool Bindable(qm::ControlId control, qm::DeviceKind device);

    struct Result {
        bool changed = false;
        // The action that had the control before and took the old one in exchange.
        std::optional<std::string> movedAction;
        std::string movedTo; // the path it has now
    };
    // Puts the control on the action's binding for the device, swapping with whatever
    // action held it; stored at once. Unknown action, device without a binding or an
    // unbindable control change nothing.
    static Result Rebind(std::string_view action, qm::DeviceKind device, qm::ControlId control);
    // Every action back to the description's bindings; the stored choices deleted.
    static void ResetToDefaults();
    static bool AtDefaults();

    // The path in effect of the action's rebindable binding for the device ("" if none).
    static std::string Path(std::string_view action, qm::DeviceKind device);
    // The names of all the action's bindings on the device, joined by `separator`: "W / ↑".
    static std::string Names(std::string_view action, qm::DeviceKind device,
                             SDL_GameControllerType pad = SDL_CONTROLLER_TYPE_UNKNOWN,
                             std::string_view separator = " / ");
    // The text with each "{keys:Action}" and "{pad:Action}" replaced by the names of
    // that action's keys or pad buttons ("{keys:Jump} to jump" reads "W / ↑ to jump");
    // anything else in braces stays as written.
    static std::string Fill(std::string_view text, SDL_GameControllerType pad = SDL_CONTROLLER_TYPE_UNKNOWN);
    // The label of an action on the controls page ("Jump"), or its name.
    static std::string Label(std::string_view action);

    // After every change of the bindings (rebind, reset).
    static qm::Event Changed;
};
