#pragma once
// The rectangle of a UI element, placed inside its parent's rectangle by anchors, a pivot, an anchored
// position and a size delta.
//
// Directions. Anchors, pivot and anchored position count from the BOTTOM-LEFT of the parent with y
// pointing UP: anchor (0,0) is the parent's bottom-left corner, (1,1) its top-right, and a positive
// anchoredPosition.y moves the element up. Screen rectangles (ScreenRect(), Contains(), pointer positions)
// are in screen pixels with the origin at the TOP-LEFT and y pointing DOWN, like SDL; the conversion
// happens only at the end, so every layout number reads the way UI layouts are usually written.
//
// Units. anchoredPosition and sizeDelta are in reference pixels of the canvas (1920x1080 layouts) and are
// multiplied by the canvas's scaleFactor; anchors are fractions of the parent, so they need no scaling.
//
// Scale. The x and y of the object's Transform local scale scale the element and its children around the
// element's pivot (a negative x mirrors images). The Transform's position and rotation are not used by UI
// elements: anchoredPosition places them.
//
// An object under a canvas without a UIRect fills its parent's rectangle.
#include <SDL_rect.h>

#include "engine/core/GameObject.h"

namespace qm {

class Canvas;

// An axis-aligned box in a y-up space (canvas pixels, origin bottom-left of the screen).
struct UIBox {
    Vec2 min;
    Vec2 max;
    Vec2 size() const { return max - min; }
    constexpr bool operator==(const UIBox&) const = default;
};

// Maps an element's layout space to canvas pixels (y up): p * scale + offset, per axis. The chain of
// Transform scales of an element's ancestors, each around its own pivot.
struct UISpace {
    Vec2 scale{1, 1};
    Vec2 offset{};
    Vec2 Map(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    // This space after `inner` (inner is applied first).
    UISpace Then(const UISpace& inner) const {
        return {{scale.x * inner.scale.x, scale.y * inner.scale.y},
                {scale.x * inner.offset.x + offset.x, scale.y * inner.offset.y + offset.y}};
    }
};

// The anchoring numbers of one element.
struct UIAnchoring {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
};

// Places a box inside its parent's box (both y up). pivotPoint, when given, receives the pivot's position.
UIBox LayoutInParent(const UIBox& parent, const UIAnchoring& a, float scaleFactor,
                     Vec2* pivotPoint = nullptr);

// Where an element ended up: its box in its own layout space, the map from that space to canvas pixels,
// and the height of the canvas (to turn y up into screen y down).
struct UIPlacement {
    UIBox box;
    UISpace space;
    float canvasHeight = 0;
    float scaleFactor = 1;

    // The element's rectangle in screen pixels (top-left origin, y down), never of negative size unless
    // the box itself is inside out.
    SDL_FRect ScreenRect() const;
    // Mirrored horizontally or vertically by negative scales on the way.
    bool flippedX() const { return space.scale.x < 0; }
    bool flippedY() const { return space.scale.y < 0; }
    // Screen pixels per reference pixel at this element (scale factor times the scales on the way).
    Vec2 pixelScale() const {
        return {std::fabs(space.scale.x) * scaleFactor, std::fabs(space.scale.y) * scaleFactor};
    }
    // The placement of a child with these anchoring numbers and this local scale.
    UIPlacement Child(const UIAnchoring& a, Vec2 localScale) const;
};

// Whether a screen point lies inside a screen rectangle (left and top edges in, right and bottom out, so
// two elements that share an edge never both claim the pixel on it).
bool RectContains(const SDL_FRect& r, Vec2 screenPoint);

class UIRect : public Behaviour {
  public:
    QM_BEHAVIOUR(UIRect)

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    UIAnchoring anchoring() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }
    // Anchors both at one point of the parent, with a fixed size in reference pixels.
    void SetAnchor(Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 pivotPoint = {0.5f, 0.5f});
    // Stretched between two anchors, inset (or outset, when negative) by margins in reference pixels.
    void SetStretch(Vec2 min = {0, 0}, Vec2 max = {1, 1}, float left = 0, float bottom = 0, float right = 0,
                    float top = 0);

    // The placement of this element, worked out from the canvas down. Elements outside any canvas are laid
    // out in a screen of the UI system's size.
    UIPlacement Placement() const;
    SDL_FRect ScreenRect() const { return Placement().ScreenRect(); }
    bool Contains(Vec2 screenPoint) const { return RectContains(ScreenRect(), screenPoint); }
    // The canvas this element is drawn by (the nearest one above it), or null.
    Canvas* canvas() const;

    void VisitFields(FieldVisitor& v) override;
};

// The placement of any object of a UI tree (with or without a UIRect).
UIPlacement PlacementOf(const GameObject& go);

} // namespace qm
