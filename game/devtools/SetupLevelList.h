#pragma once
// The tool that builds the default level record: one entry per level, in the order of the
// levels' values, each as a new game has it. `quillmoor --print-default-level-record` prints
// it; in a scene, setting DoIt hands the entries to the level manager's default record.
#include <string>

#include "engine/core/GameObject.h"

class LevelManager;

class SetupLevelList : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SetupLevelList)
    bool DoIt = false;
    qm::Ref<LevelManager> Manager;

    // The default level record as the store keeps it, indented for reading.
    static std::string DefaultLevelRecordText();

    void Update() override;
};
