#pragma once
// Sets the application-wide run-time settings when its object is made: the screen
// never sleeps, the game aims at 60 frames per second and runs at the chosen speed.
#include "engine/core/GameObject.h"

class GameInit : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(GameInit)
    void Awake() override;
};
