/*
 * Builds small action descriptions as JSON, loads them onto a given InputSystem and records the
 * callbacks as text, so tests can compare plain strings. The usual path is Description, LoadAsset,
 * PhaseLog::Watch, then enabling and updating in the test itself.
 */
#pragma once
// Shared helpers of the input tests.
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qm::test {

inline const char* kGameControls = QM_TEST_FIXTURES "/../../content/input/PlayerControlls.inputactions.json";

struct ActionSpec {
    std::string name;
    std::string type; // "Button" or "Value"
    std::vector<std::string> paths;
};

// A one-map description ("Test") with the given actions and their bindings.
inline std::string Description(const std::vector<ActionSpec>& actions) {
    std::ostringstream actionsJson;
    std::ostringstream bindingsJson;
    // One counter numbers actions and bindings alike, so ids stay unique: an action with two paths
    // gets a0, b1 and b2, and the next action a3.
    int n = 0;
    // Kept across actions, because the bindings of every action go into one array.
    bool firstBinding = true;
    for (const ActionSpec& a : actions) {
        if (&a != &actions.front()) actionsJson << ",";
        actionsJson << R"({"name": ")" << a.name << R"(", "type": ")" << a.type << R"(", "id": "a)" << n++
                    << R"(", "expectedControlType": ")" << (a.type == "Value" ? "Axis" : "Button") << "\"}";
        for (const std::string& p : a.paths) {
            if (!firstBinding) bindingsJson << ",";
            firstBinding = false;
            bindingsJson << R"({"name": "", "id": "b)" << n++ << R"(", "path": ")" << p
                         << R"(", "interactions": "", "processors": "", "groups": "", "action": ")" << a.name
                         << R"(", "isComposite": false, "isPartOfComposite": false})";
        }
    }
    return R"({"name": "Test", "maps": [{"name": "Test", "id": "m", "actions": [)" + actionsJson.str() +
           R"(], "bindings": [)" + bindingsJson.str() + R"(]}], "controlSchemes": []})";
}

inline std::unique_ptr<InputActionAsset> LoadAsset(const std::string& text, InputSystem& input) {
    std::string error;
    auto asset = InputActionAsset::FromJson(text, &error);
    EXPECT_NE(asset, nullptr) << error;
    // The asset gets the address of the caller's system. A failed load is reported and returns
    // null.
    if (asset) asset->SetInputSystem(&input);
    return asset;
}

// Writes every phase of the actions it watches as "Name phase value", e.g. "Jump performed 1".
class PhaseLog {
  public:
    // The callbacks keep pointers to this log and to the action, so the log must stay in place
    // while they can fire.
    void Watch(InputAction& action) {
        auto add = [this, &action](const char* phase) {
            return [this, &action, phase](const CallbackContext& ctx) {
                std::ostringstream s;
                s << action.Name() << " " << phase << " " << ctx.ReadValue<float>();
                lines.push_back(s.str());
                controls.emplace_back(ctx.ControlPath());
            };
        };
        action.started.Add(add("started"));
        action.performed.Add(add("performed"));
        action.canceled.Add(add("canceled"));
    }
    // The lines since the last Take().
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        // Cleared together with the lines, so that an index means the same callback in both lists.
        controls.clear();
        return out;
    }

    std::vector<std::string> lines;
    std::vector<std::string> controls;
};

} // namespace qm::test
