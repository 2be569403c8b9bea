#pragma once
// The sound page of the pause menu: the music's and the sound effects' own loudness
// beside the master volume, each a slider stepped by a tenth from the keys or the pad.
#include "engine/core/GameObject.h"

namespace qm {
class UISlider;
}

class SoundSettingsPanel : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SoundSettingsPanel)
    static constexpr float Step = 0.1f;
    qm::Ref<qm::UISlider> MusicSlider;
    qm::Ref<qm::UISlider> EffectsSlider;

    // Shows the stored volumes.
    void UpdateSliders();
    // Steps a slider by a tenth (its value-changed event stores it); whether it moved.
    static bool StepSlider(qm::UISlider* slider, int direction);

    void OnEnable() override { UpdateSliders(); }
};
