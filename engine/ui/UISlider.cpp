/*
 * Turns a pointer's x, a menu step or a direct call into a value inside the range, and moves the
 * fill and handle to match. Drags, steps and normalized values go through SetValue, which
 * sanitizes, updates the anchors and fires the event on a change. dragPointer_ names the one
 * pointer that drives the value, and lookedHandle_ remembers which handle carries the pressed look
 * so that it can be taken off again.
 */
#include "engine/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"

namespace qm {

float UISlider::Sanitize(float v) const {
    // Sorted because std::clamp needs its low end first and minValue may be the larger one. NaN
    // has to be replaced before the clamp, which would let it through.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
        // Rounding may step past a range whose ends are not whole.
        if (v < lo) v = std::ceil(lo);
        // In a range of 0.5 to 3.5, the value 3.5 rounds to 4, which is past the end, and becomes
        // 3.
        if (v > hi) v = std::floor(hi);
    }
    return v;
}

void UISlider::SetValue(float v) {
    float old = value_;
    SetValueWithoutNotify(v);
    if (value_ != old) onValueChanged.Invoke(value_);
}

void UISlider::SetValueWithoutNotify(float v) {
    value_ = Sanitize(v);
    UpdateVisuals();
}

float UISlider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works as it is: from 10 to 0, the value
    // 4 gives (4 - 10) / (0 - 10) = 0.6.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void UISlider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

float UISlider::EffectiveStep() const {
    // At least 1 for whole numbers: a stepSize of 0.3 would otherwise be rounded away and the
    // slider would never move.
    if (stepSize > 0) return wholeNumbers ? std::max(1.f, std::round(stepSize)) : stepSize;
    if (wholeNumbers) return 1;
    return std::fabs(maxValue - minValue) / 10;
}

bool UISlider::Step(int direction) {
    if (!IsInteractable() || direction == 0) return false;
    float old = value_;
    // Left always means towards minValue.
    float sign = maxValue >= minValue ? 1.f : -1.f;
    // With minValue 10, maxValue 0 and no stepSize, the step is 1 and the sign -1, so a step right
    // from 5 gives 4.
    SetValue(value_ + sign * static_cast<float>(direction) * EffectiveStep());
    return value_ != old;
}

SDL_FRect UISlider::DragArea() const {
    for (GameObject* part : {handle.get(), fill.get()}) {
        if (!part) continue;
        Transform* parent = part->transform().parent();
        if (parent && parent->gameObject() != gameObject())
            return PlacementOf(*parent->gameObject()).ScreenRect();
        // Only the first part that is set decides: a handle placed directly under the slider
        // selects the slider's own rectangle, and the fill is not asked.
        break;
    }
    return PlacementOf(*gameObject()).ScreenRect();
}

float UISlider::ValueAtScreenX(float x) const {
    SDL_FRect area = DragArea();
    // For an area at x 100 and 200 wide, a pointer at 150 gives t = 0.25, or 2.5 in a range of 0
    // to 10. On a mirrored slider t becomes 0.75 and the value 7.5.
    float t = area.w > 0 ? (x - area.x) / area.w : 0;
    if (PlacementOf(*gameObject()).flippedX()) t = 1 - t;
    return Sanitize(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

void UISlider::UpdateVisuals() {
    float t = normalizedValue();
    if (GameObject* f = fill.get())
        if (UIRect* r = f->GetComponent<UIRect>()) {
            r->anchorMin.x = 0;
            r->anchorMax.x = t;
        }
    if (GameObject* h = handle.get())
        if (UIRect* r = h->GetComponent<UIRect>()) r->anchorMin.x = r->anchorMax.x = t;
}

void UISlider::ApplyHandleLook() {
    // Off the old handle first (the handle may have been swapped, or the drag ended).
    if (GameObject* old = lookedHandle_.get())
        if (UIImage* img = old->GetComponent<UIImage>()) {
            img->stateTint = {1, 1, 1, 1};
            img->overrideSprite.reset();
        }
    lookedHandle_ = nullptr;
    GameObject* h = handle.get();
    UIImage* img = h ? h->GetComponent<UIImage>() : nullptr;
    if (!dragPointer_ || !img) return;
    lookedHandle_ = h;
    if (handlePressedSprite)
        img->overrideSprite = handlePressedSprite;
    else
        img->stateTint = pressedTint;
}

void UISlider::OnPointerDown(const PointerData& p) {
    if (dragPointer_) return;
    // Set before SetValue, so listeners of onValueChanged already see isDragging() as true.
    dragPointer_ = p.pointerId;
    ApplyHandleLook();
    SetValue(ValueAtScreenX(p.position.x));
}

void UISlider::OnPointerDrag(const PointerData& p, bool) {
    if (dragPointer_ != p.pointerId) return;
    SetValue(ValueAtScreenX(p.position.x));
}

void UISlider::OnPointerUp(const PointerData& p) {
    if (dragPointer_ != p.pointerId) return;
    dragPointer_.reset();
    ApplyHandleLook();
}

void UISlider::OnEnable() {
    // Brings a value written straight into the field by VisitFields into the range, without firing
    // onValueChanged.
    value_ = Sanitize(value_);
    UpdateVisuals();
}

void UISlider::OnDisable() {
    UISelectable::OnDisable();
    dragPointer_.reset();
    ApplyHandleLook();
}

void UISlider::Update() {
    // The base goes first: it may release the pointers of a slider that is no longer interactable,
    // which ends the drag before the look is checked below.
    UISelectable::Update();
    // The range may have changed under the value.
    SetValue(value_);
    // Catches a handle swapped in the middle of a drag: the look moves from the old one to the new
    // one.
    if (lookedHandle_.get() != (dragPointer_ ? handle.get() : nullptr)) ApplyHandleLook();
}

void UISlider::VisitFields(FieldVisitor& v) {
    UISelectable::VisitFields(v);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("wholeNumbers", wholeNumbers);
    v.Field("stepSize", stepSize);
    v.Field("value", value_);
    v.Field("fill", fill);
    v.Field("handle", handle);
}

} // namespace qm
