#pragma once
// How the reference view (480x270 pixels) lands on a screen: scaled by a whole number
// (the largest that fits, plus the zoom step, at least 1), centred, black bars around.
// Zooming in past the fit shows fewer world units instead of overflowing the screen.
#include "engine/core/Math.h"

namespace qm {

constexpr int kReferenceWidth = 480;
constexpr int kReferenceHeight = 270;

struct ViewGeometry {
    int screenW = 1920, screenH = 1080;
    int fit = 4;   // the largest whole scale at which the whole reference view fits
    int scale = 4; // screen pixels per reference pixel
    int viewW = kReferenceWidth, viewH = kReferenceHeight; // reference pixels of the world shown
    int offsetX = 0, offsetY = 0; // screen position of the view's top-left corner (negative: cropped)

    static ViewGeometry Compute(int screenW, int screenH, int zoomStep = 0);

    // The part of the world shown, in world units.
    Vec2 viewWorldSize() const;
    // Screen pixels (origin top left) to reference pixels (origin the view's top left) and back.
    Vec2 ScreenToReference(Vec2 screen) const;
    Vec2 ReferenceToScreen(Vec2 ref) const;
    bool operator==(const ViewGeometry&) const = default;
};

} // namespace qm
