#pragma once
// A button: events for pointer down, pointer up and click (see UISelectable for when each fires), and a
// pressed look on its target image: the pressed sprite while pressed when one is set, else the image
// darkened by pressedTint; disabledTint while not interactable.
#include <optional>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UISelectable.h"

namespace qm {

class UIImage;

class UIButton : public UISelectable {
  public:
    QM_BEHAVIOUR(UIButton)

    // Listeners get the pointer from currentPointer() while they run.
    Event onPointerDown;
    Event onPointerUp;
    Event onClick;

    // The object whose image shows the button's state; empty: this object.
    Ref<GameObject> target;
    std::optional<Sprite> pressedSprite;
    Color pressedTint{0.7f, 0.7f, 0.7f, 1};
    Color disabledTint{1, 1, 1, 0.5f};

    UIImage* targetImage() const;
    // Puts the target image into the look of the current state.
    void ApplyLook();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

  protected:
    void OnPointerDown(const PointerData&) override;
    void OnPointerUp(const PointerData&) override;
    void OnPointerClick(const PointerData&) override;
    void OnStateChanged() override { ApplyLook(); }

  private:
    void ClearLook();
    Ref<UIImage> looked_; // the image the look was put on
};

} // namespace qm
