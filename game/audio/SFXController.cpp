#include "game/audio/SFXController.h"

#include <algorithm>
#include <array>

#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace {
constexpr double kWalkStepLength = 0.3; // seconds a footstep sounds until real clips tell their length

std::vector<SFXController::Played>& Log() {
    static std::vector<SFXController::Played> log;
    return log;
}
std::array<double, kSFXTypeNames.size()>& SoundingUntil() {
    static std::array<double, kSFXTypeNames.size()> until{};
    return until;
}
double Now() {
    qm::World* w = qm::World::CurrentOrNull();
    return w ? w->time() : 0.0;
}
} // namespace

void SFXController::PlaySoundFX(SFXType type, float distanceVolume) {
    Log().push_back({type, distanceVolume, Now()});
    if (Log().size() > 4096) Log().erase(Log().begin(), Log().begin() + 2048);
}

void SFXController::PlayWalkingSound(SFXType type, float distanceVolume) {
    double& until = SoundingUntil()[static_cast<size_t>(type)];
    double now = Now();
    // A new world starts its clock at zero again.
    if (until > now + kWalkStepLength) until = 0;
    if (now < until) return;
    until = now + kWalkStepLength;
    PlaySoundFX(type, distanceVolume);
}

void SFXController::PlayRandomLaugh() {
    static constexpr SFXType laughs[] = {SFXType::Laugh1, SFXType::Laugh2, SFXType::Laugh3};
    PlaySoundFX(laughs[qm::Random::Range(0, 3)], 1);
}

const std::vector<SFXController::Played>& SFXController::PlayedSounds() {
    return Log();
}
void SFXController::ClearPlayed() {
    Log().clear();
    SoundingUntil().fill(0);
}
int SFXController::CountPlayed(SFXType type) {
    return static_cast<int>(
        std::count_if(Log().begin(), Log().end(), [&](const Played& p) { return p.type == type; }));
}
