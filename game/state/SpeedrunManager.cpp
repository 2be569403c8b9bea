/*
 * Holds the speed-run flags that WizardManager reads to replace the saved stats; ending a run
 * clears the active flag and leaves the type.
 */
#include "game/state/SpeedrunManager.h"

#include <string>

#include "engine/core/Log.h"

bool SpeedrunManager::SpeedRunActive = false;
::SpeedRunType SpeedrunManager::SpeedRunType = ::SpeedRunType::Normal;

void SpeedrunManager::SpeedRunEnded(bool success) {
    SpeedRunActive = false;
    qm::Log::Info(std::string("Speed run ended: ") + (success ? "completed" : "failed"));
}
