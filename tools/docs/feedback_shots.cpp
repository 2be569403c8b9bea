// Screenshots of what the screen tells the player about a level: its name on entry,
// the coins a death took, the tally of a finished level over the exit transition, and
// the stars over the doors of finished levels in the first world's room.
//
//     qm_feedback_shots OUT_DIR
//
// Writes OUT_DIR/feedback_<view>.png at 1920 x 1080. Run headless (SDL_VIDEODRIVER=dummy).
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/docs/ShotTool.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/MemoryStore.h"
#include "game/app/GameSession.h"
#include "game/level/Door.h"
#include "game/player/WizardLife.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"

namespace {

struct Shot {
    const char* name;
    const char* scene;
    // What happens once the scene has begun, then how many frames pass before the picture.
    std::function<void(GameSession&)> act;
    int frames;
};

bool Take(const Shot& shot, const std::string& dir) {
    GameSession session(shots::HeadlessOptions(
        1920, 1080, shots::SaveWith(R"({"Coins":36,"Deaths":3,"FinishedTutorial":true})")));
    if (!session.ok() || !session.LoadScene(shot.scene)) {
        std::fprintf(stderr, "feedback_shots: %s did not open: %s\n", shot.scene, session.error().c_str());
        return false;
    }
    session.Frames(2);
    shot.act(session);
    session.Frames(shot.frames);
    std::string file = dir + "/feedback_" + shot.name + ".png";
    return shots::CaptureTo(session, file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_feedback_shots OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!shots::StartHeadless("feedback_shots")) return 1;
    const std::vector<Shot> shots = {
        {"name", "W01L03", [](GameSession&) {}, 40},
        {"coinloss", "W01L03",
         [](GameSession& s) {
             s.Frames(80);
             if (WizardLife* life = WizardLife::Instance.get()) life->ApplyDamage(true);
         },
         20},
        {"tally", "W01L03",
         [](GameSession& s) {
             s.Frames(400);
             GameDatamanager::AddCoins(14);
             for (Door* d : s.world().FindObjectsOfType<Door>())
                 if (d->Unlocks != Levels::None) d->Open();
         },
         60},
        {"room", "LevelSelectW01",
         [](GameSession& s) {
             for (Levels l : {Levels::W01L02, Levels::W01L03, Levels::W01L04, Levels::W01L05})
                 LevelManager::Instance->UnlockLevel(l);
             s.LoadScene("LevelSelectW01");
         },
         60},
    };
    int code = 0;
    for (const Shot& s : shots)
        if (!Take(s, dir)) code = 1;
    qm::platform::Shutdown();
    return code;
}
