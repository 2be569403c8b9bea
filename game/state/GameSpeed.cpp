#include "game/state/GameSpeed.h"

#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "game/state/AssistSettings.h"

float GameSpeed::_factor = 1;

namespace {
// A new run goes at the moment's normal pace until something slows it.
[[maybe_unused]] const bool kResetsWithRun =
    qm::RegisterRunStateReset("the game speed's factor", [] { GameSpeed::_factor = 1; });
} // namespace

float GameSpeed::Base() {
    return static_cast<float>(AssistSettings::GetGameSpeed()) / 100.f;
}

void GameSpeed::SetFactor(qm::World& world, float factor) {
    _factor = factor;
    Apply(world);
}

void GameSpeed::Apply(qm::World& world) {
    world.clock().timeScale = _factor * Base();
}
