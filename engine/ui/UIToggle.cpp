/*
 * Holds an on/off state and shows or hides the checkmark to match; SetIsOn and Flip update the
 * checkmark before onValueChanged fires, so listeners see both in step.
 */
#include "engine/ui/UIToggle.h"

namespace qm {

void UIToggle::SetIsOn(bool on) {
    if (on == isOn_) {
        // An unchanged state fires no event, but the checkmark is still brought in line.
        UpdateVisuals();
        return;
    }
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void UIToggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    UpdateVisuals();
}

bool UIToggle::Flip() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void UIToggle::UpdateVisuals() {
    if (GameObject* c = checkmark.get(); c && c->activeSelf() != isOn_) c->SetActive(isOn_);
}

void UIToggle::OnEnable() {
    UpdateVisuals();
    OnStateChanged();
}

void UIToggle::OnDisable() {
    UISelectable::OnDisable();
    look.Clear();
}

void UIToggle::VisitFields(FieldVisitor& v) {
    UISelectable::VisitFields(v);
    v.Field("isOn", isOn_);
    v.Field("checkmark", checkmark);
}

} // namespace qm
