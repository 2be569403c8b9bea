#pragma once
// The best speed run of each difficulty, kept in the save store under
// "SpeedRunBest<difficulty>2.0.3" as compact JSON. A finished run beats any run
// that ended by a death; between two finished runs, or two that ended by a death,
// the one that passed more level exits wins, and then the faster one (for runs
// that ended by a death: to their last exit). A run with an assist never counts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/SpeedrunManager.h"

struct SpeedRunRecord {
    double Seconds = 0;         // the whole run
    long long Frames = 0;       // the frames it lasted
    bool Success = false;       // ended by the final boss's death
    std::string EndLevel;       // the scene it ended in
    std::vector<double> Splits; // the time at each level exit, from the start
    std::string Date;           // local date and time it ended, "YYYY-MM-DD HH:MM"

    template <class V> void Visit(V& v) {
        v("Seconds", Seconds);
        v("Frames", Frames);
        v("Success", Success);
        v("EndLevel", EndLevel);
        v("Splits", Splits);
        v("Date", Date);
    }
};

// A record's text read back with every value checked; false with the reason otherwise.
bool ReadSpeedRunRecord(std::string_view text, SpeedRunRecord& out, std::string* error);

class SpeedrunRecords {
  public:
    // The longest run a record may hold (a week), and the most level exits.
    static constexpr double kMaxSeconds = 7 * 24 * 3600.0;
    static constexpr std::size_t kMaxSplits = 64;

    static std::string Key(SpeedRunType type);
    // The stored best of a difficulty; a stored text that is no record is logged, deleted and none.
    static std::optional<SpeedRunRecord> Best(SpeedRunType type);
    // Whether `run` beats `best` (see above).
    static bool Beats(const SpeedRunRecord& run, const SpeedRunRecord& best);
    // Stores `run` as the difficulty's best when it beats the stored one; true when it did.
    static bool Offer(SpeedRunType type, const SpeedRunRecord& run);
    static std::string FormatDate(SpeedrunManager::LocalTime when);
};
