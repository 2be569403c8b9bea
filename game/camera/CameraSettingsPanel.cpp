/*
 * Steps the stored camera settings from the pause menu. Each change is stored first, then the live
 * camera, if there is one, rereads the store, and last the labels are refreshed from it, so that
 * order must stay.
 */
#include "game/camera/CameraSettingsPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIToggle.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraSettings.h"

std::string CameraSettingsPanel::FormatOffset(float offset) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(offset));
    // Tenths summed up in floats can land a hair under zero: that still reads 0.0.
    if (std::strcmp(buf, "-0.0") == 0) return "0.0";
    return buf;
}

void CameraSettingsPanel::UpdateLabelValues() {
    if (qm::UIText* z = ZoomAmountText.get()) z->text = std::to_string(CameraSettings::GetCameraZoom());
    if (qm::UIText* o = OffsetAmountText.get()) o->text = FormatOffset(CameraSettings::GetCameraOffset());
    // Set without notifying, so that refreshing the page does not count as the player flipping the
    // toggle.
    if (qm::UIToggle* t = ForwardFocusToggle.get())
        t->SetIsOnWithoutNotify(CameraSettings::GetForwardFocus());
}

bool CameraSettingsPanel::AdjustCameraZoom(bool increase) {
    int z = CameraSettings::GetCameraZoom();
    if ((increase && z >= MaxZoom) || (!increase && z <= MinZoom)) return false;
    // The first step starts from the default for the screen: a default of 1 raised once stores 2,
    // and the screen width no longer decides.
    CameraSettings::SetCameraZoom(increase ? z + 1 : z - 1);
    if (CameraController* cam = CameraController::Instance.get()) cam->AdjustCameraZoom();
    UpdateLabelValues();
    return true;
}

bool CameraSettingsPanel::AdjustCameraOffset(bool increase) {
    float before = CameraSettings::GetCameraOffset();
    float o = before + (increase ? OffsetStep : -OffsetStep);
    o = std::clamp(o, MinOffset, MaxOffset);
    CameraSettings::SetCameraOffset(o);
    if (CameraController* cam = CameraController::Instance.get()) cam->AdjustOffset();
    UpdateLabelValues();
    // At 1.0 a further increase gives 1.1, is clamped back to 1.0 and returns false.
    return o != before;
}

void CameraSettingsPanel::AdjustForwardFocus(bool on) {
    CameraSettings::SetForwardFocus(on);
    if (CameraController* cam = CameraController::Instance.get()) cam->AdjustForwardFocus();
    UpdateLabelValues();
}
