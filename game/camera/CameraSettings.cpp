/*
 * Reads and writes the camera choices straight from the key-value store, with no copy kept here,
 * so a change is seen by the next read. The getters for zoom and offset also repair what they
 * read: a value out of range is logged, replaced by a usable one and written back.
 */
#include "game/camera/CameraSettings.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <cmath>

// The key texts are what saved choices are found by; changing one makes the stored value
// unreachable and brings the default back.
std::string CameraSettings::CameraZoomKey = "CameraZoomKey2.0.3";
std::string CameraSettings::CameraOffsetKey = "CameraOffsetKey2.0.3";
std::string CameraSettings::CameraForwardFocusKey = "CameraForwardFocusKey2.0.3";

namespace {
// Tries the render system first, then the input system. The last resort of 1920 leads to a default
// zoom of 0.
int ScreenWidth() {
    if (qm::World* w = qm::World::CurrentOrNull())
        if (qm::RenderSystem* r = qm::RenderSystem::Of(*w)) return r->screenWidth();
    if (qm::InputSystem* in = qm::InputSystem::Current()) return in->ScreenWidth();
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
    // The default is returned without being stored, so it keeps following the screen width.
    if (!s.HasKey(CameraZoomKey)) return DefaultCameraZoom();
    const int zoom = s.GetInt(CameraZoomKey, DefaultCameraZoom());
    if (zoom >= MinZoom && zoom <= MaxZoom) return zoom;
    // Beyond the steps the settings panel offers: the nearest step, stored so that this is said once.
    const int nearest = std::clamp(zoom, MinZoom, MaxZoom);
    qm::Log::Error("Stored " + CameraZoomKey + " " + std::to_string(zoom) + " is out of range (" +
                   std::to_string(MinZoom) + " to " + std::to_string(MaxZoom) + "); using " +
                   std::to_string(nearest));
    SetCameraZoom(nearest);
    return nearest;
}

void CameraSettings::SetCameraZoom(int zoom) {
    qm::Store().SetInt(CameraZoomKey, zoom);
}

float CameraSettings::GetCameraOffset() {
    const float offset = qm::Store().GetFloat(CameraOffsetKey, DefaultOffset);
    if (offset >= MinOffset && offset <= MaxOffset) return offset;
    // NaN fails both comparisons above and would pass through clamp unchanged, so values that are
    // not finite become the default. A stored 3.0 becomes 1.0, but infinity becomes 0.2.
    const float usable = std::isfinite(offset) ? std::clamp(offset, MinOffset, MaxOffset) : DefaultOffset;
    qm::Log::Error("Stored " + CameraOffsetKey + " " + std::to_string(offset) + " is out of range (" +
                   std::to_string(MinOffset) + " to " + std::to_string(MaxOffset) + "); using " +
                   std::to_string(usable));
    SetCameraOffset(usable);
    return usable;
}

void CameraSettings::SetCameraOffset(float offset) {
    qm::Store().SetFloat(CameraOffsetKey, offset);
}

bool CameraSettings::GetForwardFocus() {
    // Only a stored 1 means on; other numbers read as off.
    return qm::Store().GetInt(CameraForwardFocusKey, DefaultForwardFocus) == 1;
}

void CameraSettings::SetForwardFocus(bool focus) {
    qm::Store().SetInt(CameraForwardFocusKey, focus ? 1 : 0);
}
