/*
 * Turns a control into the short text a player reads, such as "Esc" or "Left click". The device
 * part is cut from the control's path and the rest is looked up in that device's table. Keys
 * missing from their table get a name built from the path, while other controls without an entry
 * show their full path. Gamepad names also depend on the controller type, which picks one of three
 * label sets, with a few exceptions for particular models.
 */
#include "engine/input/ControlNames.h"

#include <array>
#include <cctype>

namespace qm {
namespace {

// The path here lacks its device part: "space", not "<Keyboard>/space". The views point at string
// literals, so they stay valid for the whole run.
struct Named {
    std::string_view path;
    std::string_view name;
};

// Keys whose names are not simply their path's last word in capitals.
constexpr Named kKeys[] = {
    {"space", "Space"},
    {"enter", "Enter"},
    {"escape", "Esc"},
    {"tab", "Tab"},
    {"backspace", "Backspace"},
    {"upArrow", "↑"},
    {"downArrow", "↓"},
    {"leftArrow", "←"},
    {"rightArrow", "→"},
    {"leftShift", "Left Shift"},
    {"rightShift", "Right Shift"},
    {"leftCtrl", "Left Ctrl"},
    {"rightCtrl", "Right Ctrl"},
    {"leftAlt", "Left Alt"},
    {"rightAlt", "Right Alt"},
    {"leftMeta", "Left Super"},
    {"rightMeta", "Right Super"},
    {"capsLock", "Caps Lock"},
    {"minus", "-"},
    {"equals", "="},
    {"comma", ","},
    {"period", "."},
    {"slash", "/"},
    {"semicolon", ";"},
    {"quote", "'"},
    {"leftBracket", "["},
    {"rightBracket", "]"},
    {"backslash", "\\"},
    {"backquote", "`"},
    {"delete", "Delete"},
    {"insert", "Insert"},
    {"home", "Home"},
    {"end", "End"},
    {"pageUp", "Page Up"},
    {"pageDown", "Page Down"},
    {"numpadEnter", "Num Enter"},
    {"numpadPlus", "Num +"},
    {"numpadMinus", "Num -"},
    {"numpadMultiply", "Num *"},
    {"numpadDivide", "Num /"},
    {"numpadPeriod", "Num ."},
};

// Pad controls, one name per kind of labels (Xbox, PlayStation, Nintendo).
struct PadNamed {
    std::string_view path;
    // Indexed by the numeric value of PadLabels, so this order must match that enum's.
    std::array<std::string_view, 3> names;
};

// Entries go by position on the pad, not by printed letter: the south button reads A, Cross or B,
// and the east one B, Circle or A.
constexpr PadNamed kPad[] = {
    {"buttonSouth", {"A", "Cross", "B"}},
    {"buttonEast", {"B", "Circle", "A"}},
    {"buttonWest", {"X", "Square", "Y"}},
    {"buttonNorth", {"Y", "Triangle", "X"}},
    {"dpad/up", {"D-pad up", "D-pad up", "D-pad up"}},
    {"dpad/down", {"D-pad down", "D-pad down", "D-pad down"}},
    {"dpad/left", {"D-pad left", "D-pad left", "D-pad left"}},
    {"dpad/right", {"D-pad right", "D-pad right", "D-pad right"}},
    {"start", {"Menu", "Options", "+"}},
    {"select", {"View", "Share", "-"}},
    {"leftShoulder", {"LB", "L1", "L"}},
    {"rightShoulder", {"RB", "R1", "R"}},
    {"leftStickPress", {"LS", "L3", "Left stick press"}},
    {"rightStickPress", {"RS", "R3", "Right stick press"}},
    {"leftTrigger", {"LT", "L2", "ZL"}},
    {"rightTrigger", {"RT", "R2", "ZR"}},
    {"leftStick/x", {"Left stick", "Left stick", "Left stick"}},
    {"leftStick/y", {"Left stick", "Left stick", "Left stick"}},
    {"rightStick/x", {"Right stick", "Right stick", "Right stick"}},
    {"rightStick/y", {"Right stick", "Right stick", "Right stick"}},
};

// Both position axes give the same name, so a player sees one "Mouse" whichever axis is bound.
constexpr Named kMouse[] = {
    {"leftButton", "Left click"}, {"rightButton", "Right click"}, {"middleButton", "Middle click"},
    {"position/x", "Mouse"},      {"position/y", "Mouse"},
};

// Compares without regard to case. The casts matter because tolower is undefined for negative char
// values.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The table comes first, so "numpadEnter" gives "Num Enter" from its entry. After it, "numpad7"
// becomes "Num 7" by the prefix rule, and "f5" becomes "F5" by capitals.
std::string KeyName(std::string_view key) {
    for (const Named& k : kKeys) {
        if (SameWord(k.path, key)) return std::string(k.name);
    }
    // substr shortens its count for keys under six characters, so a one-letter key is compared
    // without a throw.
    if (key.substr(0, 6) == "numpad") return "Num " + std::string(key.substr(6));
    std::string out(key);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out; // letters, digits, F1..F12
}

} // namespace

// Types not listed, an unknown one included, get the Xbox labels.
PadLabels PadLabelsFor(SDL_GameControllerType type) {
    switch (type) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
        return PadLabels::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
        return PadLabels::Nintendo;
    default:
        return PadLabels::Xbox;
    }
}

std::string ControlDisplayName(ControlId control, SDL_GameControllerType padType) {
    // Guards the path and device lookups below; an id outside the range gives an empty name.
    if (control < 0 || control >= ControlCount()) return "";
    std::string_view path = ControlPath(control);
    // Cuts at the first slash only, so "<Gamepad>/dpad/up" leaves "dpad/up", as the pad table
    // spells it. Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string_view rest = path.substr(path.find('/') + 1);
    switch (ControlDevice(control)) {
    case DeviceKind::Keyboard:
        return KeyName(rest);
    case DeviceKind::Gamepad:
        for (const PadNamed& p : kPad) {
            // Model exceptions must come before the general label. A PS5 pad's select reads
            // "Create" rather than "Share", while its start finds no exception and gets "Options"
            // from the table.
            if (p.path == rest) {
                // Older pads of each family name their middle buttons otherwise.
                if (rest == "start" && padType == SDL_CONTROLLER_TYPE_XBOX360) return "Start";
                if (rest == "select" && padType == SDL_CONTROLLER_TYPE_XBOX360) return "Back";
                if (rest == "select" && padType == SDL_CONTROLLER_TYPE_PS3) return "Select";
                if (rest == "start" && padType == SDL_CONTROLLER_TYPE_PS3) return "Start";
                if (rest == "select" && padType == SDL_CONTROLLER_TYPE_PS5) return "Create";
                return std::string(p.names[static_cast<std::size_t>(PadLabelsFor(padType))]);
            }
        }
        // A pad control missing from the table falls through to the full path below.
        break;
    case DeviceKind::Mouse:
        for (const Named& m : kMouse) {
            if (m.path == rest) return std::string(m.name);
        }
        break;
    case DeviceKind::Touchscreen:
        break;
    }
    return std::string(path);
}

// A path that names no known control is returned as given, so the caller still has something to
// show.
std::string ControlDisplayName(std::string_view path, SDL_GameControllerType padType) {
    auto control = FindControl(path);
    return control ? ControlDisplayName(*control, padType) : std::string(path);
}

} // namespace qm
