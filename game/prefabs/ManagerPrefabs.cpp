// The managers that live for the whole run.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/prefabs/Prefabs.h"
#include "game/state/GameDatamanager.h"
#include "game/state/GameInit.h"

void RegisterManagerPrefabs() {
    qm::Prefab::Register("GameManagers", [](qm::GameObject& go) {
        // The global record loads first: every other part may read coins.
        go.AddComponent<GameDatamanager>();
        go.AddComponent<GameInit>();
    });
}
