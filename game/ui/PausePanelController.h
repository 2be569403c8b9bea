#pragma once
// Marks the sliding pause panel of the level UI.
#include "engine/core/GameObject.h"

class PausePanelController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(PausePanelController)
};
