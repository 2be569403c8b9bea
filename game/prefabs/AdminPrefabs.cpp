// The tools of developer mode, kept across loads: the admin panel, in the menus' own look (a
// small "Admin" button in the top left corner, and the panel it opens over everything else),
// and the live reload of the running scene's map.
#include "engine/core/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "game/devtools/AdminController.h"
#include "game/devtools/LiveMapReload.h"
#include "game/devtools/SaveScreenshotPanelScript.h"
#include "game/devtools/ScreenshotCapture.h"
#include "game/player/GamepadUiButton.h"
#include "game/prefabs/MenuParts.h"
#include "game/prefabs/Prefabs.h"
#include "game/ui/MenuItem.h"

namespace {
using namespace menu;

// Above the level UI, its menus and the screen transitions.
constexpr int kAdminCanvasOrder = 2000;

void BuildAdminPanel(qm::GameObject& go) {
    auto* canvas = go.AddComponent<qm::Canvas>();
    canvas->FitToScreen();
    canvas->sortingOrder = kAdminCanvasOrder;
    go.AddComponent<qm::UIRect>()->SetStretch();
    auto* admin = go.AddComponent<AdminController>();
    go.AddComponent<LiveMapReload>();
    admin->ScreenshotTool = go.AddComponent<ScreenshotCapture>();
    auto* adminGroup = go.AddComponent<qm::CanvasGroup>();
    AdminController* a = admin;
    Look look(canvas->scaleFactor);

    Item open = Button(look, admin->Items, &go, "AdminButton", "Admin", {0, 1}, {200, 72}, {120, -56}, 36);
    open.button->onClick.Add(open.go, [a] { a->ToggleAdminPanel(); });
    admin->AdminButton = open.go;

    qm::GameObject* panel = Panel(look, &go, "AdminPanel", {900, 910});
    admin->AdminPanel = panel;
    TextAt(panel, "Title", "Admin", 52, pal::kGold, {0.5f, 1}, {800, 80}, {0, -70});
    admin->AdminSceneNameText =
        TextAt(panel, "AdminSceneNameText", "", 36, pal::kIce, {0.5f, 1}, {800, 60}, {0, -140});

    // The level list: the chosen level between its arrows; left and right step it, a press
    // (or the Load button) goes there.
    qm::GameObject* list = Rect(panel, "LevelList", {0.5f, 1}, {800, 96}, {0, -240});
    Item level = MakeItem(look, admin->Items, list);
    admin->LevelListText = TextAt(list, "Level", "", 44, pal::kIce, {0.5f, 0.5f}, {440, 96}, {0, 0});
    Item prev = Button(look, admin->Items, list, "PreviousLevel", "<", {0, 0.5f}, {110, 96}, {55, 0});
    Item next = Button(look, admin->Items, list, "NextLevel", ">", {1, 0.5f}, {110, 96}, {-55, 0});
    prev.button->onClick.Add(prev.go, [a] { a->StepLevel(-1); });
    next.button->onClick.Add(next.go, [a] { a->StepLevel(+1); });
    level.menu->Adjust = [a](int direction) { return a->StepLevel(direction); };
    level.menu->Press = [a] { a->LoadSelectedLevel(); };

    struct Command {
        const char* name;
        const char* text;
        void (AdminController::*run)();
    };
    const Command commands[] = {
        {"LoadLevelButton", "Load level", &AdminController::LoadSelectedLevel},
        {"AddCoinsButton", "Add 1000 coins", &AdminController::AddCoins},
        {"UnlockAllButton", "Unlock all levels", &AdminController::UnlockAllLevels},
        {"ScreenshotsButton", "Screenshots", &AdminController::TakeScreenShots},
        {"DeleteDataButton", "Delete data and quit", &AdminController::DeletePlayerData},
        {"CloseAdminButton", "Close", &AdminController::ToggleAdminPanel},
        {"ScreenshotPanelButton", "Screenshot panel", &AdminController::ShowScreenshotPanel},
    };
    std::vector<Item> items;
    float y = -350;
    for (const Command& c : commands) {
        items.push_back(Button(look, admin->Items, panel, c.name, c.text, {0.5f, 1}, {640, 80}, {0, y}, 40));
        auto run = c.run;
        OnChoose(items.back(), [a, run] { (a->*run)(); });
        y -= 92;
    }
    std::vector<Item*> column{&level};
    for (Item& i : items)
        column.push_back(&i);
    Column(column);
    admin->FirstItem = level.gp;
    panel->SetActive(false);

    // The screenshot panel: take a picture without the UI, save it under the next number, or close.
    qm::GameObject* shots = Panel(look, &go, "ScreenshotPanel", {900, 200});
    admin->ScreenshotPanel = shots;
    auto* script = shots->AddComponent<SaveScreenshotPanelScript>();
    script->screenshotScript = admin->ScreenshotTool;
    script->PanelGroup = adminGroup;
    Item take = Button(look, admin->Items, shots, "ScreenshotButton", "Screenshot", {0.5f, 0.5f}, {260, 80},
                       {-285, 0}, 40);
    Item save = Button(look, admin->Items, shots, "SaveButton", "Save", {0.5f, 0.5f}, {260, 80}, {0, 0}, 40);
    Item cancel =
        Button(look, admin->Items, shots, "CancelButton", "Cancel", {0.5f, 0.5f}, {260, 80}, {285, 0}, 40);
    script->screenshotButton = take.button;
    script->saveButton = save.button;
    script->cancelButton = cancel.button;
    Row({&take, &save, &cancel});
    shots->SetActive(false);
}
} // namespace

void RegisterAdminPrefabs() {
    qm::Prefab::Register("AdminCanvas", [](qm::GameObject& go) { BuildAdminPanel(go); });
}
