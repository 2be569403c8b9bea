#pragma once
// Writes over a level-select room's door the number of the level it leads to.
#include "engine/core/GameObject.h"

class LevelDoorNumber : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(LevelDoorNumber)
    void Start() override;
};
