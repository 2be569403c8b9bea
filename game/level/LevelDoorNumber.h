#pragma once
// Writes over a level-select room's door the number of the level it leads to, and
// beside it a gold star once that level has been finished.
#include "engine/core/GameObject.h"

#include "game/ui/WorldLabel.h"

class LevelDoorNumber : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(LevelDoorNumber)
    qm::Ref<WorldLabel> FinishedMark;
    void Start() override;
};
