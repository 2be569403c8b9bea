#pragma once
// The privacy page of the pause menu: "Send play statistics", the choice the privacy notice first
// offered (off until the player turns it on), to be turned on or off again at any time.
#include "engine/core/GameObject.h"

namespace qm {
class UIToggle;
}

class PrivacyPanel : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(PrivacyPanel)
    qm::Ref<qm::UIToggle> SendStatisticsToggle;

    // Shows the stored choice.
    void UpdateValues();
    // From the toggle's value-changed event: stores the choice and applies it at once.
    void SendStatisticsChanged(bool on);

    void OnEnable() override { UpdateValues(); }
};
