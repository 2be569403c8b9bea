#pragma once
// How the reference view (480x270 pixels) lands on a screen: scaled by a whole number
// (the largest that fits, plus the zoom step, at least 1) and centred. The world shown
// covers the screen at that scale: zooming in shows fewer world units, and a screen wider
// or taller than the view at its scale (a wide phone, a zoom step below the fit) shows
// more of the world, up to kMaxViewWidth x kMaxViewHeight reference pixels (the most the
// levels are built to be seen at); only past those do black bars appear.
#include "engine/core/Math.h"

namespace qm {

constexpr int kReferenceWidth = 480;
constexpr int kReferenceHeight = 270;
constexpr int kMaxViewWidth = 2 * kReferenceWidth;       // 60 tiles
constexpr int kMaxViewHeight = kReferenceHeight * 4 / 3; // 22.5 tiles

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
