#include "game/level/TutorialPlatformSwitcher.h"

#include "game/player/InGameInputController.h"

void TutorialPlatformSwitcher::VisitFields(qm::FieldVisitor& v) {
    v.Field("MobileElements", MobileElements);
    v.Field("KeyboardElements", KeyboardElements);
    v.Field("GamepadElements", GamepadElements);
}

void TutorialPlatformSwitcher::Show() {
    qm::DeviceKind device = InGameInputController::DeviceInUse();
    auto show = [](qm::GameObject* set, bool on) {
        if (set && set->activeSelf() != on) set->SetActive(on);
    };
    show(MobileElements.get(), device == qm::DeviceKind::Touchscreen);
    show(KeyboardElements.get(), device == qm::DeviceKind::Keyboard);
    show(GamepadElements.get(), device == qm::DeviceKind::Gamepad);
}
