/*
 * Writes the player's present bindings into the hint lines and activates the set that fits the
 * device in use. BindWordsOf stores each line's words as written, and FillWords works from those,
 * not from the label's current text, so a later rebinding or another kind of pad can be filled in
 * again. Show runs at the start and on each update, filling the words before it switches the sets.
 */
#include "game/level/TutorialPlatformSwitcher.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/render/Draw2D.h"
#include "game/player/ControlBindings.h"
#include "game/player/InGameInputController.h"
#include "game/ui/WorldLabel.h"

void TutorialPlatformSwitcher::VisitFields(qm::FieldVisitor& v) {
    v.Field("MobileElements", MobileElements);
    v.Field("KeyboardElements", KeyboardElements);
    v.Field("GamepadElements", GamepadElements);
}

// Only the set's direct children are looked at, and the text a label holds now becomes its
// template, so call this while the braces are still in it.
void TutorialPlatformSwitcher::BindWordsOf(qm::GameObject* set) {
    if (!set) return;
    for (qm::Transform* line : set->transform().children())
        if (auto* label = line->gameObject()->GetComponent<WorldLabel>())
            if (label->text.find('{') != std::string::npos) BoundWords.emplace_back(label, label->text);
    FillWords();
}

void TutorialPlatformSwitcher::FillWords() {
    qm::InputSystem* input = qm::InputSystem::Current();
    SDL_GameControllerType pad = input ? input->GamepadType() : SDL_CONTROLLER_TYPE_UNKNOWN;
    bool changed = false;
    for (auto& [ref, words] : BoundWords) {
        WorldLabel* label = ref.get();
        if (!label) continue;
        std::string text = ControlBindings::Fill(words, pad);
        if (text != label->text) {
            label->text = text;
            changed = true;
        }
    }
    // Text is measured only after a line has changed, as this runs on each update.
    if (!changed) return;
    // The first line of each set draws the band under it: as wide as the widest line.
    for (qm::GameObject* set : {KeyboardElements.get(), GamepadElements.get()}) {
        if (!set || set->transform().children().empty()) continue;
        float widest = 0;
        WorldLabel* first = nullptr;
        for (qm::Transform* line : set->transform().children())
            if (auto* label = line->gameObject()->GetComponent<WorldLabel>()) {
                if (!first) first = label;
                widest = std::max(widest, qm::Draw2D::Measure(label->text, label->pixelSize).x);
            }
        if (first) first->plateWidth = widest;
    }
}

void TutorialPlatformSwitcher::Show() {
    FillWords();
    qm::DeviceKind device = InGameInputController::DeviceInUse();
    auto show = [](qm::GameObject* set, bool on) {
        // SetActive is called only when the state differs, not on each update.
        if (set && set->activeSelf() != on) set->SetActive(on);
    };
    show(MobileElements.get(), device == qm::DeviceKind::Touchscreen);
    show(KeyboardElements.get(), device == qm::DeviceKind::Keyboard);
    show(GamepadElements.get(), device == qm::DeviceKind::Gamepad);
}
