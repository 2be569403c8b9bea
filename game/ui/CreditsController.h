#pragma once
// The credits' way out: their button loads the town at once, without a transition.
// (Keys and pads take the door beside the credits, which leads there too.)
#include "engine/core/GameObject.h"

class CreditsController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(CreditsController)

    void QuitCredits();
};
