#pragma once
// What the player is shown for a control: "E", "Space", "←", and a pad's buttons as its own kind of pad
// prints them (SDL's controller type). Face buttons are addressed by their place (buttonSouth is the
// lowest of the four), so the name of a place depends on the pad:
//
//                 south    east     west     north
//   Xbox-like     A        B        X        Y        (also unknown, virtual and other pads)
//   PlayStation   Cross    Circle   Square   Triangle
//   Nintendo      B        A        Y        X
#include <SDL.h>

#include <string>
#include <string_view>

#include "engine/input/Controls.h"

namespace qm {

enum class PadLabels { Xbox, PlayStation, Nintendo };
PadLabels PadLabelsFor(SDL_GameControllerType type);

std::string ControlDisplayName(ControlId control,
                               SDL_GameControllerType padType = SDL_CONTROLLER_TYPE_UNKNOWN);
// The path as the player sees it; an unknown path is shown as written.
std::string ControlDisplayName(std::string_view path,
                               SDL_GameControllerType padType = SDL_CONTROLLER_TYPE_UNKNOWN);

} // namespace qm
