#pragma once
// Sends enemies wandering across the title: one at once, then one every few whole
// seconds (2 to 5, drawn once per visit), each a copy of one of its templates chosen
// at random, made at the spawner; after 21 it makes no more, however long the title
// stays up.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class TitleSceneSpawner : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TitleSceneSpawner)
    static constexpr int MaxEnemies = 21;
    static constexpr int MinInterval = 2, MaxInterval = 5; // whole seconds, both ends drawn

    // The walkers offered, set by the spawner's template.
    std::vector<qm::Prefab> EnemyPrefabs;

    void SpawnRandomEnemy();
    int enemySpawned() const { return _enemySpawned; }
    int interval() const { return _interval; }

    void Start() override;

  private:
    int _enemySpawned = 0;
    int _interval = 0;
};
