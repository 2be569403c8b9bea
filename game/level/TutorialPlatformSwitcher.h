#pragma once
// The tutorial's control hints: one set of hint objects per kind of control
// (touch, keyboard, gamepad). The set of the device in use is shown, and the
// hints change over the moment the player takes up another device. Hint lines
// that name controls ({keys:Jump}, {pad:Jump}: see ControlBindings::Fill) name the
// player's bindings as they are now, and the band under a set keeps as wide as its
// widest line.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Controls.h"

class WorldLabel;

class TutorialPlatformSwitcher : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TutorialPlatformSwitcher)
    qm::Ref<qm::GameObject> MobileElements;
    qm::Ref<qm::GameObject> KeyboardElements;
    qm::Ref<qm::GameObject> GamepadElements;
    // The lines of the sets whose words are filled in with the bindings, and their words
    // as written (with the {keys:...} and {pad:...} in them).
    std::vector<std::pair<qm::Ref<WorldLabel>, std::string>> BoundWords;
    // Takes every line of a set whose words name controls into BoundWords.
    void BindWordsOf(qm::GameObject* set);

    void Start() override { Show(); }
    void Update() override { Show(); }
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void Show();
    void FillWords();
};
