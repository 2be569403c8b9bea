#include "game/devtools/BuildSettings.h"

#include "engine/core/RunState.h"

namespace {
// A run is a player's until it is started in developer mode.
[[maybe_unused]] const bool kResetsWithRun =
    qm::RegisterRunStateReset("developer mode", [] { BuildSettings::DeveloperMode = false; });
} // namespace
