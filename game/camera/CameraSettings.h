#pragma once
// The player's camera settings: the zoom step of the pixel-perfect camera, the
// view's height above the wizard, and whether the camera leads ahead of the
// wizard's movement. Stored as plain values under their own keys.
#include <string>

class CameraSettings {
  public:
    static constexpr float DefaultOffset = 0.2f;
    static constexpr int DefaultForwardFocus = 0;
    // The ranges the settings panel keeps; a stored value beyond them is brought to the nearest end.
    static constexpr int MinZoom = -2, MaxZoom = 2;
    static constexpr float MinOffset = -1, MaxOffset = 1;
    static std::string CameraZoomKey;
    static std::string CameraOffsetKey;
    static std::string CameraForwardFocusKey;

    // 1 on screens under 1500 pixels wide, 0 up to 2250, -1 beyond; read anew
    // each time while the player has not chosen a zoom.
    static int DefaultCameraZoom();
    static int GetCameraZoom();
    static void SetCameraZoom(int zoom);
    static float GetCameraOffset();
    static void SetCameraOffset(float offset);
    static bool GetForwardFocus();
    static void SetForwardFocus(bool focus);
};
