// Screenshots of the people of the game: the town's villagers with a bubble up, the
// merchant stepping up to the wizard in a level, and the merchant's wagon, on a save
// with coins for a potion.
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
};

bool Take(int w, int h, const Shot& shot, const std::string& dir) {
    SessionOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    o.seed = 7;
    auto store = std::make_unique<qm::MemoryStore>();
    store->SetString("GameData2.0.3", R"({"Coins":420,"Deaths":3,"FinishedTutorial":true})");
    o.store = std::move(store);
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
    std::string file = dir + "/people_" + shot.name + ".png";
    return shots::CaptureTo(session, file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qm_people_shots OUT_DIR [WxH]\n");
        return 2;
    }
    std::string dir = argv[1];
    int w = 1920, h = 1080;
    if (argc > 2 && !shots::ParseScreenSize("people_shots", argv[2], w, h)) return 2;
    if (!shots::StartHeadless("people_shots")) return 1;
    const float spawn = __builtin_nanf("");
    const std::vector<Shot> shots = {
        {"town_start", "Town", 12.f, 90},     {"town_circus", "Town", 30.5f, 90},
        {"town_merchant", "Town", 115.f, 90}, {"merchant_steps_up", "W01L02", spawn, 80},
        {"wagon", "UpgradeShop", spawn, 60},
    };
    int code = 0;
    for (const Shot& s : shots)
        if (!Take(w, h, s, dir)) code = 1;
    qm::platform::Shutdown();
    return code;
}
