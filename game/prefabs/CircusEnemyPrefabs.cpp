#include "game/prefabs/Prefabs.h"

void RegisterCircusEnemyPrefabs() {}
