#pragma once
// Marks one costume's place in the shop's wardrobe (its card); it does nothing itself.
#include "engine/core/GameObject.h"

class WizardListItem : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardListItem)
};
