#pragma once
// The one way the game's menus are walked with the pad and the keys: what was pressed this
// frame in menu terms, the gold highlight moved from item to item, and a chosen item's
// links followed (its neighbours, its press, its left-right adjustment; see MenuItem).
// The pause menu and the shop both go through it.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {
class InputSystem;
}
class GamepadUiButton;
class MenuItem;

// What the pad or the keyboard pressed this frame, in menu terms. `east` is the pad's
// back button (B); `back` its select button, or the keyboard's Escape.
struct MenuPresses {
    bool start = false, left = false, right = false, up = false, down = false, south = false, east = false;
    bool back = false;
    bool anyMove() const { return left || right || up || down || south; }
};

// The pad's d-pad or left stick, south, east, start and select.
MenuPresses PadMenuPresses(const qm::InputSystem& input);
// The arrow keys, Enter (either) or Space as south, Escape as back.
MenuPresses KeyMenuPresses(const qm::InputSystem& input);

// The menu click every move and press of the highlight makes.
void PlayMenuClick();

// Frames `chosen` in gold (null: none) and takes the frame off every other item.
void SelectMenuItem(const std::vector<qm::Ref<GamepadUiButton>>& items, GamepadUiButton* chosen);

// The item behaviour beside a highlight, if any.
MenuItem* MenuItemOf(GamepadUiButton* b);

// Follows one link of the chosen item: horizontal -1 or +1 goes to its left or right
// neighbour (or, without one, steps its value with a click when it changes), vertical
// -1 or +1 to the item above or below, press runs its press. `pick` selects the next
// item. Returns whether the item did anything.
bool FollowMenuItem(MenuItem& item, int horizontal, int vertical, bool press,
                    const std::function<void(GamepadUiButton*)>& pick);

// A whole frame's presses on a menu that has only linked items: moves first (left,
// right, up, down), then the press. Returns whether anything happened.
bool FollowMenuItem(MenuItem& item, const MenuPresses& p, const std::function<void(GamepadUiButton*)>& pick);

// One frame of a menu screen's keys and pad (the speed-run result, the shop): Escape, or the pad's back
// or east button, calls `back`; otherwise the first move or press only shows the highlight on `first()`,
// and each later one follows the chosen item's links or presses it, with the menu's click. `selected`
// is the item chosen now (null: none yet) and `select` chooses one. The pad's presses go first.
void StepMenuScreen(const qm::InputSystem& input, GamepadUiButton* selected,
                    const std::function<GamepadUiButton*()>& first,
                    const std::function<void(GamepadUiButton*)>& select, const std::function<void()>& back);
