/*
 * Fits the view to a screen by whole-number scaling, then converts points between screen and
 * reference pixels using the stored scale and offsets.
 */
#include "engine/render/ViewGeometry.h"

#include <algorithm>

#include "engine/render/Sprite.h"

namespace qm {

ViewGeometry ViewGeometry::Compute(int screenW, int screenH, int zoomStep) {
    ViewGeometry g;
    g.screenW = std::max(1, screenW);
    g.screenH = std::max(1, screenH);
    // A 1366x768 screen gives min(2, 2) = 2; at zoom step 0 the view is 683x360, since 384 rows
    // exceed the limit, and offsetY is (768 - 720) / 2 = 24.
    g.fit = std::max(1, std::min(g.screenW / kReferenceWidth, g.screenH / kReferenceHeight));
    g.scale = std::max(1, g.fit + zoomStep);
    // Whole reference pixels that cover the screen, at most the largest view.
    g.viewW = std::min(kMaxViewWidth, (g.screenW + g.scale - 1) / g.scale);
    g.viewH = std::min(kMaxViewHeight, (g.screenH + g.scale - 1) / g.scale);
    g.offsetX = (g.screenW - g.viewW * g.scale) / 2;
    g.offsetY = (g.screenH - g.viewH * g.scale) / 2;
    return g;
}

Vec2 ViewGeometry::viewWorldSize() const {
    return {viewW / kPixelsPerUnit, viewH / kPixelsPerUnit};
}

Vec2 ViewGeometry::ScreenToReference(Vec2 screen) const {
    return {(screen.x - offsetX) / scale, (screen.y - offsetY) / scale};
}

Vec2 ViewGeometry::ReferenceToScreen(Vec2 ref) const {
    return {offsetX + ref.x * scale, offsetY + ref.y * scale};
}

} // namespace qm
