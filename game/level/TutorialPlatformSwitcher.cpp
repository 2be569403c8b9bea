/*
 * Start shows one set of hints and hides the other two, whatever device is in use; a set left
 * unassigned is skipped.
 */
#include "game/level/TutorialPlatformSwitcher.h"

void TutorialPlatformSwitcher::VisitFields(qm::FieldVisitor& v) {
    v.Field("MobileElements", MobileElements);
    v.Field("KeyboardElements", KeyboardElements);
    v.Field("GamepadElements", GamepadElements);
}

void TutorialPlatformSwitcher::Start() {
    if (qm::GameObject* m = MobileElements.get()) m->SetActive(true);
    if (qm::GameObject* k = KeyboardElements.get()) k->SetActive(false);
    if (qm::GameObject* g = GamepadElements.get()) g->SetActive(false);
}
