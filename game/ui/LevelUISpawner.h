#pragma once
// Gives a level scene its in-game UI: one copy of the level UI template, made
// when the spawner is created.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class LevelUISpawner : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(LevelUISpawner)
    qm::Prefab LevelUIPrefab{"LevelUI"};

    void Awake() override;
    void VisitFields(qm::FieldVisitor& v) override { v.Field("LevelUIPrefab", LevelUIPrefab); }
};
