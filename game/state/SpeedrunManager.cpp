#include "game/state/SpeedrunManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"

bool SpeedrunManager::SpeedRunActive = false;
::SpeedRunType SpeedrunManager::SpeedRunType = ::SpeedRunType::Normal;

namespace {
// A new run is no speed run, and the next one chosen is a normal one unless the player picks another.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the speed run", [] {
    SpeedrunManager::SpeedRunActive = false;
    SpeedrunManager::SpeedRunType = ::SpeedRunType::Normal;
    SpeedrunManager::TimeSpeedrunStarted = 0;
});
} // namespace

void SpeedrunManager::SpeedRunEnded(bool success) {
    SpeedRunActive = false;
    qm::Log::Info(std::string("Speed run ended: ") + (success ? "completed" : "failed"));
}
