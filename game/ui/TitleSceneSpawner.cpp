#include "game/ui/TitleSceneSpawner.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"

void TitleSceneSpawner::Start() {
    // Random::Range of whole numbers leaves out its upper end.
    _interval = qm::Random::Range(MinInterval, MaxInterval + 1);
    SpawnRandomEnemy();
    InvokeRepeating(&TitleSceneSpawner::SpawnRandomEnemy, _interval, _interval);
}

void TitleSceneSpawner::SpawnRandomEnemy() {
    if (_enemySpawned >= MaxEnemies || EnemyPrefabs.empty()) return;
    ++_enemySpawned;
    const qm::Prefab& p =
        EnemyPrefabs[static_cast<size_t>(qm::Random::Range(0, static_cast<int>(EnemyPrefabs.size())))];
    world().Instantiate(p, transform().position(), transform().rotation());
}
