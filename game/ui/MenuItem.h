#pragma once
// Where the pad and the arrow keys go from one item of a menu page, and what the
// item does when chosen: its neighbours on the page, a press (the pad's south button,
// Enter or Space) and a left-right adjustment (a slider's or a setting's step).
// The menu's own five items (exit, reset, volume and the dialog's two) follow the
// menu's fixed rules first; these links carry the rest.
#include <functional>

#include "engine/core/GameObject.h"

class GamepadUiButton;

class MenuItem : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MenuItem)
    qm::Ref<GamepadUiButton> Left, Right, Up, Down;
    std::function<void()> Press;
    // Steps the item's value by -1 or +1; returns whether it changed.
    std::function<bool(int direction)> Adjust;
};
