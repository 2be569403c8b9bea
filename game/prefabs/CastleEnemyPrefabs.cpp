#include "game/prefabs/Prefabs.h"

void RegisterCastleEnemyPrefabs() {}
