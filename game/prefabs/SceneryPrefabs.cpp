#include "game/prefabs/Prefabs.h"

void RegisterSceneryPrefabs() {}
