#pragma once
// The camera page of the pause menu: the zoom step (-2 to 2), the view's height above
// the wizard (-1.0 to 1.0 in tenths) and forward focus, each stored and applied to the
// live camera at once.
#include <string>

#include "engine/core/GameObject.h"

namespace qm {
class UIText;
class UIToggle;
} // namespace qm

class CameraSettingsPanel : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(CameraSettingsPanel)
    static constexpr int MinZoom = -2, MaxZoom = 2;
    static constexpr float MinOffset = -1.f, MaxOffset = 1.f, OffsetStep = 0.1f;

    qm::Ref<qm::UIText> ZoomAmountText;
    qm::Ref<qm::UIText> OffsetAmountText;
    qm::Ref<qm::UIToggle> ForwardFocusToggle;

    void UpdateLabelValues();
    // Each returns whether the setting changed (for the menu's click).
    bool AdjustCameraZoom(bool increase);
    bool AdjustCameraOffset(bool increase);
    void AdjustForwardFocus(bool on);

    // The offset as the label shows it: one decimal ("0.2", "-1.0").
    static std::string FormatOffset(float offset);

    void OnEnable() override { UpdateLabelValues(); }
};
