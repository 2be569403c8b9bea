/*
 * Enabling starts an endless punch on the UIRect if there is one, otherwise on the transform;
 * disabling kills it.
 */
#include "game/scenery/PulseUiElement.h"

#include "engine/tween/Tween.h"
#include "engine/ui/UIRect.h"

void PulseUiElement::VisitFields(qm::FieldVisitor& v) {
    v.Field("Rate", Rate);
    v.Field("Amount", Amount);
}

void PulseUiElement::OnEnable() {
    // A zero scale means not yet recorded. Later enables reuse the first value, since a punch cut
    // short may leave another.
    if (_initialScale == qm::Vec3{}) _initialScale = transform().localScale();
    transform().SetLocalScale(_initialScale);
    if (qm::UIRect* rect = gameObject()->GetComponent<qm::UIRect>())
        qm::Tween::PunchScale(*rect, Amount, Rate, 0, 0).SetLoops(-1);
    else
        qm::Tween::PunchScale(transform(), Amount, Rate, 0, 0).SetLoops(-1);
}

void PulseUiElement::OnDisable() {
    if (qm::UIRect* rect = gameObject()->GetComponent<qm::UIRect>()) qm::Tween::Kill(rect);
    qm::Tween::Kill(transform());
}
