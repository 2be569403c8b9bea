// The names the player is shown for keys and pad buttons.
#include "engine/input/ControlNames.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The paths name a button by its place on the pad, the shown name by what is printed there. The
// south button is thus "A" on an Xbox pad, "Cross" on a PlayStation pad and "B" on a Switch pad.
TEST(ControlNames, FaceButtonsFollowTheKindOfPad) {
    struct Case {
        SDL_GameControllerType type;
        const char* south;
        const char* east;
        const char* west;
        const char* north;
    };
    // Unknown and virtual pads take the Xbox letters. The Switch rows hold the same four letters
    // with each pair swapped: A with B, and X with Y.
    const Case cases[] = {
        {SDL_CONTROLLER_TYPE_UNKNOWN, "A", "B", "X", "Y"},
        {SDL_CONTROLLER_TYPE_VIRTUAL, "A", "B", "X", "Y"},
        {SDL_CONTROLLER_TYPE_XBOX360, "A", "B", "X", "Y"},
        {SDL_CONTROLLER_TYPE_XBOXONE, "A", "B", "X", "Y"},
        {SDL_CONTROLLER_TYPE_AMAZON_LUNA, "A", "B", "X", "Y"},
        {SDL_CONTROLLER_TYPE_GOOGLE_STADIA, "A", "B", "X", "Y"},
        {SDL_CONTROLLER_TYPE_NVIDIA_SHIELD, "A", "B", "X", "Y"},
        {SDL_CONTROLLER_TYPE_PS3, "Cross", "Circle", "Square", "Triangle"},
        {SDL_CONTROLLER_TYPE_PS4, "Cross", "Circle", "Square", "Triangle"},
        {SDL_CONTROLLER_TYPE_PS5, "Cross", "Circle", "Square", "Triangle"},
        {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, "B", "A", "Y", "X"},
        {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR, "B", "A", "Y", "X"},
        {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT, "B", "A", "Y", "X"},
        {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT, "B", "A", "Y", "X"},
    };
    for (const Case& c : cases) {
        // Adds the pad type's number to a failure of any of the four checks below, which would
        // otherwise not show which row was running.
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(ControlDisplayName("<Gamepad>/buttonSouth", c.type), c.south);
        EXPECT_EQ(ControlDisplayName("<Gamepad>/buttonEast", c.type), c.east);
        EXPECT_EQ(ControlDisplayName("<Gamepad>/buttonWest", c.type), c.west);
        EXPECT_EQ(ControlDisplayName("<Gamepad>/buttonNorth", c.type), c.north);
    }
}

TEST(ControlNames, OtherPadControlsByKind) {
    struct Case {
        const char* path;
        SDL_GameControllerType type;
        const char* name;
    };
    // The name can differ within one maker's pads: start is "Menu" on an Xbox One pad but "Start"
    // on a 360 pad, so a change for one type must not be spread to its family. A stick axis is
    // shown as the stick, without the axis.
    const Case cases[] = {
        {"<Gamepad>/dpad/left", SDL_CONTROLLER_TYPE_PS4, "D-pad left"},
        {"<Gamepad>/leftShoulder", SDL_CONTROLLER_TYPE_XBOXONE, "LB"},
        {"<Gamepad>/leftShoulder", SDL_CONTROLLER_TYPE_PS5, "L1"},
        {"<Gamepad>/rightShoulder", SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, "R"},
        {"<Gamepad>/rightTrigger", SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, "ZR"},
        {"<Gamepad>/leftStickPress", SDL_CONTROLLER_TYPE_PS4, "L3"},
        {"<Gamepad>/start", SDL_CONTROLLER_TYPE_XBOXONE, "Menu"},
        {"<Gamepad>/start", SDL_CONTROLLER_TYPE_XBOX360, "Start"},
        {"<Gamepad>/start", SDL_CONTROLLER_TYPE_PS4, "Options"},
        {"<Gamepad>/select", SDL_CONTROLLER_TYPE_PS5, "Create"},
        {"<Gamepad>/select", SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, "-"},
        {"<Gamepad>/leftStick/x", SDL_CONTROLLER_TYPE_UNKNOWN, "Left stick"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlDisplayName(c.path, c.type), c.name) << c.path << " " << c.type;
}

TEST(ControlNames, KeysAndMouseButtons) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Letters are shown in upper case whichever case the path uses. An unknown path is handed back
    // unchanged, so the caller still has something to show.
    const Case cases[] = {
        {"<Keyboard>/e", "E"},
        {"<Keyboard>/W", "W"},
        {"<Keyboard>/7", "7"},
        {"<Keyboard>/f5", "F5"},
        {"<Keyboard>/space", "Space"},
        {"<Keyboard>/escape", "Esc"},
        {"<Keyboard>/upArrow", "↑"},
        {"<Keyboard>/leftArrow", "←"},
        {"<Keyboard>/rightArrow", "→"},
        {"<Keyboard>/downArrow", "↓"},
        {"<Keyboard>/leftShift", "Left Shift"},
        {"<Keyboard>/numpad4", "Num 4"},
        {"<Keyboard>/numpadPlus", "Num +"},
        {"<Keyboard>/comma", ","},
        {"<Keyboard>/pageUp", "Page Up"},
        {"<Mouse>/leftButton", "Left click"},
        {"<Keyboard>/nothing", "<Keyboard>/nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlDisplayName(c.path), c.name) << c.path;
    // Every known control has a name of its own, not its path.
    for (ControlId id = 0; id < ControlCount(); ++id)
        EXPECT_NE(ControlDisplayName(id).find('<'), 0u) << ControlPath(id);
}

} // namespace
} // namespace qm
