#include "game/prefabs/Prefabs.h"

void RegisterGraveyardEnemyPrefabs() {}
