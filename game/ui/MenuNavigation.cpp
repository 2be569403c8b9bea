/*
 * Turns the frame's pad and keyboard input into MenuPresses and applies them to a menu's
 * highlight. StepMenuScreen drives a whole screen: it reads both devices, handles back first, then
 * lets FollowMenuItem walk the links of the selected MenuItem. Nothing about the selection is kept
 * here; the caller passes the selected item in and receives the next one through a callback.
 * Clicks are split: value steps and presses click inside FollowMenuItem, while for a move to a
 * neighbour the callback has to click.
 */
#include "game/ui/MenuNavigation.h"

#include "engine/input/InputSystem.h"
#include "game/audio/SFXController.h"
#include "game/player/GamepadUiButton.h"
#include "game/ui/MenuItem.h"

namespace {

// The lookup result is dereferenced unchecked, so the path must be one that FindControl knows.
qm::ControlId Key(const char* path) {
    return *qm::FindControl(path);
}

} // namespace

MenuPresses PadMenuPresses(const qm::InputSystem& in) {
    using qm::StickDirection;
    // D-pad and left stick count alike, and both are read as presses of this frame, so holding a
    // direction does not repeat the move here.
    auto dir = [&](const char* dpad, StickDirection d) {
        return in.WasPressedThisFrame(Key(dpad)) || in.StickDirectionPressedThisFrame(qm::Stick::Left, d);
    };
    MenuPresses p;
    p.start = in.WasPressedThisFrame(Key("<Gamepad>/start"));
    p.left = dir("<Gamepad>/dpad/left", StickDirection::Left);
    p.right = dir("<Gamepad>/dpad/right", StickDirection::Right);
    p.up = dir("<Gamepad>/dpad/up", StickDirection::Up);
    p.down = dir("<Gamepad>/dpad/down", StickDirection::Down);
    p.south = in.WasPressedThisFrame(Key("<Gamepad>/buttonSouth"));
    p.east = in.WasPressedThisFrame(Key("<Gamepad>/buttonEast"));
    p.back = in.WasPressedThisFrame(Key("<Gamepad>/select"));
    return p;
}

MenuPresses KeyMenuPresses(const qm::InputSystem& in) {
    MenuPresses p;
    p.left = in.WasPressedThisFrame(Key("<Keyboard>/leftArrow"));
    p.right = in.WasPressedThisFrame(Key("<Keyboard>/rightArrow"));
    p.up = in.WasPressedThisFrame(Key("<Keyboard>/upArrow"));
    p.down = in.WasPressedThisFrame(Key("<Keyboard>/downArrow"));
    p.south = in.WasPressedThisFrame(Key("<Keyboard>/enter")) ||
              in.WasPressedThisFrame(Key("<Keyboard>/numpadEnter")) ||
              in.WasPressedThisFrame(Key("<Keyboard>/space"));
    p.back = in.WasPressedThisFrame(Key("<Keyboard>/escape"));
    return p;
}

void PlayMenuClick() {
    SFXController::PlaySoundFX(SFXType::MenuCheck, 1);
}

// Clears the highlight on the whole list before setting the new one, so an item that is both in
// the list and chosen ends up selected.
void SelectMenuItem(const std::vector<qm::Ref<GamepadUiButton>>& items, GamepadUiButton* chosen) {
    for (const qm::Ref<GamepadUiButton>& each : items)
        if (GamepadUiButton* g = each.get()) g->Deselect();
    if (chosen) chosen->Select();
}

MenuItem* MenuItemOf(GamepadUiButton* b) {
    return b ? b->gameObject()->GetComponent<MenuItem>() : nullptr;
}

// Takes one action per call, horizontal before vertical before press: with horizontal set, the
// other two are not looked at, even when nothing lies that way.
bool FollowMenuItem(MenuItem& item, int horizontal, int vertical, bool press,
                    const std::function<void(GamepadUiButton*)>& pick) {
    if (horizontal != 0) {
        const qm::Ref<GamepadUiButton>& next = horizontal < 0 ? item.Left : item.Right;
        if (next) {
            pick(next.get());
            return true;
        }
        // Reached only without a neighbour on that side, so a link takes precedence over a value
        // step. A value that did not change gives no click and returns false.
        if (item.Adjust && item.Adjust(horizontal)) {
            PlayMenuClick();
            return true;
        }
        return false;
    }
    if (vertical != 0) {
        const qm::Ref<GamepadUiButton>& next = vertical < 0 ? item.Up : item.Down;
        if (!next) return false;
        pick(next.get());
        return true;
    }
    if (press && item.Press) {
        PlayMenuClick();
        // The press may take the item away (a page that closes): run a copy.
        std::function<void()> action = item.Press;
        action();
        return true;
    }
    return false;
}

// The first direction set decides alone: with left and up in one frame only left is tried, and up
// is dropped even if the item has no left link.
bool FollowMenuItem(MenuItem& item, const MenuPresses& p, const std::function<void(GamepadUiButton*)>& pick) {
    if (p.left) return FollowMenuItem(item, -1, 0, false, pick);
    if (p.right) return FollowMenuItem(item, 1, 0, false, pick);
    if (p.up) return FollowMenuItem(item, 0, -1, false, pick);
    if (p.down) return FollowMenuItem(item, 0, 1, false, pick);
    if (p.south) return FollowMenuItem(item, 0, 0, true, pick);
    return false;
}

void StepMenuScreen(const qm::InputSystem& in, GamepadUiButton* selected,
                    const std::function<GamepadUiButton*()>& first,
                    const std::function<void(GamepadUiButton*)>& select, const std::function<void()>& back) {
    MenuPresses keys;
    if (in.DevicePresent(qm::DeviceKind::Keyboard)) keys = KeyMenuPresses(in);
    MenuPresses pad;
    if (in.DevicePresent(qm::DeviceKind::Gamepad)) pad = PadMenuPresses(in);
    // Back wins over a move in the same frame, and the return keeps that move from acting on a
    // screen that has just been left.
    if (keys.back || pad.back || pad.east) {
        PlayMenuClick();
        back();
        return;
    }
    // One device acts per frame: once the pad has a move or press, the keyboard's is skipped, even
    // if the pad's led nowhere.
    for (const MenuPresses& p : {pad, keys}) {
        if (!p.anyMove()) continue;
        // The first press only shows where the highlight starts.
        if (!selected) {
            select(first());
            PlayMenuClick();
            return;
        }
        if (MenuItem* item = MenuItemOf(selected))
            FollowMenuItem(*item, p, [&select](GamepadUiButton* next) {
                select(next);
                PlayMenuClick();
            });
        return;
    }
}
