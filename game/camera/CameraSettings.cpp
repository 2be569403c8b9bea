/*
 * Reads and writes the three camera settings in the key-value store, falling back to a default
 * where nothing is stored. The zoom's default is derived from the screen width, asked of the
 * render system first and the input system second.
 */
#include "game/camera/CameraSettings.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"

std::string CameraSettings::CameraZoomKey = "CameraZoomKey2.0.3";
std::string CameraSettings::CameraOffsetKey = "CameraOffsetKey2.0.3";
std::string CameraSettings::CameraForwardFocusKey = "CameraForwardFocusKey2.0.3";

namespace {
int ScreenWidth() {
    if (qm::World* w = qm::World::CurrentOrNull())
        if (qm::RenderSystem* r = qm::RenderSystem::Of(*w)) return r->screenWidth();
    if (qm::InputSystem* in = qm::InputSystem::Current()) return in->ScreenWidth();
    // With neither system to ask, this width lands in the middle band, so the default zoom is 0.
    return 1920;
}
} // namespace

int CameraSettings::DefaultCameraZoom() {
    int w = ScreenWidth();
    if (w < 1500) return 1;
    if (w <= 2250) return 0;
    return -1;
}

int CameraSettings::GetCameraZoom() {
    qm::KeyValueStore& s = qm::Store();
    // The default is not written back, so it can still change with the screen width, while a
    // stored zoom holds at any width.
    return s.HasKey(CameraZoomKey) ? s.GetInt(CameraZoomKey, DefaultCameraZoom()) : DefaultCameraZoom();
}

void CameraSettings::SetCameraZoom(int zoom) {
    qm::Store().SetInt(CameraZoomKey, zoom);
}

float CameraSettings::GetCameraOffset() {
    return qm::Store().GetFloat(CameraOffsetKey, DefaultOffset);
}

void CameraSettings::SetCameraOffset(float offset) {
    qm::Store().SetFloat(CameraOffsetKey, offset);
}

bool CameraSettings::GetForwardFocus() {
    // Only a stored 1 means on; any other number reads as off.
    return qm::Store().GetInt(CameraForwardFocusKey, DefaultForwardFocus) == 1;
}

void CameraSettings::SetForwardFocus(bool focus) {
    qm::Store().SetInt(CameraForwardFocusKey, focus ? 1 : 0);
}
