// Screenshots of the in-game menus for the README: the pause menu, its dialog and
// camera page, the controls page waiting for a key, the touch-button editor, a hit flash, the secret banner,
// the touch-button and assists pages and the touch buttons at their largest, each at a few screen sizes, in
// the first level of the moor.
//
//     qm_menu_shots OUT_DIR [WxH...]      (default sizes: 1920x1080 1280x720 2340x1080)
//
// Writes OUT_DIR/<shot>_<W>x<H>.png. Run headless (SDL_VIDEODRIVER=dummy).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/docs/ShotTool.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/UIRect.h"
#include "game/app/GameSession.h"
#include "game/player/GamepadUiButton.h"
#include "game/player/TouchButtonSettings.h"
#include "game/state/AssistSettings.h"
#include "game/ui/ControlsPanel.h"
#include "game/ui/MainUIController.h"

namespace {

struct Shot {
    const char* name;
    // What the player does, then how many frames pass before the picture.
    std::function<void(MainUIController&)> act;
    int frames;
    // Stored settings the run starts with, and whether it is played by touch.
    std::vector<std::pair<std::string, int>> settings = {};
    bool touch = false;
    // What the player does next, once those frames have passed, and the frames after it.
    std::function<void(MainUIController&)> then = nullptr;
    int thenFrames = 0;
};

// The index of the controls page among the menu's settings pages.
size_t ControlsPage(MainUIController& ui) {
    for (size_t i = 0; i < ui.SettingsPages.size(); ++i) {
        qm::UIRect* panel = ui.SettingsPages[i].Panel.get();
        if (panel && panel->gameObject()->GetComponent<ControlsPanel>()) return i;
    }
    return ui.SettingsPages.size();
}

bool Take(int w, int h, const Shot& shot, const std::string& dir) {
    SessionOptions o = shots::HeadlessOptions(w, h, std::make_unique<qm::MemoryStore>());
    for (const auto& [key, value] : shot.settings)
        o.store->SetInt(key, value);
    o.touch = shot.touch;
    GameSession session(std::move(o));
    if (!session.ok() || !session.LoadScene("W01L01")) {
        std::fprintf(stderr, "menu_shots: the game did not start: %s\n", session.error().c_str());
        return false;
    }
    session.Frames(100); // the wizard is in, the enter transition has ended
    MainUIController* ui = MainUIController::Instance.get();
    if (!ui) {
        std::fprintf(stderr, "menu_shots: the level has no UI\n");
        return false;
    }
    shot.act(*ui);
    session.Frames(shot.frames);
    if (shot.then) {
        shot.then(*ui);
        session.Frames(shot.thenFrames);
    }
    std::string file = dir + "/" + shot.name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    return shots::CaptureTo(session, file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qm_menu_shots OUT_DIR [WxH...]\n");
        return 2;
    }
    std::string dir = argv[1];
    std::vector<std::pair<int, int>> sizes;
    for (int i = 2; i < argc; ++i) {
        int w = 0, h = 0;
        if (!shots::ParseScreenSize("menu_shots", argv[i], w, h)) return 2;
        sizes.push_back({w, h});
    }
    if (sizes.empty()) sizes = {{1920, 1080}, {1280, 720}, {2340, 1080}};
    if (!shots::StartHeadless("menu_shots")) return 1;
    auto open = [](MainUIController& ui) { ui.TogglePause(); };
    // The keys' gold frame on an item of the page.
    auto choose = [](GamepadUiButton* b) { return [b](MainUIController& ui) { ui.SelectGPButton(b); }; };
    const std::vector<Shot> shots = {
        {"pause",
         [&](MainUIController& ui) {
             open(ui);
             choose(ui.VolumeGPSlider.get())(ui);
         },
         40},
        {"dialog",
         [&](MainUIController& ui) {
             open(ui);
             ui.SelectGPButton(ui.AreYouSureCancelGPButton.get());
             ui.QuitGame();
         },
         40},
        {"camera",
         [&](MainUIController& ui) {
             open(ui);
             ui.SelectGPButton(ui.ExitGameGPButton.get());
             ui.ShowSettingsPage(0);
         },
         40},
        {"controls",
         [&](MainUIController& ui) {
             open(ui);
             ui.SelectGPButton(ui.ExitGameGPButton.get());
             if (size_t i = ControlsPage(ui); i < ui.SettingsPages.size()) ui.ShowSettingsPage(i);
         },
         40,
         {},
         false,
         // Jump's keys chosen: the page waits for the key.
         [](MainUIController& ui) {
             size_t index = ControlsPage(ui);
             if (index >= ui.SettingsPages.size()) return;
             auto* page = ui.SettingsPages[index].Panel->gameObject()->GetComponent<ControlsPanel>();
             for (size_t i = 0; i < page->Rows.size(); ++i) {
                 if (page->Rows[i].action != "Jump") continue;
                 ui.SelectGPButton(page->Rows[i].KeyboardCell.get());
                 page->Choose(i, qm::DeviceKind::Keyboard);
             }
         },
         10},
        {"layout", [&](MainUIController& ui) { ui.ShowButtonsPositionManager(); }, 40},
        {"hit", [](MainUIController& ui) { ui.FlashDamage(); }, 2},
        {"secret", [](MainUIController& ui) { ui.SecretFound(); }, 30},
        {"touch",
         [&](MainUIController& ui) {
             open(ui);
             ui.SelectGPButton(ui.ExitGameGPButton.get());
             ui.ShowSettingsPage(2);
         },
         40,
         {{TouchButtonSettings::SizeKey, 130}, {TouchButtonSettings::OpacityKey, 60}}},
        {"assists",
         [&](MainUIController& ui) {
             open(ui);
             ui.SelectGPButton(ui.ExitGameGPButton.get());
             ui.ShowSettingsPage(3);
         },
         40,
         {{AssistSettings::GameSpeedKey, 70}, {AssistSettings::InvincibleKey, 1}}},
        // The buttons at their largest and half seen through, as a thumb finds them.
        {"buttons",
         [](MainUIController&) {},
         10,
         {{TouchButtonSettings::SizeKey, 150}, {TouchButtonSettings::OpacityKey, 50}},
         true},
    };
    int code = 0;
    for (auto [w, h] : sizes)
        for (const Shot& s : shots)
            if (!Take(w, h, s, dir)) code = 1;
    qm::platform::Shutdown();
    return code;
}
