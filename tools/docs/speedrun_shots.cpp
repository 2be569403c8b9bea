// Screenshots of speed runs for the README: the museum's hall (the secrets, the costumes owned, a
// trophy per world) and its three speed-run doors with their plaques of best times, a run with its
// clock, the result of a finished run and of a failed one with their splits against the best run's
// (ahead in green, behind in red), and the best run's ghost walking ahead of the wizard in a level.
//
//     qm_speedrun_shots OUT_DIR [WxH]
//
// Writes OUT_DIR/speedrun_<view>.png (1920 x 1080 unless given). Run headless (SDL_VIDEODRIVER=dummy).
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/docs/ShotTool.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/app/GameSession.h"
#include "game/camera/CameraSettings.h"
#include "game/level/Door.h"
#include "game/player/SpeedRunGhost.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/LevelManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/SpeedrunRecords.h"
#include "game/state/WizardManager.h"

namespace {

const char* kTool = "speedrun_shots";

// The levels of a whole run in the order it passes them, from the first world's second level.
std::vector<std::string> RunLevels() {
    std::vector<std::string> out;
    for (int w = 1; w <= 4; ++w)
        for (int l = (w == 1 ? 2 : 1); l <= 10; ++l) {
            char name[8];
            std::snprintf(name, sizeof name, "W%02dL%02d", w, l);
            out.push_back(name);
        }
    return out;
}

// A best run kept for each difficulty: a finished Normal run, a Hard one that reached the third
// world, a Hardcore one that fell in the first.
void StoreBests() {
    auto record = [](double seconds, bool success, const std::string& end, int exits, double perLevel) {
        SpeedRunRecord r;
        r.Seconds = seconds;
        r.Frames = static_cast<long long>(seconds * 60);
        r.Success = success;
        r.EndLevel = end;
        for (int i = 0; i < exits; ++i)
            r.Splits.push_back(perLevel * (i + 1) + (i % 3) * 4.5);
        r.Date = "2027-01-02 21:40";
        return r;
    };
    SpeedrunRecords::Offer(SpeedRunType::Normal, record(2843.5, true, "W04L10", 38, 73));
    SpeedrunRecords::Offer(SpeedRunType::Hard, record(1567.2, false, "W03L02", 20, 76));
    SpeedrunRecords::Offer(SpeedRunType::Hardcore, record(262.9, false, "W01L05", 3, 81));
}

std::unique_ptr<GameSession> Start(int w, int h) {
    auto store = shots::SaveWith(R"({"Coins":412,"Deaths":17,"FinishedTutorial":true})");
    SessionOptions o = shots::HeadlessOptions(w, h, std::move(store));
    auto session = std::make_unique<GameSession>(std::move(o));
    if (!session->ok()) {
        std::fprintf(stderr, "%s: the game did not start: %s\n", kTool, session->error().c_str());
        return nullptr;
    }
    return session;
}

bool Load(GameSession& s, const char* scene) {
    if (s.LoadScene(scene)) return true;
    std::fprintf(stderr, "%s: %s did not open\n", kTool, scene);
    return false;
}

void PutWizardAt(float x) {
    if (WizardController* w = WizardController::Instance.get()) {
        w->transform().SetPosition({x, w->transform().position().y});
        w->WizardBody->SetVelocity({0, 0});
    }
}

// Steps until the scene is `name`, at most `frames` frames.
bool StepUntil(GameSession& s, const std::string& name, int frames = 600) {
    for (int i = 0; i < frames && s.world().activeSceneName() != name; ++i)
        s.Frame();
    if (s.world().activeSceneName() == name) return true;
    std::fprintf(stderr, "%s: %s never came\n", kTool, name.c_str());
    return false;
}

// Walks right for `seconds`, with a jump now and then over what stands in the way.
void WalkRight(GameSession& s, double seconds) {
    qm::InputSystem& in = s.input();
    in.SetControl("<Keyboard>/d", 1);
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames && SpeedrunManager::SpeedRunActive; ++i) {
        if (i % 50 == 10) in.SetControl("<Keyboard>/w", 1);
        if (i % 50 == 30) in.SetControl("<Keyboard>/w", 0);
        s.Frame();
    }
    in.SetControl("<Keyboard>/d", 0);
    in.SetControl("<Keyboard>/w", 0);
}

// A run's end as the result screen reads it: the difficulty, how it ended, its time, its splits, and the
// best run it is set against.
void ShowResult(GameSession& s, SpeedRunType type, bool success, double seconds, size_t exits,
                const std::vector<double>& best, double bestSeconds) {
    SpeedrunManager::SpeedRunActive = false;
    SpeedrunManager::SpeedRunType = type;
    SpeedrunManager::SpeedrunSuccess = success;
    const std::vector<std::string> levels = RunLevels();
    SpeedrunManager::SpeedrunLevel = success ? "W04L10" : levels[exits];
    SpeedrunManager::TimeSpeedrunStarted = 0;
    SpeedrunManager::TimeSpeedrunEnded = seconds;
    SpeedrunManager::Splits.clear();
    SpeedrunManager::SplitLevels.clear();
    for (size_t i = 0; i < exits; ++i) {
        // Ahead of the best early on, losing it in places later.
        const double b = i < best.size() ? best[i] : 70.0 * static_cast<double>(i + 1);
        SpeedrunManager::Splits.push_back(b + (i % 4 == 1 ? 6.3 : -3.1) + static_cast<double>(i) * 0.4);
        SpeedrunManager::SplitLevels.push_back(levels[i]);
    }
    SpeedrunManager::HadBest = true;
    SpeedrunManager::PreviousBestSeconds = bestSeconds;
    SpeedrunManager::PreviousBestSplits = best;
    SpeedrunManager::NewBest = success && seconds < bestSeconds;
    s.LoadScene("SpeedRunEndScene");
}

struct Shot {
    const char* name;
    // Everything from a started game to the moment of the picture; false when something did not come.
    std::function<bool(GameSession&)> play;
};

} // namespace

int main(int argc, char** argv) {
    std::string dir;
    int w = 0, h = 0;
    if (int code = shots::StartWithDirAndSize(kTool, argc, argv, dir, w, h)) return code;
    const std::string proofs = (std::filesystem::path(dir) / "speedruns").string();

    const std::vector<Shot> shots = {
        {"hall",
         [](GameSession& s) {
             StoreBests();
             if (!Load(s, "Museum")) return false;
             LevelManager::Instance->UnlockLevel(Levels::W02L01); // the knight is beaten
             LevelManager::Instance->UnlockLevel(Levels::W03L01); // and the tree
             for (int c : {2, 3, 5})
                 WizardManager::Instance->SetCostume(c);
             WizardManager::Instance->SetCostume(0);
             if (!Load(s, "Museum")) return false;
             s.Frames(90);
             PutWizardAt(31.5f);
             s.Frames(60);
             return true;
         }},
        // Drawn one zoom step out, as the camera settings offer, so that all three doors are in view.
        {"doors",
         [](GameSession& s) {
             StoreBests();
             CameraSettings::SetCameraZoom(-1);
             if (!Load(s, "Museum")) return false;
             s.Frames(90);
             PutWizardAt(77.5f);
             s.Frames(60);
             return true;
         }},
        {"run",
         [](GameSession& s) {
             if (!Load(s, "Museum")) return false;
             s.Frames(30);
             SpeedrunManager::StartSpeedRun(SpeedRunType::Hard);
             if (!StepUntil(s, "W01L02")) return false;
             s.Frames(60);
             WalkRight(s, 1.5);
             s.Frames(500);
             if (!SpeedrunManager::SpeedRunActive)
                 std::fprintf(stderr, "%s: the run ended in %s\n", kTool,
                              SpeedrunManager::SpeedrunLevel.c_str());
             return SpeedrunManager::SpeedRunActive;
         }},
        {"success",
         [](GameSession& s) {
             StoreBests();
             const auto best = SpeedrunRecords::Best(SpeedRunType::Normal);
             if (!Load(s, "Museum")) return false;
             ShowResult(s, SpeedRunType::Normal, true, 2811.4, best->Splits.size(), best->Splits,
                        best->Seconds);
             s.Frames(90);
             return true;
         }},
        {"failure",
         [](GameSession& s) {
             StoreBests();
             const auto best = SpeedrunRecords::Best(SpeedRunType::Hard);
             if (!Load(s, "Museum")) return false;
             ShowResult(s, SpeedRunType::Hard, false, 1236.8, 15, best->Splits, best->Seconds);
             s.Frames(90);
             return true;
         }},
        // A first run walks along the level and falls; it is the best, so the second run, begun with the
        // ghost switched on and two seconds late off the mark, sees the ghost ahead of it.
        {"ghost",
         [proofs](GameSession& s) {
             std::filesystem::create_directories(proofs);
             SpeedrunManager::ProofFolder = proofs;
             SpeedRunGhost::SetShown(true);
             for (int run = 0; run < 2; ++run) {
                 if (!Load(s, "Museum")) return false;
                 s.Frames(30);
                 SpeedrunManager::StartSpeedRun(SpeedRunType::Normal);
                 if (!StepUntil(s, "W01L02")) return false;
                 if (run == 0) {
                     WalkRight(s, 12);
                     if (WizardLife* life = WizardLife::Instance.get()) life->Die();
                     if (!StepUntil(s, "SpeedRunEndScene")) return false;
                     s.Frames(10);
                 } else {
                     s.Frames(150);
                     WalkRight(s, 4.5);
                 }
             }
             SpeedrunManager::ProofFolder.clear();
             return SpeedrunManager::SpeedRunActive;
         }},
    };
    int code = 0;
    for (const Shot& shot : shots) {
        std::unique_ptr<GameSession> session = Start(w, h);
        if (!session) return 1;
        if (!shot.play(*session)) {
            std::fprintf(stderr, "%s: the %s shot did not come about\n", kTool, shot.name);
            code = 1;
            continue;
        }
        if (!shots::CaptureTo(*session, dir + "/speedrun_" + shot.name + ".png")) code = 1;
    }
    qm::platform::Shutdown();
    return code;
}
