/*
 * Checks how a JSON description of maps, actions and bindings becomes an InputActionAsset. Faulty
 * descriptions run through one parameterised test that expects a null asset and an exact message,
 * which for faults inside a map starts with the place, such as maps[0] "M" bindings[1]. Many of
 * these texts come from a helper that wraps the given actions and bindings in one valid map, so
 * that a row shows little more than its fault. Separate tests cover a file that cannot be opened
 * and a valid description, which is read and then looked up by name.
 */
#include "engine/input/InputAction.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

// Both arguments are the inside of a JSON array: zero or more objects, with the caller supplying
// the commas between them. An empty string gives an empty array, so Doc(kJump, "") is a map with
// one action and no bindings. The map is named "M" with id "m", which is why the messages below
// begin with maps[0] "M".
std::string Doc(const std::string& actions, const std::string& bindings) {
    return R"({"name": "T", "maps": [{"name": "M", "id": "m", "actions": [)" + actions +
           R"(], "bindings": [)" + bindings + "]}]}";
}
// A valid action; rows about bindings use it so that the action itself raises no error first. Its
// id "a1" is the one the duplicate id row reuses.
const std::string kJump = R"({"name": "Jump", "type": "Button", "id": "a1"})";
// A valid binding, put before a faulty one to show that the message counts positions: the fault is
// then at bindings[1].
const std::string kBindW = R"({"id": "b1", "path": "<Keyboard>/w", "action": "Jump"})";

struct BadDescription {
    // Also becomes the test's name, so it must stay unique after its punctuation and spaces turn
    // into underscores.
    const char* what;
    std::string text;
    std::string error; // the whole message
};

class DescriptionErrors : public ::testing::TestWithParam<BadDescription> {};

// The message is compared whole, so any change of wording or of the place prefix has to be made in
// the table as well.
TEST_P(DescriptionErrors, NameThePlaceAndTheFault) {
    const BadDescription& c = GetParam();
    std::string error;
    EXPECT_EQ(InputActionAsset::FromJson(c.text, &error), nullptr);
    EXPECT_EQ(error, c.error);
}

// In the first row the second line is ' "maps": [}', whose brace is its 11th character, hence
// column 11; the text after "not valid JSON: " is the parser's own wording. 1e400 is beyond the
// largest double, about 1.8e308, so parsing itself fails. Ids share one space across maps, actions
// and bindings: a binding with id "a1" clashes with the action "a1", and the message names both
// places.
INSTANTIATE_TEST_SUITE_P(
    Table, DescriptionErrors,
    ::testing::Values(
        BadDescription{"not JSON", "{\"name\": \"T\",\n \"maps\": [}",
                       "not valid JSON: parse error at line 2, column 11: syntax error while parsing value - "
                       "unexpected '}'; expected '[', '{', or a literal"},
        BadDescription{"number too large for a double", R"({"name": "T", "maps": [], "x": 1e400})",
                       "not valid JSON: number overflow parsing '1e400'"},
        BadDescription{"not an object", "[]", "the description must be a JSON object"},
        BadDescription{"no name", R"({"maps": []})", "missing \"name\""},
        BadDescription{"no maps", R"({"name": "T"})", "missing \"maps\""},
        BadDescription{"map without id",
                       R"({"name": "T", "maps": [{"name": "M", "actions": [], "bindings": []}]})",
                       "maps[0] \"M\": missing \"id\""},
        BadDescription{"unknown control path",
                       Doc(kJump, R"({"id": "b1", "path": "<Keyboard>/ww", "action": "Jump"})"),
                       "maps[0] \"M\" bindings[0]: unknown control path \"<Keyboard>/ww\""},
        BadDescription{"unknown device",
                       Doc(kJump, R"({"id": "b1", "path": "<Joystick>/trigger", "action": "Jump"})"),
                       "maps[0] \"M\" bindings[0]: unknown control path \"<Joystick>/trigger\""},
        BadDescription{"binding names a missing action",
                       Doc(kJump, kBindW + R"(, {"id": "b2", "path": "<Keyboard>/a", "action": "Jmp"})"),
                       "maps[0] \"M\" bindings[1]: action \"Jmp\" is not in map \"M\""},
        BadDescription{"binding without action", Doc(kJump, R"({"id": "b1", "path": "<Keyboard>/w"})"),
                       "maps[0] \"M\" bindings[0]: missing \"action\""},
        BadDescription{
            "duplicate id", Doc(kJump, R"({"id": "a1", "path": "<Keyboard>/w", "action": "Jump"})"),
            "maps[0] \"M\" bindings[0]: duplicate id \"a1\" (also used by maps[0] \"M\" actions[0] "
            "\"Jump\")"},
        BadDescription{"duplicate map id",
                       R"({"name": "T", "maps": [{"name": "A", "id": "m", "actions": [], "bindings": []},
                                                {"name": "B", "id": "m", "actions": [], "bindings": []}]})",
                       "maps[1] \"B\": duplicate id \"m\" (also used by maps[0] \"A\")"},
        BadDescription{"empty id", Doc(R"({"name": "Jump", "type": "Button", "id": ""})", ""),
                       "maps[0] \"M\" actions[0] \"Jump\": \"id\" must not be empty"},
        BadDescription{"two actions of one name",
                       Doc(kJump + R"(, {"name": "Jump", "type": "Button", "id": "a2"})", ""),
                       "maps[0] \"M\" actions[1] \"Jump\": a second action named \"Jump\""},
        BadDescription{
            "unsupported action type", Doc(R"({"name": "Jump", "type": "PassThrough", "id": "a1"})", ""),
            "maps[0] \"M\" actions[0] \"Jump\": type \"PassThrough\" is not supported (Button or Value)"},
        BadDescription{
            "composite binding",
            Doc(kJump, R"({"id": "b1", "path": "<Keyboard>/w", "action": "Jump", "isComposite": true})"),
            "maps[0] \"M\" bindings[0]: composite bindings are not supported"},
        BadDescription{
            "processors",
            Doc(kJump, R"({"id": "b1", "path": "<Keyboard>/w", "action": "Jump", "processors": "invert"})"),
            "maps[0] \"M\" bindings[0]: processors are not supported"},
        BadDescription{"misspelt member", Doc(R"({"name": "Jump", "tpye": "Button", "id": "a1"})", ""),
                       "maps[0] \"M\" actions[0] \"Jump\": unknown member \"tpye\""},
        BadDescription{
            "mistyped flag",
            Doc(kJump, R"({"id": "b1", "path": "<Keyboard>/w", "action": "Jump", "isComposite": "no"})"),
            "maps[0] \"M\" bindings[0]: \"isComposite\" must be true or false"},
        BadDescription{"actions not an array",
                       R"({"name": "T", "maps": [{"name": "M", "id": "m", "actions": {}, "bindings": []}]})",
                       "maps[0] \"M\": \"actions\" must be an array"}),
    [](const ::testing::TestParamInfo<BadDescription>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "not JSON"
        // becomes "not_JSON".
        std::string name;
        // The cast is needed because isalnum has undefined behaviour for negative values, which a
        // plain char may hold.
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// An error from the file route starts with the path, so the reader knows which file to look at.
TEST(Description, FromFileNamesTheFile) {
    std::string error;
    EXPECT_EQ(InputActionAsset::FromFile("/nonexistent/Controls.json", &error), nullptr);
    EXPECT_EQ(error, "/nonexistent/Controls.json: cannot open the file");
}

TEST(Description, ReadsMapsActionsBindingsAndSchemes) {
    // This text carries members that the table above shows being refused, but in their harmless
    // form: empty processors and interactions, and composite flags set to false. They must be
    // accepted. Both maps have an action named Jump, so a lookup has to tell them apart by map.
    const std::string text = R"({"name": "T", "maps": [
        {"name": "A", "id": "m1", "actions": [
            {"name": "Jump", "type": "Button", "id": "a1", "expectedControlType": "Button"},
            {"name": "Joy", "type": "Value", "id": "a2", "expectedControlType": "Axis", "processors": ""}],
         "bindings": [
            {"name": "", "id": "b1", "path": "<keyboard>/W", "interactions": "", "processors": "",
             "groups": "Keyboard;Desktop", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
            {"id": "b2", "path": "<Gamepad>/leftStick/x", "action": "Joy"}]},
        {"name": "B", "id": "m2", "actions": [{"name": "Jump", "type": "Button", "id": "a3"}], "bindings": []}],
        "controlSchemes": [{"name": "Keyboard", "bindingGroup": "Keyboard", "devices": []}]})";
    std::string error;
    auto asset = InputActionAsset::FromJson(text, &error);
    ASSERT_NE(asset, nullptr) << error;
    EXPECT_EQ(asset->ControlSchemes(), std::vector<std::string>{"Keyboard"});
    InputAction* jump = asset->FindAction("A/Jump");
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(asset->FindAction("Jump"), jump) << "a bare name finds the first map's action";
    EXPECT_NE(asset->FindAction("B/Jump"), jump);
    EXPECT_EQ(asset->FindAction("C/Jump"), nullptr);
    ASSERT_EQ(jump->Bindings().size(), 1u);
    // The text says "<keyboard>/W"; going through the control id and back gives the control's own
    // spelling.
    EXPECT_EQ(ControlPath(jump->Bindings()[0].control), "<Keyboard>/w")
        << "paths match without regard to case";
    // The single string "Keyboard;Desktop" is split at the semicolon, in order.
    EXPECT_EQ(jump->Bindings()[0].groups, (std::vector<std::string>{"Keyboard", "Desktop"}));
    EXPECT_EQ(asset->FindAction("Joy")->Type(), InputActionType::Value);
    EXPECT_TRUE(asset->Contains(*jump));
    // The map lists the bindings of all its actions, here one for Jump and one for Joy, while the
    // action above lists just its own.
    EXPECT_EQ(asset->FindMap("A")->Bindings().size(), 2u);
}

} // namespace
} // namespace qm
