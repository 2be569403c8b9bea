/*
 * Turns anchors, pivots and sizes into screen rectangles. PlacementOf climbs from an object to its
 * nearest canvas, or to the whole screen when there is none, and on the way back applies
 * LayoutInParent once for each UIRect. Boxes are laid out with y up and without local scale; the
 * scale gathers in the placement's space and is applied only in ScreenRect, which also flips y for
 * drawing and hit tests.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace qm {

UIBox LayoutInParent(const UIBox& parent, const UIAnchoring& a, float scaleFactor, Vec2* pivotPoint) {
    Vec2 psize = parent.size();
    Vec2 amin{parent.min.x + a.anchorMin.x * psize.x, parent.min.y + a.anchorMin.y * psize.y};
    Vec2 amax{parent.min.x + a.anchorMax.x * psize.x, parent.min.y + a.anchorMax.y * psize.y};
    // The anchor box sets the base size and sizeDelta adds to it. In a parent 1000 wide, anchors 0
    // to 1 with a delta of -100 at scale 2 give 800.
    Vec2 size = (amax - amin) + a.sizeDelta * scaleFactor;
    // The anchored position is the pivot's offset from the point of the anchor box under the pivot.
    Vec2 ref{amin.x + (amax.x - amin.x) * a.pivot.x, amin.y + (amax.y - amin.y) * a.pivot.y};
    Vec2 pivot = ref + a.anchoredPosition * scaleFactor;
    // Child needs this point as the centre of its local scale.
    if (pivotPoint) *pivotPoint = pivot;
    Vec2 min{pivot.x - a.pivot.x * size.x, pivot.y - a.pivot.y * size.y};
    return {min, min + size};
}

SDL_FRect UIPlacement::ScreenRect() const {
    Vec2 a = space.Map(box.min);
    Vec2 b = space.Map(box.max);
    // A mirrored space swaps the corners; an inside-out box stays inside out.
    bool swapX = space.scale.x < 0, swapY = space.scale.y < 0;
    float left = swapX ? b.x : a.x, right = swapX ? a.x : b.x;
    float bottom = swapY ? b.y : a.y, top = swapY ? a.y : b.y;
    // Screen y counts down, so the top edge becomes y: on a canvas 1080 high, a box from 100 to
    // 150 starts at 930.
    return {left, canvasHeight - top, right - left, top - bottom};
}

UIPlacement UIPlacement::Child(const UIAnchoring& a, Vec2 localScale) const {
    // The copy carries over the canvas height, scale factor and inherited space, so only the box
    // and a local scale need setting.
    UIPlacement c = *this;
    Vec2 pivot;
    c.box = LayoutInParent(box, a, scaleFactor, &pivot);
    if (localScale.x != 1 || localScale.y != 1) {
        // Scale around the pivot: p -> (p - pivot) * s + pivot.
        UISpace local{localScale, {pivot.x - pivot.x * localScale.x, pivot.y - pivot.y * localScale.y}};
        // The box itself stays unscaled. Children are laid out in it as usual and inherit the
        // scale through the space.
        c.space = space.Then(local);
    }
    return c;
}

bool RectContains(const SDL_FRect& r, Vec2 p) {
    // The right and bottom edges are excluded, so a point on the edge shared by two neighbours
    // hits just one. An empty or inside-out rectangle contains no point.
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

void UIRect::SetAnchor(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivotPoint) {
    // With both anchors on one point the anchor box has no size, so sizeDelta is the full size.
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
    pivot = pivotPoint;
}

void UIRect::SetStretch(Vec2 min, Vec2 max, float left, float bottom, float right, float top) {
    anchorMin = min;
    anchorMax = max;
    // With the pivot at the middle of the box: size shrinks by both margins, the centre moves by half
    // their difference.
    pivot = {0.5f, 0.5f};
    // Margins of 10 left and 30 right make the box 40 narrower and move its centre by -10.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

Canvas* UIRect::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

void UIRect::VisitFields(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

UIPlacement UIRect::Placement() const {
    return gameObject() ? PlacementOf(*gameObject()) : UIPlacement{};
}

namespace {

UIPlacement ScreenPlacement(const World& world) {
    UIPlacement p;
    // Without a UI system the reference size stands in for the screen, so layout still gives
    // usable numbers.
    Vec2 screen = UISystem::Find(world) ? UISystem::Find(world)->screenSize()
                                        : Vec2{Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    p.box = {{0, 0}, screen};
    p.canvasHeight = screen.y;
    return p;
}

} // namespace

UIPlacement PlacementOf(const GameObject& go) {
    // A canvas starts a new layout, so the climb ends here, and a UIRect on the same object has no
    // effect on the result.
    if (const Canvas* c = go.GetComponent<Canvas>()) return c->RootPlacement();
    const Transform* parent = go.transform().parent();
    UIPlacement up = parent ? PlacementOf(*parent->gameObject()) : ScreenPlacement(go.world());
    const UIRect* r = go.GetComponent<UIRect>();
    // An object without a UIRect passes its parent's placement on unchanged; its own local scale
    // is not applied.
    if (!r) return up;
    Vec3 s = go.transform().localScale();
    return up.Child(r->anchoring(), {s.x, s.y});
}

} // namespace qm
