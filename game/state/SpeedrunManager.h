#pragma once
// Speed-run mode: static state that lives across scene loads. A run's
// operations (start, end, timing) build on these flags.
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"

enum class SpeedRunType { Normal = 0, Hard = 1, Hardcore = 2 };
inline constexpr std::array<std::string_view, 3> kSpeedRunTypeNames = {"Normal", "Hard", "Hardcore"};

class SpeedrunManager : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SpeedrunManager)

    static bool SpeedRunActive;
    static ::SpeedRunType SpeedRunType;
    // When the run began, in real seconds of the game's clock (its unscaled time).
    static inline double TimeSpeedrunStarted = 0;
    // The run was helped by an assist (a slower game or invincibility), on when it began or
    // switched on during it; such a run keeps the mark to its end and counts for no best time.
    static inline bool SpeedRunAssisted = false;

    // A run's own state as it begins: its difficulty, on, its start on the clock (real seconds),
    // and whether an assist is on now.
    static void BeginRun(::SpeedRunType runType, double now);
    // An assist was switched on: a run that is on is assisted from now on.
    static void AssistUsed();

    // The run ended, by the final boss's death (success) or the wizard's. For
    // now this switches the mode off; the timing and result screen build on it.
    static void SpeedRunEnded(bool success);
};
