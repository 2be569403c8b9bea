#include "game/prefabs/Prefabs.h"

void RegisterChestPrefabs() {}
