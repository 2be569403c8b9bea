#pragma once
// Sets the two application-wide run-time settings when its object is made:
// the screen never sleeps, and the game aims at 60 frames per second.
#include "engine/core/GameObject.h"

class GameInit : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(GameInit)
    void Awake() override;
};
