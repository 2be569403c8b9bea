#pragma once
// A slider: a value between minValue and maxValue (whole numbers only, when asked), set by dragging a
// pointer across it or stepped left and right by menu navigation (keys, gamepad).
//
// Looks. `fill` is an element whose right edge follows the value (its anchors' x run from 0 to the value's
// fraction, so a fill stretched over its parent grows from the left), and `handle` an element that sits
// at the value (both of its x anchors at the fraction). Both keep their own y anchors, sizes and offsets.
//
// Dragging. The pointer's x maps to the value across the drag area: the handle's parent's rectangle when
// there is a handle (a "slide area" inset by half the handle, so the handle stays inside the slider),
// else the fill's parent's, else the slider's own. The first pointer down drives the slider until it is
// up; other pointers on it meanwhile do nothing. The pointer keeps driving while it slides off the slider.
//
// While a pointer drags it, the handle's image shows handlePressedSprite when one is set, else it is
// darkened by pressedTint (through the image's state tint, never its own colour).
//
// onValueChanged gets the new value once per change: setting the value it already has, or dragging
// within one whole number, fires nothing.
#include <SDL_rect.h>

#include <optional>

#include "engine/render/Sprite.h"
#include "engine/ui/UISelectable.h"
#include "engine/ui/UIValueEvent.h"

namespace qm {

class UISlider : public UISelectable {
  public:
    QM_BEHAVIOUR(UISlider)

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // What one Step moves the value by; 0: one for whole numbers, else a tenth of the range.
    float stepSize = 0;

    Ref<GameObject> fill;
    Ref<GameObject> handle;
    std::optional<Sprite> handlePressedSprite;
    Color pressedTint{0.7f, 0.7f, 0.7f, 1};

    ValueEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds, for whole numbers), then fires onValueChanged if the value changed.
    void SetValue(float v);
    // The same without telling anyone (loading settings into the menu).
    void SetValueWithoutNotify(float v);
    // The value as a fraction 0..1 of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Menu navigation: moves the value one step left (down) or right (up). Returns whether it changed.
    bool Step(int direction);
    bool StepLeft() { return Step(-1); }
    bool StepRight() { return Step(1); }
    float EffectiveStep() const;

    // The value a pointer at this screen x gives (clamped and rounded like SetValue).
    float ValueAtScreenX(float x) const;
    // The screen rectangle pointers map across (see above).
    SDL_FRect DragArea() const;
    // The pointer dragging it, if any.
    bool isDragging() const { return dragPointer_.has_value(); }

    // Moves the fill and handle to the current value.
    void UpdateVisuals();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

  protected:
    void OnPointerDown(const PointerData& p) override;
    void OnPointerDrag(const PointerData& p, bool over) override;
    void OnPointerUp(const PointerData& p) override;

  private:
    float Sanitize(float v) const;
    void ApplyHandleLook();
    float value_ = 0;
    std::optional<int> dragPointer_;
    Ref<GameObject> lookedHandle_; // the handle the pressed look was put on
};

} // namespace qm
