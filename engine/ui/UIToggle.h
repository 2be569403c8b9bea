#pragma once
// A toggle (a check box, an on/off switch): a click flips isOn, the checkmark object is shown while it is
// on, and onValueChanged gets the new state once per change.
#include "engine/ui/UISelectable.h"
#include "engine/ui/UISelectableLook.h"
#include "engine/ui/UIValueEvent.h"

namespace qm {

class UIToggle : public UISelectable {
  public:
    QM_BEHAVIOUR(UIToggle)

    // The pressed and disabled looks of the image on this object.
    SelectableLook look;

    // Active while on, inactive while off.
    Ref<GameObject> checkmark;

    ValueEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // Menu navigation's "press": flips it when it is interactable. Returns whether it flipped.
    bool Flip();

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

  protected:
    void OnStateChanged() override { look.Apply(gameObject()->GetComponent<UIImage>(), selectionState()); }
    void OnPointerClick(const PointerData&) override { Flip(); }

  private:
    void UpdateVisuals();
    bool isOn_ = false;
};

} // namespace qm
