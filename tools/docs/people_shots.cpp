// Screenshots of the people of the game: the town's villagers with a bubble up, the
// merchant stepping up to the wizard in a level and talking to him once he walks up,
// and the merchant's wagon, on a save with coins for a potion.
//
//     qm_people_shots OUT_DIR [WxH]      (default size: 1920x1080)
//
// Writes OUT_DIR/people_<view>.png. Run headless (SDL_VIDEODRIVER=dummy).
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/docs/ShotTool.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/MemoryStore.h"
#include "game/app/GameSession.h"
#include "game/player/WizardController.h"

namespace {

struct Shot {
    const char* name;
    const char* scene;
    // Where the wizard stands (x only, world units; NaN keeps the spawn), and the frames before the picture.
    float wizardX;
    int frames;
    // Then frames of walking right (to the merchant who has stepped up), and of standing again.
    int walk = 0;
    int stand = 0;
};

bool Take(int w, int h, const Shot& shot, const std::string& dir) {
    auto store = shots::SaveWith(R"({"Coins":420,"Deaths":3,"FinishedTutorial":true})");
    SessionOptions o = shots::HeadlessOptions(w, h, std::move(store));
    GameSession session(std::move(o));
    if (!session.ok() || !session.LoadScene(shot.scene)) {
        std::fprintf(stderr, "people_shots: %s did not open: %s\n", shot.scene, session.error().c_str());
        return false;
    }
    session.Frames(2);
    if (WizardController* wiz = WizardController::Instance.get(); wiz && shot.wizardX == shot.wizardX) {
        qm::Vec3 p = wiz->transform().position();
        wiz->transform().SetPosition({shot.wizardX, p.y + 0.1f, p.z});
    }
    session.Frames(shot.frames);
    if (shot.walk > 0) {
        session.input().SetControl("<Keyboard>/d", 1);
        session.Frames(shot.walk);
        session.input().SetControl("<Keyboard>/d", 0);
        session.Frames(shot.stand);
    }
    std::string file = dir + "/people_" + shot.name + ".png";
    return shots::CaptureTo(session, file);
}

} // namespace

int main(int argc, char** argv) {
    std::string dir;
    int w = 0, h = 0;
    if (int code = shots::StartWithDirAndSize("people_shots", argc, argv, dir, w, h)) return code;
    const float spawn = __builtin_nanf("");
    const std::vector<Shot> shots = {
        {"town_start", "Town", 5.6f, 90},
        {"town_circus", "Town", 31.8f, 90},
        {"town_costumes", "Town", 54.f, 90},
        {"town_coins", "Town", 100.8f, 90},
        {"town_merchant", "Town", 117.8f, 90},
        {"merchant_steps_up", "W01L02", spawn, 80},
        {"merchant_talks", "W01L02", spawn, 70, 20, 30},
        {"wagon", "UpgradeShop", 21.8f, 60},
    };
    int code = 0;
    for (const Shot& s : shots)
        if (!Take(w, h, s, dir)) code = 1;
    qm::platform::Shutdown();
    return code;
}
