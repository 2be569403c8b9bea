/*
 * Queues control values on an InputSystem, runs one Update per simulated frame, and compares the
 * callbacks that fire with exact lines of text. Actions are described in JSON, loaded into an
 * asset, watched by a PhaseLog and then enabled; setting a control by itself fires nothing, since
 * values wait for Update. The fixture tests share that setup, while the plain ones build their own
 * to cover the current-system pointer and the game's own description. State carries over between
 * the steps of a test, so their order matters.
 */
#include "engine/input/InputAction.h"

#include "InputTestSupport.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <set>

namespace qm {
namespace {

using test::ActionSpec;
using test::Description;
using test::LoadAsset;
using test::PhaseLog;
using Lines = std::vector<std::string>;

// Members are destroyed in reverse order of declaration, so the asset goes before the InputSystem
// it was given, and the log outlives an asset that a test resets.
class InputActionTest : public ::testing::Test {
  protected:
    // Watches before enabling, so nothing fired from the first enabled frame on is missed.
    // ASSERT_NE returns from the enclosing function, which is why this returns void.
    void Load(const std::vector<ActionSpec>& actions) {
        asset = LoadAsset(Description(actions), input);
        ASSERT_NE(asset, nullptr);
        for (InputAction* a : asset->AllActions())
            log.Watch(*a);
        asset->Enable();
    }
    // SetControl returns false for an unknown path, so a misspelt path fails here instead of
    // passing later as an expected silence.
    void Set(const char* path, float value) { ASSERT_TRUE(input.SetControl(path, value)); }
    Lines Frame() {
        input.Update();
        return log.Take();
    }

    InputSystem input;
    std::unique_ptr<InputActionAsset> asset;
    PhaseLog log;
};

TEST_F(InputActionTest, ButtonPressFiresStartedThenPerformedAndReleaseCancels) {
    Load({{"Jump", "Button", {"<Keyboard>/w", "<Keyboard>/upArrow"}}});
    Set("<Keyboard>/w", 1);
    EXPECT_EQ(Frame(), (Lines{"Jump started 1", "Jump performed 1"}));
    EXPECT_TRUE(asset->FindAction("Jump")->IsPressed());
    EXPECT_EQ(Frame(), Lines{}) << "a held key performs once";
    Set("<Keyboard>/w", 0);
    // Update is called directly because Frame() would clear log.controls before it could be
    // compared.
    input.Update();
    EXPECT_EQ(log.lines, Lines{"Jump canceled 0"});
    EXPECT_EQ(log.controls, Lines{"<Keyboard>/w"});
    EXPECT_FALSE(asset->FindAction("Jump")->IsPressed());
}

// The action takes the strongest value among its controls. It stays at 1 with w, with both keys
// and with upArrow alone, so the press is unbroken until the last key is up.
TEST_F(InputActionTest, TwoKeysOnOneActionFollowTheMostActuated) {
    Load({{"Jump", "Button", {"<Keyboard>/w", "<Keyboard>/upArrow"}}});
    Set("<Keyboard>/w", 1);
    EXPECT_EQ(Frame().size(), 2u);
    Set("<Keyboard>/upArrow", 1);
    EXPECT_EQ(Frame(), Lines{});
    Set("<Keyboard>/w", 0);
    EXPECT_EQ(Frame(), Lines{}) << "the other key still holds the action";
    Set("<Keyboard>/upArrow", 0);
    EXPECT_EQ(Frame(), Lines{"Jump canceled 0"});
}

// Queued values are applied one after another inside a single Update. The sequence 1, 0, 1 gives
// two lines, one line and two lines, five in all; keeping just the last value would lose a tap.
TEST_F(InputActionTest, PressAndReleaseWithinOneFrameFireInOrder) {
    Load({{"Shoot", "Button", {"<Keyboard>/space"}}});
    Set("<Keyboard>/space", 1);
    Set("<Keyboard>/space", 0);
    Set("<Keyboard>/space", 1);
    EXPECT_EQ(Frame(), (Lines{"Shoot started 1", "Shoot performed 1", "Shoot canceled 0", "Shoot started 1",
                              "Shoot performed 1"}));
}

TEST_F(InputActionTest, ButtonOnAnalogControlActsFromHalfway) {
    Load({{"Fire", "Button", {"<Gamepad>/rightTrigger"}}});
    struct Step {
        float value;
        Lines expected;
    };
    const Step steps[] = {
        {0.3f, {}}, {0.5f, {"Fire started 0.5", "Fire performed 0.5"}},
        {0.9f, {}}, {0.49f, {"Fire canceled 0.49"}},
        {0.0f, {}},
    };
    for (const Step& s : steps) {
        Set("<Gamepad>/rightTrigger", s.value);
        EXPECT_EQ(Frame(), s.expected) << "trigger at " << s.value;
    }
}

// A repeated 0.69 is no change. Going from 0.69 to -0.7 without resting at 0 is one more
// performed, with no canceled between the signs. The 1.5 is cut to 1 before the action reports it.
TEST_F(InputActionTest, ValueActionStartsLeavingZeroPerformsOnEachChangeCancelsAtZero) {
    Load({{"Joy", "Value", {"<Gamepad>/leftStick/x"}}});
    struct Step {
        float value;
        Lines expected;
    };
    // No threshold of the system's own: the game decides what 0.69 means.
    const Step steps[] = {
        {0.3f, {"Joy started 0.3", "Joy performed 0.3"}},
        {0.69f, {"Joy performed 0.69"}},
        {0.69f, {}},
        {-0.7f, {"Joy performed -0.7"}},
        {0.0f, {"Joy canceled 0"}},
        {0.0f, {}},
        {1.5f, {"Joy started 1", "Joy performed 1"}}, // clamped to the stick's range
    };
    for (const Step& s : steps) {
        Set("<Gamepad>/leftStick/x", s.value);
        EXPECT_EQ(Frame(), s.expected) << "stick at " << s.value;
    }
}

// Strength is compared by magnitude while the reported value keeps its sign, so -0.8 beats 0.5.
// The left stick's silent move to 0.6 is still remembered: when the right stick returns to 0, the
// action falls back to 0.6, not to the 0.5 reported earlier.
TEST_F(InputActionTest, ValueActionFollowsItsMostDeflectedControl) {
    Load({{"Joy", "Value", {"<Gamepad>/leftStick/x", "<Gamepad>/rightStick/x"}}});
    Set("<Gamepad>/leftStick/x", 0.5f);
    EXPECT_EQ(Frame(), (Lines{"Joy started 0.5", "Joy performed 0.5"}));
    Set("<Gamepad>/rightStick/x", -0.8f);
    EXPECT_EQ(Frame(), Lines{"Joy performed -0.8"});
    Set("<Gamepad>/leftStick/x", 0.6f);
    EXPECT_EQ(Frame(), Lines{}) << "the weaker control moved";
    Set("<Gamepad>/rightStick/x", 0);
    EXPECT_EQ(Frame(), Lines{"Joy performed 0.6"});
    Set("<Gamepad>/leftStick/x", 0);
    EXPECT_EQ(Frame(), Lines{"Joy canceled 0"});
}

// A button and a value wake up differently. A button held at enable must come back to rest before
// it can fire, while a value starts with its next change, even one from 0.8 to 0.9.
TEST_F(InputActionTest, DisabledActionsFireNothingAndEnablingIgnoresWhatIsHeld) {
    Load({{"Jump", "Button", {"<Keyboard>/w", "<Keyboard>/upArrow"}},
          {"Joy", "Value", {"<Gamepad>/leftStick/x"}}});
    InputActionMap& map = *asset->FindMap("Test");
    map.Disable();
    EXPECT_FALSE(map.Enabled());
    Set("<Keyboard>/w", 1);
    Set("<Gamepad>/leftStick/x", 0.8f);
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(asset->FindAction("Jump")->Phase(), InputActionPhase::Disabled);

    map.Enable();
    EXPECT_TRUE(map.Enabled());
    EXPECT_EQ(Frame(), Lines{});
    Set("<Gamepad>/leftStick/x", 0.9f);
    EXPECT_EQ(Frame(), (Lines{"Joy started 0.9", "Joy performed 0.9"}))
        << "a value reports from its next change";
    Set("<Keyboard>/upArrow", 1);
    EXPECT_EQ(Frame(), Lines{}) << "a second key adds nothing to the press held at enable";
    Set("<Keyboard>/w", 0);
    Set("<Keyboard>/upArrow", 0);
    EXPECT_EQ(Frame(), Lines{}) << "the press held at enable never performed, so nothing cancels";
    Set("<Keyboard>/w", 1);
    EXPECT_EQ(Frame(), (Lines{"Jump started 1", "Jump performed 1"})) << "pressed anew";

    asset->FindAction("Jump")->Disable();
    Set("<Keyboard>/w", 0);
    EXPECT_EQ(Frame(), Lines{}) << "disabling fires no canceled, and a disabled action stays silent";
}

// Changing a callback list from inside one of its callbacks must not disturb the firing in
// progress: an entry may remove itself, and one added meanwhile waits for the next firing.
TEST_F(InputActionTest, CallbacksMayChangeTheirListsAndTheirActionFromInside) {
    Load({{"Jump", "Button", {"<Keyboard>/w"}}, {"Shoot", "Button", {"<Keyboard>/space"}}});
    InputAction& jump = *asset->FindAction("Jump");
    InputAction& shoot = *asset->FindAction("Shoot");
    std::vector<std::string> calls;
    // Captured by reference, because Add returns the id after the callback has been built.
    SubscriptionId once = 0;
    once = jump.performed.Add([&](const CallbackContext&) {
        calls.push_back("once");
        jump.performed.Remove(once);
        jump.performed.Add([&](const CallbackContext&) { calls.push_back("added"); });
    });
    shoot.started.Add([&](const CallbackContext&) { shoot.Disable(); });

    Set("<Keyboard>/w", 1);
    Set("<Keyboard>/space", 1);
    Frame();
    EXPECT_EQ(calls, Lines{"once"});
    Set("<Keyboard>/w", 0);
    Set("<Keyboard>/w", 1);
    Frame();
    EXPECT_EQ(calls, (Lines{"once", "added"}));
    EXPECT_FALSE(shoot.Enabled());
}

// The action's state counts again between the two callbacks of a press; otherwise the same key
// press would go on to write a performed line. Disabling adds no canceled line either.
TEST_F(InputActionTest, DisablingInsideStartedSuppressesPerformed) {
    Load({{"Shoot", "Button", {"<Keyboard>/space"}}});
    InputAction& shoot = *asset->FindAction("Shoot");
    shoot.started.Add([&](const CallbackContext&) { shoot.Disable(); });
    Set("<Keyboard>/space", 1);
    EXPECT_EQ(Frame(), Lines{"Shoot started 1"});
}

// Destroys both actions while the first is being delivered. Jump's performed, the second action on
// the same key and the queued release are still outstanding at that moment, and none of them may
// reach the freed objects.
TEST_F(InputActionTest, AssetDestroyedInsideACallbackStopsCleanly) {
    Load({{"Jump", "Button", {"<Keyboard>/w"}}, {"Also", "Button", {"<Keyboard>/w"}}});
    asset->FindAction("Jump")->started.Add([&](const CallbackContext&) { asset.reset(); });
    Set("<Keyboard>/w", 1);
    Set("<Keyboard>/w", 0);
    EXPECT_EQ(Frame(), Lines{"Jump started 1"}) << "no performed, and the other action was destroyed too";
    Set("<Keyboard>/w", 1);
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(InputActionTest, ScopedSubscriptionOfADestroyedOwnerIsDetached) {
    Load({{"Jump", "Button", {"<Keyboard>/w"}}});
    int calls = 0;
    {
        Subscription owner =
            asset->FindAction("Jump")->performed.AddScoped([&](const CallbackContext&) { ++calls; });
        Set("<Keyboard>/w", 1);
        Frame();
        // The key has to come up here, or the press after the block would be no change and would
        // prove nothing about the detached callback.
        Set("<Keyboard>/w", 0);
        Frame();
    }
    Set("<Keyboard>/w", 1);
    Frame();
    EXPECT_EQ(calls, 1);
}

// Relies on the current system instead of SetInputSystem, and ends that system while the action is
// enabled and its key held. Disabling and destroying the asset afterwards must work without it.
TEST(InputActionSystem, ActionsListenToTheCurrentSystemAndSurviveItsEnd) {
    std::string error;
    auto asset = InputActionAsset::FromJson(Description({{"Jump", "Button", {"<Keyboard>/w"}}}), &error);
    ASSERT_NE(asset, nullptr) << error;
    PhaseLog log;
    log.Watch(*asset->FindAction("Test/Jump"));
    {
        InputSystem input;
        InputSystem::SetCurrent(&input);
        asset->Enable();
        input.SetControl("<Keyboard>/w", 1);
        input.Update();
        EXPECT_EQ(log.Take().size(), 2u);
    }
    EXPECT_EQ(InputSystem::Current(), nullptr) << "a destroyed current system clears the pointer";
    EXPECT_TRUE(asset->Enabled());
    asset->Disable();
    asset.reset(); // no dangling watcher on the dead system
}

TEST(InputActionSystem, EnablingWithNoSystemIsAnError) {
    // Empties the captured log, so a message left by an earlier test cannot satisfy the check
    // below.
    Log::ClearCapture();
    std::string error;
    auto asset = InputActionAsset::FromJson(Description({{"Jump", "Button", {"<Keyboard>/w"}}}), &error);
    ASSERT_NE(asset, nullptr);
    InputSystem::SetCurrent(nullptr);
    asset->Enable();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "input: action Test/Jump was enabled with no input system"));
}

TEST_F(InputActionTest, DeviceFilterAndBindingMaskChooseTheBindings) {
    // Written by hand because Description() leaves the groups empty, and the binding mask selects
    // by group.
    const std::string text = R"({"name": "T", "maps": [{"name": "M", "id": "m", "actions": [
        {"name": "Jump", "type": "Button", "id": "a"}], "bindings": [
        {"id": "b1", "path": "<Keyboard>/w", "groups": "Keyboard", "action": "Jump"},
        {"id": "b2", "path": "<Gamepad>/buttonSouth", "groups": "Gamepad;Handheld", "action": "Jump"}]}]})";
    asset = LoadAsset(text, input);
    ASSERT_NE(asset, nullptr);
    log.Watch(*asset->FindAction("Jump"));
    asset->Enable();
    // A full tap in one Update is worth three lines: started, performed and canceled. A binding
    // that is filtered out gives 0.
    auto tap = [&](const char* path) {
        Set(path, 1);
        Set(path, 0);
        return Frame().size();
    };
    EXPECT_EQ(tap("<Gamepad>/buttonSouth"), 3u);
    asset->SetDevices(std::vector<DeviceKind>{DeviceKind::Keyboard});
    EXPECT_EQ(tap("<Gamepad>/buttonSouth"), 0u);
    EXPECT_EQ(tap("<Keyboard>/w"), 3u);
    // Lifts the device filter first, since it would hold back the gamepad binding that the mask is
    // about to pick.
    asset->SetDevices(std::nullopt);
    // The mask matches one name within the semicolon-separated groups, so Handheld finds the
    // binding with "Gamepad;Handheld".
    asset->SetBindingMask("Handheld");
    EXPECT_EQ(tap("<Keyboard>/w"), 0u);
    EXPECT_EQ(tap("<Gamepad>/buttonSouth"), 3u);
}

TEST(GameControls, TheDescriptionHoldsTheSixGameplayActions) {
    std::string error;
    auto asset = InputActionAsset::FromFile(test::kGameControls, &error);
    ASSERT_NE(asset, nullptr) << error;
    EXPECT_EQ(asset->Name(), "PlayerControlls");
    ASSERT_EQ(asset->Maps().size(), 1u);
    EXPECT_TRUE(asset->ControlSchemes().empty());
    InputActionMap& map = *asset->Maps()[0];
    EXPECT_EQ(map.Name(), "Gameplay");

    struct Expected {
        const char* name;
        InputActionType type;
        const char* controlType;
        std::vector<std::string> paths;
    };
    // Compared by position, so the order of the actions and of the bindings within an action
    // matters too.
    const std::vector<Expected> expected = {
        {"Jump",
         InputActionType::Button,
         "Button",
         {"<Keyboard>/w", "<Keyboard>/upArrow", "<Gamepad>/buttonSouth"}},
        {"Shoot", InputActionType::Button, "Button", {"<Keyboard>/space", "<Gamepad>/buttonWest"}},
        {"MoveLeft",
         InputActionType::Button,
         "Button",
         {"<Keyboard>/a", "<Keyboard>/leftArrow", "<Gamepad>/dpad/left"}},
        {"MoveRight",
         InputActionType::Button,
         "Button",
         {"<Keyboard>/d", "<Keyboard>/rightArrow", "<Gamepad>/dpad/right"}},
        {"Use", InputActionType::Button, "Button", {"<Keyboard>/e", "<Gamepad>/buttonNorth"}},
        {"Joy", InputActionType::Value, "Axis", {"<Gamepad>/leftStick/x"}},
    };
    auto actions = map.Actions();
    ASSERT_EQ(actions.size(), expected.size());
    std::set<std::string> ids = {map.Id()};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const InputAction& a = *actions[i];
        EXPECT_EQ(a.Name(), expected[i].name);
        EXPECT_EQ(a.Type(), expected[i].type) << a.Name();
        EXPECT_EQ(a.ExpectedControlType(), expected[i].controlType) << a.Name();
        std::vector<std::string> paths;
        for (const InputBinding& b : a.Bindings()) {
            paths.push_back(b.path);
            EXPECT_TRUE(b.groups.empty());
            ids.insert(b.id);
        }
        EXPECT_EQ(paths, expected[i].paths) << a.Name();
        ids.insert(a.Id());
    }
    // A set drops duplicates, so a repeated id makes it smaller. The 14 bindings are 3 + 2 + 3 + 3
    // + 2 + 1, which with one map and six actions makes 21.
    EXPECT_EQ(ids.size(), 1 + 6 + 14u) << "every map, action and binding has an id of its own";
}

TEST(GameControls, KeyboardGamepadAndStickDriveTheGameplayActions) {
    InputSystem input;
    std::string error;
    auto asset = InputActionAsset::FromFile(test::kGameControls, &error);
    ASSERT_NE(asset, nullptr) << error;
    asset->SetInputSystem(&input);
    PhaseLog log;
    for (InputAction* a : asset->AllActions())
        log.Watch(*a);
    asset->FindMap("Gameplay")->Enable();

    struct Case {
        const char* path;
        float value;
        Lines expected;
    };
    // The cases share one system without a reset: space, dpad/left, rightArrow and e stay held to
    // the end and must stay silent while other controls change. The last case moves a control
    // without a binding.
    const Case cases[] = {
        {"<Gamepad>/buttonSouth", 1, {"Jump started 1", "Jump performed 1"}},
        {"<Gamepad>/buttonSouth", 0, {"Jump canceled 0"}},
        {"<Keyboard>/space", 1, {"Shoot started 1", "Shoot performed 1"}},
        {"<Gamepad>/dpad/left", 1, {"MoveLeft started 1", "MoveLeft performed 1"}},
        {"<Keyboard>/rightArrow", 1, {"MoveRight started 1", "MoveRight performed 1"}},
        {"<Keyboard>/e", 1, {"Use started 1", "Use performed 1"}},
        {"<Gamepad>/leftStick/x", 0.7f, {"Joy started 0.7", "Joy performed 0.7"}},
        {"<Gamepad>/leftStick/x", 0, {"Joy canceled 0"}},
        {"<Gamepad>/leftStick/y", 1, {}},
    };
    for (const Case& c : cases) {
        input.SetControl(c.path, c.value);
        input.Update();
        EXPECT_EQ(log.Take(), c.expected) << c.path << " = " << c.value;
    }
}

} // namespace
} // namespace qm
