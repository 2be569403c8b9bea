#pragma once
// The touch-button page of the pause menu: the buttons' size and opacity, each a slider
// stepped by 5 % from the keys or the pad (and dragged by a pointer), shown beside its
// value, stored at once; the layout editor is one item further down.
#include <string>

#include "engine/core/GameObject.h"

namespace qm {
class UISlider;
class UIText;
} // namespace qm

class TouchButtonsPanel : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TouchButtonsPanel)
    qm::Ref<qm::UISlider> SizeSlider;
    qm::Ref<qm::UISlider> OpacitySlider;
    qm::Ref<qm::UIText> SizeText;
    qm::Ref<qm::UIText> OpacityText;

    // Shows the stored values.
    void UpdateValues();
    // From the sliders' value-changed events: stores the value on its step.
    void SizeChanged(float value);
    void OpacityChanged(float value);

    // "120 %".
    static std::string FormatPercent(int percent);

    void OnEnable() override { UpdateValues(); }
};
