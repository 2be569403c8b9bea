#pragma once
// Settings shared by an element and everything under it: an alpha that multiplies theirs (groups inside
// groups multiply), whether their selectables take input, and whether raycasts can hit them at all (a
// group that does not block raycasts lets pointers through to what lies below).
#include "engine/core/GameObject.h"

namespace qm {

class CanvasGroup : public Behaviour {
  public:
    QM_BEHAVIOUR(CanvasGroup)

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    void VisitFields(FieldVisitor& v) override;
};

// The combined state of the enabled canvas groups on an object and all its ancestors (groups above a
// canvas apply to it as well).
struct CanvasGroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
CanvasGroupState GroupStateOf(const GameObject& go);
// Applies the groups on one object to a state inherited from its parent.
CanvasGroupState ApplyGroups(const GameObject& go, CanvasGroupState inherited);

} // namespace qm
