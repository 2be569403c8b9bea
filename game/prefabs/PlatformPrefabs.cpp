#include "game/prefabs/Prefabs.h"

void RegisterPlatformPrefabs() {}
