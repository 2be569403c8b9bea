/*
 * Shows a button's state on an image through a tint or a sprite, and turns pointer calls into the
 * button's own events. looked_ remembers the image last changed, so that a new target, or
 * disabling the button, can put the old one back to plain first.
 */
#include "engine/ui/UIButton.h"

#include "engine/ui/UIImage.h"

namespace qm {

UIImage* UIButton::targetImage() const {
    GameObject* go = target ? target.get() : gameObject();
    return go ? go->GetComponent<UIImage>() : nullptr;
}

void UIButton::ClearLook() {
    if (UIImage* img = looked_.get()) {
        img->stateTint = {1, 1, 1, 1};
        img->overrideSprite.reset();
    }
    looked_ = nullptr;
}

void UIButton::ApplyLook() {
    UIImage* img = targetImage();
    if (looked_.get() != img) ClearLook();
    if (!img) return;
    looked_ = img;
    // Starts from the plain look, so that a tint or sprite of the previous state does not linger.
    img->stateTint = {1, 1, 1, 1};
    img->overrideSprite.reset();
    switch (selectionState()) {
    case SelectionState::Normal:
        break;
    case SelectionState::Pressed:
        // A pressed sprite replaces the pressed tint: the image then keeps its white tint.
        if (pressedSprite)
            img->overrideSprite = pressedSprite;
        else
            img->stateTint = pressedTint;
        break;
    case SelectionState::Disabled:
        img->stateTint = disabledTint;
        break;
    }
}

void UIButton::OnEnable() {
    ApplyLook();
}

void UIButton::OnDisable() {
    UISelectable::OnDisable();
    ClearLook();
}

void UIButton::Update() {
    UISelectable::Update();
    // Catches a target or image that was swapped, added or removed since the look was last
    // applied.
    if (looked_.get() != targetImage()) ApplyLook();
}

void UIButton::OnPointerDown(const PointerData&) {
    onPointerDown.Invoke();
}

void UIButton::OnPointerUp(const PointerData&) {
    onPointerUp.Invoke();
}

void UIButton::OnPointerClick(const PointerData&) {
    onClick.Invoke();
}

void UIButton::VisitFields(FieldVisitor& v) {
    UISelectable::VisitFields(v);
    v.Field("target", target);
    v.Field("pressedTint", pressedTint);
    v.Field("disabledTint", disabledTint);
}

} // namespace qm
