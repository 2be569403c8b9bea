/*
 * Builds one fixed table of keyboard, gamepad and mouse controls and answers lookups on it, by
 * path text or by numeric id. An id is simply the control's position in the table, so the order of
 * registration defines the ids. Text goes through FindControl once to get an id; path, device,
 * type and value clamping then work from that id by plain indexing. Device and touch phase names
 * are translated separately, through small arrays indexed by enum value.
 */
#include "engine/input/Controls.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace qm {
namespace {

struct ControlInfo {
    std::string path;
    DeviceKind device;
    ControlType type;
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct ControlTable {
    std::vector<ControlInfo> controls;
    // Keys are lower-cased paths, while ControlInfo::path keeps the original spelling for display.
    std::unordered_map<std::string, ControlId> byLowerPath;

    void Add(DeviceKind device, std::string_view prefix, std::string_view name, ControlType type) {
        std::string path = std::string(prefix) + "/" + std::string(name);
        // Runs before the push_back, so size() is the index the new control is about to take.
        // emplace keeps the first entry if a path is repeated.
        byLowerPath.emplace(Lower(path), static_cast<ControlId>(controls.size()));
        controls.push_back({std::move(path), device, type});
    }

    // Inserting or reordering entries shifts the id of every later control. For example, a to z
    // take 0 to 25, the digits 26 to 35, f1 to f12 36 to 47, numpad digits 48 to 57, so "space" is
    // 58.
    ControlTable() {
        const std::string_view kb = "<Keyboard>";
        for (char c = 'a'; c <= 'z'; ++c)
            Add(DeviceKind::Keyboard, kb, std::string(1, c), ControlType::Button);
        for (char c = '0'; c <= '9'; ++c)
            Add(DeviceKind::Keyboard, kb, std::string(1, c), ControlType::Button);
        for (int i = 1; i <= 12; ++i)
            Add(DeviceKind::Keyboard, kb, "f" + std::to_string(i), ControlType::Button);
        for (int i = 0; i <= 9; ++i)
            Add(DeviceKind::Keyboard, kb, "numpad" + std::to_string(i), ControlType::Button);
        for (std::string_view key : {"space",       "enter",       "escape",         "tab",
                                     "backspace",   "upArrow",     "downArrow",      "leftArrow",
                                     "rightArrow",  "leftShift",   "rightShift",     "leftCtrl",
                                     "rightCtrl",   "leftAlt",     "rightAlt",       "leftMeta",
                                     "rightMeta",   "capsLock",    "minus",          "equals",
                                     "comma",       "period",      "slash",          "semicolon",
                                     "quote",       "leftBracket", "rightBracket",   "backslash",
                                     "backquote",   "delete",      "insert",         "home",
                                     "end",         "pageUp",      "pageDown",       "numpadEnter",
                                     "numpadPlus",  "numpadMinus", "numpadMultiply", "numpadDivide",
                                     "numpadPeriod"}) {
            Add(DeviceKind::Keyboard, kb, key, ControlType::Button);
        }

        const std::string_view gp = "<Gamepad>";
        for (std::string_view b : {"buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "dpad/up",
                                   "dpad/down", "dpad/left", "dpad/right", "start", "select", "leftShoulder",
                                   "rightShoulder", "leftStickPress", "rightStickPress"}) {
            Add(DeviceKind::Gamepad, gp, b, ControlType::Button);
        }
        for (std::string_view a : {"leftStick/x", "leftStick/y", "rightStick/x", "rightStick/y"}) {
            Add(DeviceKind::Gamepad, gp, a, ControlType::Axis);
        }
        Add(DeviceKind::Gamepad, gp, "leftTrigger", ControlType::HalfAxis);
        Add(DeviceKind::Gamepad, gp, "rightTrigger", ControlType::HalfAxis);

        const std::string_view ms = "<Mouse>";
        for (std::string_view b : {"leftButton", "rightButton", "middleButton"}) {
            Add(DeviceKind::Mouse, ms, b, ControlType::Button);
        }
        Add(DeviceKind::Mouse, ms, "position/x", ControlType::Position);
        Add(DeviceKind::Mouse, ms, "position/y", ControlType::Position);
    }
};

// Built on the first call, which C++ makes thread-safe, and never changed afterwards, so views
// into its strings stay valid until static destruction.
const ControlTable& Table() {
    static const ControlTable table;
    return table;
}

// Entries must stay in DeviceKind's order, since the enum value is the index.
constexpr std::array<std::string_view, kDeviceKindCount> kDeviceNames = {"keyboard", "mouse", "gamepad",
                                                                         "touchscreen"};
constexpr std::array<std::string_view, 5> kPhaseNames = {"began", "moved", "stationary", "ended", "canceled"};

} // namespace

std::string_view DeviceName(DeviceKind kind) {
    return kDeviceNames[static_cast<std::size_t>(kind)];
}

// Exact, case-sensitive match, unlike FindControl: "Gamepad" gives nullopt.
std::optional<DeviceKind> ParseDeviceName(std::string_view name) {
    for (std::size_t i = 0; i < kDeviceNames.size(); ++i) {
        if (kDeviceNames[i] == name) return static_cast<DeviceKind>(i);
    }
    return std::nullopt;
}

int ControlCount() {
    return static_cast<int>(Table().controls.size());
}

// Ignores case but needs the whole path: "<gamepad>/DPAD/Up" is found, "dpad/up" alone is not.
std::optional<ControlId> FindControl(std::string_view path) {
    const auto& map = Table().byLowerPath;
    auto it = map.find(Lower(path));
    if (it == map.end()) return std::nullopt;
    return it->second;
}

// at() throws std::out_of_range for an id outside the table; a negative id becomes a huge index
// and throws too.
std::string_view ControlPath(ControlId id) {
    return Table().controls.at(static_cast<std::size_t>(id)).path;
}
DeviceKind ControlDevice(ControlId id) {
    return Table().controls.at(static_cast<std::size_t>(id)).device;
}
ControlType ControlTypeOf(ControlId id) {
    return Table().controls.at(static_cast<std::size_t>(id)).type;
}

// A button or trigger at 1.5 becomes 1 and at -0.2 becomes 0, while a stick axis keeps -0.2. An
// unknown id throws from ControlTypeOf.
float ClampControlValue(ControlId id, float value) {
    switch (ControlTypeOf(id)) {
    case ControlType::Button:
    case ControlType::HalfAxis:
        return std::clamp(value, 0.0f, 1.0f);
    case ControlType::Axis:
        return std::clamp(value, -1.0f, 1.0f);
    // Pointer positions have no fixed range, so they pass through unchanged.
    case ControlType::Position:
        break;
    }
    return value;
}

// Indexes without a range check, so phase must be one of the five named values.
std::string_view TouchPhaseName(TouchPhase phase) {
    return kPhaseNames[static_cast<std::size_t>(phase)];
}

std::optional<TouchPhase> ParseTouchPhase(std::string_view name) {
    for (std::size_t i = 0; i < kPhaseNames.size(); ++i) {
        if (kPhaseNames[i] == name) return static_cast<TouchPhase>(i);
    }
    return std::nullopt;
}

} // namespace qm
