/*
 * Takes a speed run from its start to its result, over static state that outlives each scene.
 * StartSpeedRun resets that state and loads the first level; LevelBegan then starts the clock, the
 * random seed and the recorder there, LevelExited adds splits, and SpeedRunEnded fixes the time,
 * packs the proof into the replay, offers the record and loads the end scene. Outside a run,
 * LevelBegan, LevelExited and SpeedRunEnded return at once. The recording moves from g_recorder to
 * g_lastInput when the run ends.
 */
#include "game/state/SpeedrunManager.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Replay.h"
#include "engine/store/Store.h"
#include "game/camera/CameraController.h"
#include "game/player/SpeedRunGhost.h"
#include "game/services/AnalyticsManager.h"
#include "game/state/AssistSettings.h"
#include "game/state/Levels.h"
#include "game/state/SpeedRunProof.h"
#include "game/state/SpeedrunRecords.h"

bool SpeedrunManager::SpeedRunActive = false;
::SpeedRunType SpeedrunManager::SpeedRunType = ::SpeedRunType::Normal;

namespace {
// Every run's world starts from this seed with its first level, so that its recorded input
// plays the run again exactly.
constexpr uint64_t kRunSeed = 20270102;

// The world's frame count at the run's first frame; FramesRun is the distance from it.
long long g_startFrame = 0;
// Set only while a run is being recorded; the finished recording is then held by g_lastInput until
// the next run begins.
std::unique_ptr<qm::ReplayRecorder> g_recorder;
std::optional<qm::Replay> g_lastInput;
// The save as it stood at the run's first frame, kept with its proof.
std::vector<StoredValue> g_saveAtStart;

SpeedrunManager::LocalTime LocalNow() {
    return SpeedrunManager::LocalClock ? SpeedrunManager::LocalClock() : std::chrono::system_clock::now();
}

double Now() {
    qm::World* w = qm::World::CurrentOrNull();
    return w ? w->clock().unscaledTime : 0;
}

// With a camera controller the level is left through its exit transition; without one the scene is
// loaded directly, and with no world either the call does nothing.
void LoadLevel(Levels level) {
    if (CameraController* cam = CameraController::Instance.get()) {
        cam->ExitTransitionAndLoadLevel(level);
        return;
    }
    if (qm::World* w = qm::World::CurrentOrNull()) w->LoadScene(NameOfLevel(level));
}

// A new run is no speed run, and the next one chosen is a normal one unless the player picks another.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the speed run", [] {
    SpeedrunManager::SpeedRunActive = false;
    SpeedrunManager::SpeedRunType = ::SpeedRunType::Normal;
    SpeedrunManager::TimeSpeedrunStarted = 0;
    SpeedrunManager::TimeSpeedrunEnded = 0;
    SpeedrunManager::LocalTimeStarted = {};
    SpeedrunManager::LocalTimeEnded = {};
    SpeedrunManager::SpeedrunLevel.clear();
    SpeedrunManager::SpeedrunSuccess = false;
    SpeedrunManager::Splits.clear();
    SpeedrunManager::SplitLevels.clear();
    SpeedrunManager::FramesRun = 0;
    SpeedrunManager::SpeedRunAssisted = false;
    SpeedrunManager::NewBest = false;
    SpeedrunManager::HadBest = false;
    SpeedrunManager::PreviousBestSeconds = 0;
    SpeedrunManager::PreviousBestSplits.clear();
    // The state private to this file is reset as well, or the new run would still hold the earlier
    // one's recording and save.
    g_recorder.reset();
    g_lastInput.reset();
    g_saveAtStart.clear();
    g_startFrame = 0;
});
} // namespace

std::string_view SpeedrunManager::TypeName(::SpeedRunType type) {
    // A negative value becomes a huge index in this cast, so the one bound check below covers both
    // ends and gives "Normal".
    const auto i = static_cast<size_t>(type);
    return i < kSpeedRunTypeNames.size() ? kSpeedRunTypeNames[i] : kSpeedRunTypeNames[0];
}

double SpeedrunManager::RunSeconds() {
    const double end = SpeedRunActive ? Now() : TimeSpeedrunEnded;
    // Now() is 0 when there is no world, which would put the end before the start; such a span
    // counts as 0.
    return std::max(0.0, end - TimeSpeedrunStarted);
}

std::string SpeedrunManager::FormatClock(double seconds) {
    long long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    // Hours wrap at a day: 90061 seconds are 25 h 1 min 1 s and show as 01:01:01.
    int h = static_cast<int>((total / 3600) % 24), m = static_cast<int>((total / 60) % 60),
        s = static_cast<int>(total % 60);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

std::string SpeedrunManager::FormatMinutesSeconds(double seconds) {
    long long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    // Minutes do not wrap at the hour and seconds are not padded: 3665 seconds give "61:5".
    return std::to_string(total / 60) + ":" + std::to_string(total % 60);
}

void SpeedrunManager::BeginRun(::SpeedRunType runType, double now) {
    SpeedRunType = runType;
    SpeedRunActive = true;
    TimeSpeedrunStarted = now;
    // The end starts equal to the start, so the span is 0 until time has passed.
    TimeSpeedrunEnded = now;
    LocalTimeStarted = LocalNow();
    SpeedrunSuccess = false;
    SpeedrunLevel.clear();
    Splits.clear();
    SplitLevels.clear();
    FramesRun = 0;
    NewBest = false;
    SpeedRunAssisted = AssistSettings::AnyOn();
    // The start time set above is provisional: LevelBegan sets it again while this flag is up, so
    // loading does not count. Chosen at 100 s, with the first level at 103 s and the end at 163 s,
    // the run lasts 60 s.
    _awaitingFirstLevel = true;
    g_recorder.reset();
    g_lastInput.reset();
    SpeedRunGhost::RunBegan(GhostPath(runType));
}

void SpeedrunManager::StartSpeedRun(::SpeedRunType runType) {
    BeginRun(runType, Now());
    qm::Log::Info("Speed run started: " + std::string(TypeName(runType)));
    AnalyticsManager::TrackSpeedrunStart(std::string(TypeName(runType)));
    // The run's state must be set before this load, since LevelBegan ignores a level that begins
    // while no run is on.
    LoadLevel(Levels::W01L02);
}

void SpeedrunManager::LevelBegan(qm::World& world) {
    if (!SpeedRunActive) return;
    // Each level of a run takes its ghost track, and shows the best run's ghost when it is on.
    world.CreateObject("SpeedRunGhost")->AddComponent<SpeedRunGhost>();
    // Later levels of the same run stop here: the clock, seed, saved values and recorder belong to
    // the first level alone.
    if (!_awaitingFirstLevel) return;
    _awaitingFirstLevel = false;
    TimeSpeedrunStarted = world.clock().unscaledTime;
    g_startFrame = static_cast<long long>(world.clock().frameCount);
    qm::Random::Seed(kRunSeed);
    // Taken before play can change the store, because a replay has to start from the same values.
    g_saveAtStart = SpeedRunProof::Snapshot(qm::Store());
    // Without an input system there is no recorder; the run is still timed and can set a record,
    // but leaves no replay.
    if (qm::InputSystem* input = qm::InputSystem::Current()) {
        qm::ReplayHeader header;
        header.seed = kRunSeed;
        header.scene = world.activeSceneName();
        g_recorder = std::make_unique<qm::ReplayRecorder>(header);
        g_recorder->Start(*input);
    }
}

void SpeedrunManager::LevelExited() {
    // A record with more than kMaxSplits splits is refused when it is read back, so further exits
    // are not noted.
    if (!SpeedRunActive || Splits.size() >= SpeedrunRecords::kMaxSplits) return;
    Splits.push_back(RunSeconds());
    qm::World* w = qm::World::CurrentOrNull();
    // Pushed together with the split, even when the name is empty, so that both lists keep the
    // same length and index.
    SplitLevels.push_back(w ? w->activeSceneName() : std::string());
}

void SpeedrunManager::SpeedRunEnded(bool success) {
    // A second call for the same run ends here, so one run is reported and offered once.
    if (!SpeedRunActive) return;
    qm::World* w = qm::World::CurrentOrNull();
    // The end must be stored before the run is switched off: from then on RunSeconds measures to
    // TimeSpeedrunEnded instead of the moving clock.
    TimeSpeedrunEnded = Now();
    SpeedRunActive = false;
    _awaitingFirstLevel = false;
    SpeedrunSuccess = success;
    SpeedrunLevel = w ? w->activeSceneName() : std::string();
    LocalTimeEnded = LocalNow();
    // A run that began at frame 120 and ended at frame 720 lasted 600 frames.
    FramesRun = w ? static_cast<long long>(w->clock().frameCount) - g_startFrame : 0;
    if (g_recorder) {
        g_recorder->Stop();
        // The recording is taken over before the recorder is destroyed on the next line.
        g_lastInput = g_recorder->Recorded();
        g_recorder.reset();
    }
    const double seconds = RunSeconds();
    if (g_lastInput) {
        // The replay says what run it is and what it claims, so that it can be played again and checked.
        SpeedRunProof proof;
        proof.SpeedRun = TypeName(SpeedRunType);
        proof.Seconds = seconds;
        proof.Frames = FramesRun;
        proof.Success = success;
        proof.EndLevel = SpeedrunLevel;
        proof.Assisted = SpeedRunAssisted;
        proof.Save = std::move(g_saveAtStart);
        // A moved-from vector has no promised content, so it is emptied explicitly.
        g_saveAtStart.clear();
        g_lastInput->header.game = proof.ToJson();
        // A header over the limit is written again without the saved values; the difficulty, time,
        // frames and result stay in it.
        if (g_lastInput->header.game.size() > qm::kReplayMaxGameBytes) {
            qm::Log::Error("Speed run: the save is too large to keep with the run's replay");
            proof.Save.clear();
            g_lastInput->header.game = proof.ToJson();
        }
    }
    qm::Log::Info(std::string("Speed run ended: ") + (success ? "completed" : "failed") + " in " +
                  FormatClock(seconds) + (SpeedRunAssisted ? " (assisted)" : ""));
    AnalyticsManager::TrackSpeedrunEnd(std::string(TypeName(SpeedRunType)), FormatMinutesSeconds(seconds),
                                       SpeedrunLevel, success);

    NewBest = false;
    // Read before Offer below, which may overwrite the stored best; afterwards the run would be
    // compared with itself. An assisted run gets this comparison too, though it is not offered.
    std::optional<SpeedRunRecord> before = SpeedrunRecords::Best(SpeedRunType);
    HadBest = before.has_value();
    PreviousBestSeconds = before ? before->Seconds : 0;
    PreviousBestSplits = before ? before->Splits : std::vector<double>{};
    if (!SpeedRunAssisted) {
        SpeedRunRecord run;
        run.Seconds = seconds;
        run.Frames = FramesRun;
        run.Success = success;
        run.EndLevel = SpeedrunLevel;
        run.Splits = Splits;
        run.Date = SpeedrunRecords::FormatDate(LocalTimeEnded);
        NewBest = SpeedrunRecords::Offer(SpeedRunType, run);
    }
    // Every run's input is kept as the last one; the best one's beside its time, as its proof.
    if (g_lastInput && !ProofFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(ProofFolder, ec);
        std::string error;
        // The best file is tried only after the last one was written. A failure is logged and does
        // not keep the end scene from loading.
        if (!g_lastInput->Save(ProofPath(SpeedRunType, false), &error) ||
            (NewBest && !g_lastInput->Save(ProofPath(SpeedRunType, true), &error)))
            qm::Log::Error("Speed run: the replay of the run was not saved: " + error);
        if (NewBest) SpeedRunGhost::KeepAsBest(GhostPath(SpeedRunType));
    }
    LoadLevel(Levels::SpeedRunEndScene);
}

const qm::Replay* SpeedrunManager::LastRunInput() {
    // The pointer leads into g_lastInput, so it must not be kept past the start of the next run,
    // which clears the recording.
    return g_lastInput ? &*g_lastInput : nullptr;
}

std::string SpeedrunManager::ProofPath(::SpeedRunType type, bool best) {
    if (ProofFolder.empty()) return {};
    // For Hard this gives bestHard.jsonl or lastHard.jsonl, so each difficulty has its own pair
    // and a new run replaces the file.
    const std::string name = (best ? "best" : "last") + std::string(TypeName(type)) + ".jsonl";
    return (std::filesystem::path(ProofFolder) / name).string();
}

std::string SpeedrunManager::GhostPath(::SpeedRunType type) {
    if (ProofFolder.empty()) return {};
    return (std::filesystem::path(ProofFolder) / ("ghost" + std::string(TypeName(type)) + ".json")).string();
}

void SpeedrunManager::AssistUsed() {
    // The mark is only ever raised here; switching the assist off again during the run does not
    // lower it.
    if (SpeedRunActive) SpeedRunAssisted = true;
}
