#include "game/prefabs/Prefabs.h"

void RegisterHazardPrefabs() {}
