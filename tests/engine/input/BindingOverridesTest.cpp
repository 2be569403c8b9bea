// Binding overrides: a binding's control replaced while its default stays known, the
// stored text they are kept in, and that text read as hostile.
#include "engine/input/BindingOverrides.h"

#include "InputTestSupport.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::Description;
using test::LoadAsset;
using test::PhaseLog;
using Lines = std::vector<std::string>;

// Each test gets a fresh input system and a loaded asset with three actions. Jump has keyboard
// bindings 0 and 1 and gamepad binding 2, Shoot has one of each device, and Joy reads a stick
// axis; the indices in the tests count along these lists. The input is declared before the asset,
// so it is built first and destroyed after it.
class BindingOverrides : public ::testing::Test {
  protected:
    void SetUp() override {
        asset = LoadAsset(
            Description({{"Jump", "Button", {"<Keyboard>/w", "<Keyboard>/upArrow", "<Gamepad>/buttonSouth"}},
                         {"Shoot", "Button", {"<Keyboard>/space", "<Gamepad>/buttonWest"}},
                         {"Joy", "Value", {"<Gamepad>/leftStick/x"}}}),
            input);
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no test goes on with
        // the null action pointers left by a failed load.
        ASSERT_NE(asset, nullptr);
        jump = asset->FindAction("Jump");
        shoot = asset->FindAction("Shoot");
        for (InputAction* a : asset->AllActions())
            log.Watch(*a);
        asset->Enable();
    }
    // Press and release get an Update each, so the two edges fall in separate frames. Take also
    // empties the log, so each tap reports only its own lines; a control that drives no action
    // gives an empty list.
    Lines Tap(const char* path) {
        input.SetControl(path, 1);
        input.Update();
        input.SetControl(path, 0);
        input.Update();
        return log.Take();
    }

    InputSystem input;
    std::unique_ptr<InputActionAsset> asset;
    InputAction* jump = nullptr;
    InputAction* shoot = nullptr;
    PhaseLog log;
};

// The press frame yields the first two lines with value 1, the release frame the last with value
// 0.
const Lines kJumpTap = {"Jump started 1", "Jump performed 1", "Jump canceled 0"};

TEST_F(BindingOverrides, AnOverriddenBindingFiresOnItsNewControlOnlyAndComesBack) {
    ASSERT_TRUE(jump->ApplyBindingOverride(0, "<Keyboard>/s"));
    EXPECT_EQ(Tap("<Keyboard>/s"), kJumpTap);
    EXPECT_EQ(Tap("<Keyboard>/w"), Lines{}) << "the old key does nothing";
    EXPECT_EQ(Tap("<Keyboard>/upArrow"), kJumpTap) << "the other bindings stay";
    EXPECT_EQ(jump->Bindings()[0].path, "<Keyboard>/w") << "the default is kept";
    EXPECT_EQ(jump->EffectivePath(0), "<Keyboard>/s");
    EXPECT_EQ(asset->FindMap("Test")->Bindings()[0].overridePath, "<Keyboard>/s") << "the map's copy follows";

    // One refusal is for an unknown control, the other for an index past Jump's three bindings.
    // Both come while an override is in place, so the check after them shows that it survives.
    EXPECT_FALSE(jump->ApplyBindingOverride(0, "<Keyboard>/nothing"));
    EXPECT_FALSE(jump->ApplyBindingOverride(9, "<Keyboard>/s"));
    EXPECT_EQ(jump->EffectivePath(0), "<Keyboard>/s") << "a refused override changes nothing";

    jump->RemoveBindingOverride(0);
    EXPECT_EQ(Tap("<Keyboard>/w"), kJumpTap);
    EXPECT_EQ(Tap("<Keyboard>/s"), Lines{});
    // The path differs from the default only in case, and the comparison ignores case, so nothing
    // is stored.
    ASSERT_TRUE(jump->ApplyBindingOverride(0, "<Keyboard>/W"));
    EXPECT_TRUE(jump->Bindings()[0].overridePath.empty()) << "an override to the default is none";
}

TEST_F(BindingOverrides, BindingIndicesGoByDevice) {
    // These are positions in the action's whole binding list, the same numbers
    // ApplyBindingOverride takes, not positions within one device.
    EXPECT_EQ(jump->BindingIndices(DeviceKind::Keyboard), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(jump->BindingIndices(DeviceKind::Gamepad), (std::vector<std::size_t>{2}));
    EXPECT_TRUE(jump->BindingIndices(DeviceKind::Mouse).empty());
}

TEST_F(BindingOverrides, TheStoredFormListsEachOverriddenDeviceWholeAndReadsBack) {
    EXPECT_EQ(SaveBindingOverrides(*asset), "{}");
    ASSERT_TRUE(jump->ApplyBindingOverride(0, "<Keyboard>/s"));
    ASSERT_TRUE(shoot->ApplyBindingOverride(1, "<gamepad>/buttoneast"));
    const std::string text = SaveBindingOverrides(*asset);
    // Only binding 0 of Jump was overridden, yet its keyboard list also carries the untouched up
    // arrow, because a list must cover each binding of that device. Jump's gamepad has no override
    // and is left out. Shoot's path was given in lower case and comes back in the control's own
    // spelling.
    EXPECT_EQ(text, R"({"Test/Jump":{"keyboard":["<Keyboard>/s","<Keyboard>/upArrow"]},)"
                    R"("Test/Shoot":{"gamepad":["<Gamepad>/buttonEast"]}})");

    // Clearing first makes sure that what is read back comes from the text and not from overrides
    // still in place.
    asset->RemoveAllBindingOverrides();
    EXPECT_EQ(SaveBindingOverrides(*asset), "{}");
    std::string error;
    ASSERT_TRUE(LoadBindingOverrides(*asset, text, &error)) << error;
    EXPECT_EQ(SaveBindingOverrides(*asset), text);
    EXPECT_EQ(Tap("<Gamepad>/buttonEast"),
              (Lines{"Shoot started 1", "Shoot performed 1", "Shoot canceled 0"}));
    // A swap is no sharing: each control still drives one action.
    ASSERT_TRUE(LoadBindingOverrides(
        *asset,
        R"({"Jump":{"keyboard":["<Keyboard>/space","<Keyboard>/upArrow"]},"Shoot":{"keyboard":["<Keyboard>/w"]}})",
        &error))
        << error;
    // Space is Shoot's default, so Jump can take it only because the same text moves Shoot to w.
    // Sharing therefore has to be judged on the outcome of the whole text, not entry by entry. The
    // keys here also show that an action may be named without its map.
    EXPECT_EQ(Tap("<Keyboard>/space"), kJumpTap);
}

TEST_F(BindingOverrides, HostileStoredTextLeavesTheDefaultsAndSaysWhy) {
    struct Case {
        std::string text;
        // A fragment that the error message must contain, not the whole message.
        const char* says;
    };
    // Several rows lean on the fixture: Jump has two keyboard bindings, so a list of one path is
    // too short; Joy reads an axis, so a button cannot replace it; space already belongs to Shoot.
    // The last text holds 70 * 1024 = 71680 filler bytes, above the limit of 65536.
    const Case cases[] = {
        {"not json", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"Fly": {"keyboard": ["<Keyboard>/s"]}})", "no action \"Fly\""},
        {R"({"Jump": 3})", "must be an object"},
        {R"({"Jump": {"wheel": ["<Keyboard>/s"]}})", "no such device"},
        {R"({"Jump": {"mouse": ["<Mouse>/leftButton"]}})", "no binding on that device"},
        {R"({"Jump": {"keyboard": "<Keyboard>/s"}})", "must be a list"},
        {R"({"Jump": {"keyboard": ["<Keyboard>/s"]}})", "1 paths for 2 bindings"},
        {R"({"Jump": {"keyboard": ["<Keyboard>/s", 7]}})", "must be strings"},
        {R"({"Jump": {"keyboard": ["<Keyboard>/s", "<Keyboard>/nothing"]}})", "unknown control"},
        {R"({"Jump": {"keyboard": ["<Gamepad>/buttonEast", "<Keyboard>/upArrow"]}})", "cannot stand for"},
        {R"({"Joy": {"gamepad": ["<Gamepad>/buttonEast"]}})", "cannot stand for"},
        {R"({"Jump": {"keyboard": ["<Keyboard>/space", "<Keyboard>/upArrow"]}})", "drives both"},
        {"{\"Jump\": \"" + std::string(70 * 1024, 'x') + "\"}", "over 64 KiB"},
    };
    // With an override in place beforehand, the first row shows that a failed load drops earlier
    // overrides too.
    ASSERT_TRUE(jump->ApplyBindingOverride(0, "<Keyboard>/s"));
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadBindingOverrides(*asset, c.text, &error)) << c.text.substr(0, 80);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Some rows start with a usable path and fail on the second one; the first must not stay
        // applied.
        EXPECT_EQ(SaveBindingOverrides(*asset), "{}")
            << "the defaults, not half of it: " << c.text.substr(0, 80);
    }
    EXPECT_EQ(Tap("<Keyboard>/w"), kJumpTap);
    EXPECT_EQ(Tap("<Keyboard>/space"), (Lines{"Shoot started 1", "Shoot performed 1", "Shoot canceled 0"}));
}

} // namespace
} // namespace qm
