#pragma once
// The assists page of the pause menu: the game speed (50 to 100 % in steps of 10, a
// slider stepped from the keys or the pad and dragged by a pointer) and invincibility (a
// toggle). Either one switched on marks a speed run that is on as assisted.
#include "engine/core/GameObject.h"

namespace qm {
class UISlider;
class UIText;
class UIToggle;
} // namespace qm

class AssistsPanel : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(AssistsPanel)
    qm::Ref<qm::UISlider> GameSpeedSlider;
    qm::Ref<qm::UIText> GameSpeedText;
    qm::Ref<qm::UIToggle> InvincibleToggle;
    // The speed run's ghost of the best run (off by default).
    qm::Ref<qm::UIToggle> GhostToggle;

    // Shows the stored assists.
    void UpdateValues();
    // From the slider's and the toggle's value-changed events: stores and applies.
    void GameSpeedChanged(float value);
    void InvincibleChanged(bool on);
    void GhostChanged(bool on);

    void OnEnable() override { UpdateValues(); }
};
