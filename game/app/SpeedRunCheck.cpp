/*
 * Plays a recorded speed run again in a headless session and compares how it ends with what the
 * replay claims and, for a best run's file, with the stored record. The replay and its proof are
 * read first, so bad input ends with code 2 before any game is built. The session then runs on a
 * memory copy of the starting save, and its outcome is copied out of SpeedrunManager's statics
 * before the session goes. Those statics are shared by the whole process, so a guard outside the
 * session's scope puts them back on every way out.
 */
#include "game/app/SpeedRunCheck.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/core/World.h"
#include "engine/input/Replay.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "game/app/GameSession.h"
#include "game/state/Levels.h"
#include "game/state/SpeedRunProof.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/SpeedrunRecords.h"

namespace {

// How long a run played again may go on past its claimed end before it is called unfinished.
constexpr long long kGraceFrames = 600;

std::string Time(double seconds, long long frames) {
    char exact[32];
    std::snprintf(exact, sizeof exact, "%.3f", seconds);
    return SpeedrunManager::FormatClock(seconds) + " (" + std::to_string(frames) + " frames, " + exact +
           " s)";
}

std::string Ending(bool success, const std::string& level) {
    return success ? "finished" : "ended by a death in " + level;
}

// Compares exactly, without a tolerance: the same input, seed and frame times must give the same
// sum of seconds, so even a difference too small for the three printed decimals counts as another
// run. The level counts for a finished run too, although Ending() leaves it out of the text.
bool SameRun(double seconds, long long frames, bool success, const std::string& level, double s2,
             long long f2, bool success2, const std::string& level2) {
    return seconds == s2 && frames == f2 && success == success2 && level == level2;
}

// The best run stored in the data folder for this difficulty, read without changing the save.
std::optional<SpeedRunRecord> StoredBest(const std::string& dataDir, SpeedRunType type,
                                         std::string* problem) {
    const std::filesystem::path db = std::filesystem::path(dataDir) / "quillmoor.db";
    std::error_code ec;
    // No folder or no database means only that there is no best yet: the result is empty and
    // `problem` stays untouched. A store that does not open or a record that does not parse fills
    // `problem`, which the caller turns into code 2.
    if (dataDir.empty() || !std::filesystem::is_regular_file(db, ec)) return std::nullopt;
    std::string why;
    std::unique_ptr<qm::SqliteStore> store = qm::SqliteStore::Open(db.string(), &why);
    if (!store) {
        *problem = db.string() + ": " + why;
        return std::nullopt;
    }
    const std::string key = SpeedrunRecords::Key(type);
    if (!store->HasKey(key)) return std::nullopt;
    SpeedRunRecord r;
    if (!ReadSpeedRunRecord(store->GetString(key), r, &why)) {
        *problem = db.string() + ": " + key + " is no speed-run record (" + why + ")";
        return std::nullopt;
    }
    return r;
}

} // namespace

SpeedRunCheck CheckSpeedRunReplay(const std::string& file, const std::string& dataDir) {
    SpeedRunCheck out;
    // Returns a copy of `out`, so the report lines gathered up to the failure still reach the
    // caller beside the error.
    auto bad = [&out](int code, const std::string& line) {
        out.code = code;
        out.error = "quillmoor: " + line;
        return out;
    };
    std::string error;
    std::optional<qm::Replay> replay = qm::Replay::Load(file, &error);
    if (!replay) return bad(2, "speed run replay " + error); // the error names the file
    const std::string where = file + ": line " + std::to_string(replay->header.lineNumber) + ": ";
    if (replay->header.game.empty())
        return bad(2, where + "the header names no speed run (its \"game\" member is missing)");
    std::optional<SpeedRunProof> proof = SpeedRunProof::Read(replay->header.game, &error);
    if (!proof) return bad(2, where + "\"game\": " + error);
    if (replay->header.scene != NameOfLevel(Levels::W01L02))
        return bad(2, where + "a speed run begins in W01L02, not in \"" + replay->header.scene + "\"");
    // Without the seed the random numbers of the run could not be repeated, and the comparison
    // would mean nothing.
    if (!replay->header.seed) return bad(2, where + "the header has no \"seed\"");
    const SpeedRunType type = proof->Type();

    // A best run's replay is set against the best time stored beside it.
    const bool bestReplay = std::filesystem::path(file).filename() ==
                            "best" + std::string(SpeedrunManager::TypeName(type)) + ".jsonl";
    std::string storeProblem;
    // Read before the run is played, so a damaged store is reported without the wait. Other file
    // names never open the data folder.
    std::optional<SpeedRunRecord> best = bestReplay ? StoredBest(dataDir, type, &storeProblem) : std::nullopt;
    if (!storeProblem.empty()) return bad(2, storeProblem);

    // The run again, from the save it began with, through the real game at the replay's own pace.
    SessionOptions opts;
    opts.headless = true;
    // Input is played back against the screen size it was recorded on; a header without one gets
    // the session's defaults, 1920 by 1080.
    opts.width = replay->header.width.value_or(opts.width);
    opts.height = replay->header.height.value_or(opts.height);
    opts.seed = *replay->header.seed;
    auto save = std::make_unique<qm::MemoryStore>();
    // The save has to be filled before the session takes the store over, since the constructor
    // makes it the current store and what the game reads from then on comes from it.
    proof->Restore(*save);
    opts.store = std::move(save);
    // Checking a run keeps nothing of it; the run-wide state is put back as it was afterwards.
    struct Restore {
        // Copied when `restore` is made, so the folder must not be cleared before that. As
        // `restore` is declared outside the session's block, its destructor runs after the
        // session's, also on the early returns.
        std::string proofFolder = SpeedrunManager::ProofFolder;
        ~Restore() {
            SpeedrunManager::SpeedRunActive = false;
            SpeedrunManager::ProofFolder = proofFolder;
            qm::SetStore(nullptr);
        }
    } restore;
    SpeedrunManager::ProofFolder.clear();
    double seconds = 0;
    long long frames = 0;
    bool ended = false, success = false;
    std::string endLevel;
    {
        GameSession session(std::move(opts));
        if (!session.ok()) return bad(1, session.error());
        // The run begins before its level loads, so the level starts with the run already active,
        // timed from the world's unscaled clock.
        SpeedrunManager::BeginRun(type, session.world().clock().unscaledTime);
        if (!session.LoadScene(replay->header.scene)) return bad(1, "the run's first level did not load");
        // One frame of the default 1/60 second passes before the recorded ones; the replay's frame
        // 0 is applied to the frame after it.
        session.Frame();
        qm::ReplayPlayer player(*replay);
        // The later of the claimed end and the last recorded input, plus the grace. With 5000
        // claimed frames and a last input at 5010, `last` is 5610, and a run that does not end is
        // given up after frame 5610.
        const long long last = std::max<long long>(proof->Frames, replay->LastFrame()) + kGraceFrames;
        for (long long f = 0; f <= last && SpeedrunManager::SpeedRunActive; ++f) {
            // Input goes in before the frame that uses it, and each frame lasts as long as the
            // replay says; a fixed step here would change the run's seconds.
            player.Apply(f, session.input());
            session.Frame(player.FrameSeconds());
        }
        // Must be read before `restore` goes, which sets the flag to false for any run and would
        // make an unfinished one look ended.
        ended = !SpeedrunManager::SpeedRunActive;
        seconds = SpeedrunManager::RunSeconds();
        frames = SpeedrunManager::FramesRun;
        success = SpeedrunManager::SpeedrunSuccess;
        endLevel = SpeedrunManager::SpeedrunLevel;
    }

    const std::string typeName(SpeedrunManager::TypeName(type));
    out.report = typeName + " speed run" + (proof->Assisted ? " (assisted)" : "") + "\n";
    if (!ended) {
        return bad(1, file + ": the run played again had not ended " + std::to_string(kGraceFrames) +
                          " frames after its claimed end, at " + Time(proof->Seconds, proof->Frames));
    }
    // Both lines are added before the comparison, so the report shows the two results side by side
    // when they differ.
    out.report += "Played again: " + Ending(success, endLevel) + " at " + Time(seconds, frames) + "\n";
    out.report += "Claimed:      " + Ending(proof->Success, proof->EndLevel) + " at " +
                  Time(proof->Seconds, proof->Frames) + "\n";
    if (!SameRun(seconds, frames, success, endLevel, proof->Seconds, proof->Frames, proof->Success,
                 proof->EndLevel)) {
        return bad(1, file + ": the run played again " + Ending(success, endLevel) + " at " +
                          Time(seconds, frames) + ", not as claimed, " +
                          Ending(proof->Success, proof->EndLevel) + " at " +
                          Time(proof->Seconds, proof->Frames));
    }
    // By now the replay agrees with its own claim. This catches a file that is sound in itself but
    // belongs to another run than the stored best.
    if (bestReplay && best) {
        out.report += "Stored best:  " + Ending(best->Success, best->EndLevel) + " at " +
                      Time(best->Seconds, best->Frames) + "\n";
        if (!SameRun(seconds, frames, success, endLevel, best->Seconds, best->Frames, best->Success,
                     best->EndLevel))
            return bad(1, file + ": the run played again is not the stored best " + typeName + " run (" +
                              Time(best->Seconds, best->Frames) + ")");
    } else if (bestReplay) {
        // A missing stored best is only reported; the code stays 0.
        out.report +=
            "Stored best:  none in " + (dataDir.empty() ? std::string("(no data folder)") : dataDir) + "\n";
    }
    out.report += "The run matches its record.\n";
    return out;
}
