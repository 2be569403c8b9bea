#pragma once
// Speed-run mode: a timed pass through the action levels from the first world's second
// level to the final boss, in one of three difficulties. Its state is static and lives
// across scene loads; other parts of the game read SpeedRunActive and change their ways
// while a run is on (no coins, no chests or potions, no checkpoints, one life).
//
// A run's span is timed on the game's real-time clock (the world clock's unscaled time),
// which only goes forwards: a change of the device's clock mid-run (a daylight-saving
// switch, a network time correction) does not touch it. The device's local time is kept
// beside it only for the dates shown to the player.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {
class World;
class ReplayRecorder;
struct Replay;
} // namespace qm

enum class SpeedRunType { Normal = 0, Hard = 1, Hardcore = 2 };
inline constexpr std::array<std::string_view, 3> kSpeedRunTypeNames = {"Normal", "Hard", "Hardcore"};

class SpeedrunManager : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SpeedrunManager)

    using LocalTime = std::chrono::system_clock::time_point;

    static bool SpeedRunActive;
    static ::SpeedRunType SpeedRunType;
    // When the run began and ended, in real seconds of the game's clock (its unscaled time).
    static inline double TimeSpeedrunStarted = 0;
    static inline double TimeSpeedrunEnded = 0;
    // The same moments on the device's local clock, for dates shown.
    static inline LocalTime LocalTimeStarted{};
    static inline LocalTime LocalTimeEnded{};
    // The scene the last run ended in, and whether it ended by the final boss's death.
    static inline std::string SpeedrunLevel;
    static inline bool SpeedrunSuccess = false;
    // The run's time at each level exit it passed, in seconds from its start.
    static inline std::vector<double> Splits;
    // The level each split was taken at the exit of.
    static inline std::vector<std::string> SplitLevels;
    // The frames the last run lasted, counted from its first level's first frame.
    static inline long long FramesRun = 0;
    // The run was helped by an assist (a slower game or invincibility), on when it began or
    // switched on during it; such a run keeps the mark to its end and counts for no best time.
    static inline bool SpeedRunAssisted = false;
    // The last run finished faster than the best time stored before it (and set the new one).
    static inline bool NewBest = false;
    // The best run of the difficulty stored before the last run ended: whether there was one, its
    // time and its splits (what the last run's splits are set against).
    static inline bool HadBest = false;
    static inline double PreviousBestSeconds = 0;
    static inline std::vector<double> PreviousBestSplits;
    // The device's local clock; tests set their own.
    static inline std::function<LocalTime()> LocalClock;
    // Where each difficulty's best run is kept as a replay; empty: no replay file is written.
    static inline std::string ProofFolder;

    // Begins a run of this difficulty: it leads into the first world's second level, and
    // its clock starts with that level's first frame.
    static void StartSpeedRun(::SpeedRunType runType);
    // The run ended, by the final boss's death (success) or the wizard's: the result
    // screen follows.
    static void SpeedRunEnded(bool success);
    // A level of the run was left by its exit: its split is taken.
    static void LevelExited();
    // A scene with the level UI began: the run's first level starts its clock and its proof.
    static void LevelBegan(qm::World& world);

    // A run's own state as it begins: its difficulty, on, its start on the clock (real seconds),
    // and whether an assist is on now.
    static void BeginRun(::SpeedRunType runType, double now);
    // An assist was switched on: a run that is on is assisted from now on.
    static void AssistUsed();

    // The span of the last (or current) run, in seconds.
    static double RunSeconds();
    // The time as hours, minutes and seconds of two digits each (whole days are not shown).
    static std::string FormatClock(double seconds);
    // The time as reported to analytics: whole minutes (hours included), ":", the seconds.
    static std::string FormatMinutesSeconds(double seconds);
    static std::string_view TypeName(::SpeedRunType type);

    // The input of the last finished run, from its first level's first frame, when one was recorded.
    static const qm::Replay* LastRunInput();
    // The replay file of a difficulty's best run, or of its last one ("" without a proof folder).
    static std::string ProofPath(::SpeedRunType type, bool best = true);

    // The file of a difficulty's best run's ghost tracks ("" without a proof folder).
    static std::string GhostPath(::SpeedRunType type);

  private:
    static inline bool _awaitingFirstLevel = false;
};
