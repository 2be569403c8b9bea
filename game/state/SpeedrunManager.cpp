#include "game/state/SpeedrunManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "game/state/AssistSettings.h"

bool SpeedrunManager::SpeedRunActive = false;
::SpeedRunType SpeedrunManager::SpeedRunType = ::SpeedRunType::Normal;

namespace {
// A new run is no speed run, and the next one chosen is a normal one unless the player picks another.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the speed run", [] {
    SpeedrunManager::SpeedRunActive = false;
    SpeedrunManager::SpeedRunType = ::SpeedRunType::Normal;
    SpeedrunManager::TimeSpeedrunStarted = 0;
    SpeedrunManager::SpeedRunAssisted = false;
});
} // namespace

void SpeedrunManager::SpeedRunEnded(bool success) {
    SpeedRunActive = false;
    qm::Log::Info(std::string("Speed run ended: ") + (success ? "completed" : "failed"));
}

void SpeedrunManager::BeginRun(::SpeedRunType runType, double now) {
    SpeedRunType = runType;
    SpeedRunActive = true;
    TimeSpeedrunStarted = now;
    SpeedRunAssisted = AssistSettings::AnyOn();
}

void SpeedrunManager::AssistUsed() {
    if (SpeedRunActive) SpeedRunAssisted = true;
}
