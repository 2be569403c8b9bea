// Fuzzes the input-action description reader: the input is the text of a .inputactions.json file.
// A description that reads is enabled on an input system, and every control it binds is pressed and
// released, as the game's first frames do with a player's keys.
#include <memory>
#include <string>

#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qm::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::unique_ptr<qm::InputActionAsset> asset =
        qm::InputActionAsset::FromJson(qm::fuzz::Text(data, size), &error);
    QM_FUZZ_CHECK(asset || !error.empty(), "a description that fails says why");
    if (asset) {
        qm::InputSystem input;
        asset->SetInputSystem(&input);
        asset->Enable();
        for (qm::InputAction* action : asset->AllActions()) {
            QM_FUZZ_CHECK(asset->Contains(*action), "the asset holds its actions");
            QM_FUZZ_CHECK(asset->FindAction(action->Map().Name() + "/" + action->Name()) != nullptr,
                          "an action is found by its map and name");
            for (const qm::InputBinding& b : action->Bindings()) {
                QM_FUZZ_CHECK(b.control >= 0 && b.control < qm::ControlCount(),
                              "a binding has a known control");
                input.SetControl(b.control, 1);
            }
        }
        input.Update();
        for (qm::InputAction* action : asset->AllActions())
            for (const qm::InputBinding& b : action->Bindings())
                input.SetControl(b.control, 0);
        input.Update();
        asset->Disable();
    }
    qm::fuzz::EndInput();
    return 0;
}
