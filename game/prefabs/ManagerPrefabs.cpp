// The managers that live for the whole run.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/prefabs/Prefabs.h"
#include "game/state/GameDatamanager.h"
#include "game/state/GameInit.h"
#include "game/state/LevelManager.h"
#include "game/state/WizardManager.h"

void RegisterManagerPrefabs() {
    qm::Prefab::Register("GameManagers", [](qm::GameObject& go) {
        // The global record loads first: every other part may read coins, and
        // the level catalogue asks it whether the tutorial is finished.
        go.AddComponent<GameDatamanager>();
        go.AddComponent<LevelManager>();
        go.AddComponent<WizardManager>();
        go.AddComponent<GameInit>();
    });
}
