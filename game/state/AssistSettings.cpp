/*
 * Keeps the two assists in the key-value store and repairs bad values as they are read. Nothing is
 * cached, so a change written by a setter is seen by the next getter. Each setter stores first and
 * then tells the speed run if its assist is now on.
 */
#include "game/state/AssistSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameSpeed.h"
#include "game/state/SpeedrunManager.h"

std::string AssistSettings::GameSpeedKey = "GameSpeed2.0.3";
std::string AssistSettings::InvincibleKey = "Invincible2.0.3";

namespace {
// Clamping comes first, and both ends are multiples of the step, so rounding cannot leave the
// range: 74 gives 70, 75 gives 80 (lround rounds halves away from zero) and 20 gives 50.
int OnStep(int percent) {
    int step = AssistSettings::GameSpeedStep;
    int clamped = std::clamp(percent, AssistSettings::MinGameSpeed, AssistSettings::MaxGameSpeed);
    return static_cast<int>(std::lround(static_cast<double>(clamped) / step)) * step;
}
} // namespace

int AssistSettings::GetGameSpeed() {
    qm::KeyValueStore& s = qm::Store();
    if (!s.HasKey(GameSpeedKey)) return MaxGameSpeed;
    const int stored = s.GetInt(GameSpeedKey, MaxGameSpeed);
    const int usable = OnStep(stored);
    if (usable == stored) return stored;
    qm::Log::Error("Stored " + GameSpeedKey + " " + std::to_string(stored) + " is not a game speed (" +
                   std::to_string(MinGameSpeed) + " to " + std::to_string(MaxGameSpeed) + " in steps of " +
                   std::to_string(GameSpeedStep) + "); using " + std::to_string(usable));
    // Storing the repaired value keeps the same error from being logged at the next read.
    s.SetInt(GameSpeedKey, usable);
    return usable;
}

int AssistSettings::SetGameSpeed(int percent) {
    const int speed = OnStep(percent);
    qm::Store().SetInt(GameSpeedKey, speed);
    // Apply reads the speed back through GetGameSpeed, so it must follow the store write.
    if (qm::World* w = qm::World::CurrentOrNull()) GameSpeed::Apply(*w);
    if (speed < MaxGameSpeed) SpeedrunManager::AssistUsed();
    return speed;
}

bool AssistSettings::GetInvincible() {
    qm::KeyValueStore& s = qm::Store();
    const int stored = s.GetInt(InvincibleKey, 0);
    if (stored == 0 || stored == 1) return stored == 1;
    qm::Log::Error("Stored " + InvincibleKey + " " + std::to_string(stored) + " is neither 0 nor 1; using 0");
    s.SetInt(InvincibleKey, 0);
    return false;
}

void AssistSettings::SetInvincible(bool on) {
    qm::Store().SetInt(InvincibleKey, on ? 1 : 0);
    if (on) SpeedrunManager::AssistUsed();
}

bool AssistSettings::AnyOn() {
    return GetGameSpeed() < MaxGameSpeed || GetInvincible();
}
