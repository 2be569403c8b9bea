/*
 * Fills a world with the managers it lacks: each template name serves both to look for an existing
 * object and to build a new one.
 */
#include "game/devtools/DebugController.h"

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/devtools/BuildSettings.h"

std::vector<std::string> DebugController::Controllers() {
    std::vector<std::string> list{"GameManagers", "MusicManager", "SFXController"};
    if (BuildSettings::DeveloperMode) list.push_back("AdminCanvas");
    return list;
}

void DebugController::SpawnAllManagers(qm::World& world) {
    for (const std::string& name : Controllers())
        if (!world.FindIncludingInactive(name))
            if (qm::GameObject* m = world.Instantiate(qm::Prefab(name), {0, 0, 0})) {
                // The next call searches by this name; without it a second copy would be made.
                m->SetName(name);
                world.DontDestroyOnLoad(m);
            }
}
