// Screenshots of the shop for the README: its counter (the upgrades) and its wardrobe
// (the costumes), each at a few screen sizes, on a save with some coins and three
// costumes owned, the keys' gold frame on an item.
//
//     qm_shop_shots OUT_DIR [WxH...]      (default sizes: 1920x1080 1280x720 2340x1080)
//
// Writes OUT_DIR/shop_<view>_<W>x<H>.png. Run headless (SDL_VIDEODRIVER=dummy).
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
#include "game/player/GamepadUiButton.h"
#include "game/ui/ShopUIController.h"

namespace {

struct Shot {
    const char* name;
    // Chooses what the picture shows, then how many frames pass before it.
    std::function<void(ShopUIController&, qm::World&)> act;
    int frames;
};

GamepadUiButton* ItemNamed(qm::World& w, const char* name) {
    qm::GameObject* go = w.FindIncludingInactive(name);
    return go ? go->GetComponent<GamepadUiButton>() : nullptr;
}

bool Take(int w, int h, const Shot& shot, const std::string& dir) {
    auto store = shots::SaveWith(R"({"Coins":420,"Deaths":3,"FinishedTutorial":true})");
    store->SetString("WizardData2.0.3", R"({"Health":3,"Damage":2,"Costume":4,"UnlockedCostumes":[0,1,4]})");
    SessionOptions o = shots::HeadlessOptions(w, h, std::move(store));
    GameSession session(std::move(o));
    if (!session.ok() || !session.LoadScene("Shop")) {
        std::fprintf(stderr, "shop_shots: the shop did not open: %s\n", session.error().c_str());
        return false;
    }
    session.Frames(60); // the enter transition has ended
    ShopUIController* shop = ShopUIController::Instance.get();
    if (!shop) {
        std::fprintf(stderr, "shop_shots: the scene has no shop\n");
        return false;
    }
    shot.act(*shop, session.world());
    session.Frames(shot.frames);
    std::string file =
        dir + "/shop_" + shot.name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    return shots::CaptureTo(session, file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qm_shop_shots OUT_DIR [WxH...]\n");
        return 2;
    }
    std::string dir = argv[1];
    std::vector<std::pair<int, int>> sizes;
    for (int i = 2; i < argc; ++i) {
        int w = 0, h = 0;
        if (!shots::ParseScreenSize("shop_shots", argv[i], w, h)) return 2;
        sizes.push_back({w, h});
    }
    if (sizes.empty()) sizes = {{1920, 1080}, {1280, 720}, {2340, 1080}};
    if (!shots::StartHeadless("shop_shots")) return 1;
    const std::vector<Shot> shots = {
        {"counter", [](ShopUIController& s, qm::World& w) { s.Select(ItemNamed(w, "HealthWare")); }, 30},
        {"wardrobe",
         [](ShopUIController& s, qm::World& w) {
             s.Select(ItemNamed(w, "CostumesButton"));
             s.ShowCostumesPanel();
             s.Select(ItemNamed(w, "CostumeCard7"));
         },
         30},
    };
    int code = 0;
    for (auto [w, h] : sizes)
        for (const Shot& s : shots)
            if (!Take(w, h, s, dir)) code = 1;
    qm::platform::Shutdown();
    return code;
}
