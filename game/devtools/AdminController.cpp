#include "game/devtools/AdminController.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UISystem.h"
#include "game/devtools/BuildSettings.h"
#include "game/player/GamepadUiButton.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuItem.h"
#include "game/ui/MenuNavigation.h"

namespace {
[[maybe_unused]] const bool kResetsWithRun =
    qm::RegisterRunStateReset("admin screenshots", [] { AdminController::ScreenshotFolder.clear(); });

bool Pressed(const qm::InputSystem& in, const char* path) {
    std::optional<qm::ControlId> c = qm::FindControl(path);
    return c && in.WasPressedThisFrame(*c);
}
} // namespace

void AdminController::Start() {
    if (!BuildSettings::DeveloperMode) {
        world().Destroy(gameObject());
        return;
    }
    SetupAdminPanel();
}

void AdminController::SetupAdminPanel() {
    if (!gameObject()->transform().parent()) world().DontDestroyOnLoad(gameObject());
    SetupLevelList();
    _set = true;
    SceneChanged(world().activeSceneName());
}

void AdminController::SetupLevelList() {
    LevelList.clear();
    if (LevelManager* lm = LevelManager::Instance.get())
        for (const PixelLevel& entry : lm->GetAllLevels())
            LevelList.push_back(NameOfLevel(entry.LevelName));
    SelectedLevel = 0;
    ShowLevel();
}

void AdminController::SceneChanged(const std::string& scene) {
    _scene = scene;
    if (qm::UIText* t = AdminSceneNameText.get()) t->text = scene;
}

bool AdminController::StepLevel(int direction) {
    const int n = static_cast<int>(LevelList.size());
    if (n == 0) return false;
    SelectedLevel = ((SelectedLevel + direction) % n + n) % n;
    ShowLevel();
    return n > 1;
}

void AdminController::ShowLevel() {
    if (qm::UIText* t = LevelListText.get())
        t->text =
            LevelList.empty() ? std::string("(no levels)") : LevelList[static_cast<size_t>(SelectedLevel)];
}

void AdminController::LoadSelectedLevel() {
    if (SelectedLevel < 0 || SelectedLevel >= static_cast<int>(LevelList.size())) return;
    world().LoadScene(LevelList[static_cast<size_t>(SelectedLevel)]);
    if (qm::GameObject* p = AdminPanel.get()) p->SetActive(false);
}

bool AdminController::panelShown() const {
    qm::GameObject* p = AdminPanel.get();
    return p && p->activeSelf();
}

void AdminController::ToggleAdminPanel() {
    qm::GameObject* p = AdminPanel.get();
    if (!p) return;
    p->SetActive(!p->activeSelf());
    Select(p->activeSelf() ? FirstItem.get() : nullptr);
}

void AdminController::AddCoins() {
    GameDatamanager::AddCoins(CoinsAdded);
}

void AdminController::UnlockAllLevels() {
    if (LevelManager* lm = LevelManager::Instance.get()) lm->UnlockAllLevels();
    GameDatamanager::TutorialFinished();
}

void AdminController::DeletePlayerData() {
    qm::Store().DeleteAll();
    world().RequestQuit();
}

void AdminController::TakeScreenShots() {
    StartRoutine(TakeScreenShotsRoutine());
}

qm::Routine AdminController::TakeScreenShotsRoutine() {
    qm::GameObject* ui = MainUIController::Instance ? MainUIController::Instance->gameObject() : nullptr;
    qm::Ref<qm::GameObject> uiRef = ui;
    const bool uiWasShown = ui && ui->activeSelf();
    if (ui) ui->SetActive(false);
    if (qm::GameObject* b = AdminButton.get()) b->SetActive(false);
    if (qm::GameObject* p = AdminPanel.get()) p->SetActive(false);
    qm::RenderSystem* r = qm::RenderSystem::Of(world());
    if (r) r->RequestCapture();
    // The frame drawn at the end of this one is the first without the UI.
    co_await qm::NextFrame();
    if (r) {
        std::string folder = ScreenshotFolder.empty() ? qm::DefaultDataFolder() : ScreenshotFolder;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::string path = (std::filesystem::path(folder) /
                            ("Screenshot_" + _scene + "_" + std::to_string(_shots.size() + 1) + ".png"))
                               .string();
        if (r->SavePNG(path)) _shots.push_back(path);
    } else {
        qm::Log::Error("Screenshots need a renderer; this run has none");
    }
    co_await qm::WaitRealtime(ScreenshotUIHiddenTime);
    if (qm::GameObject* again = uiRef.get(); again && uiWasShown) again->SetActive(true);
    if (qm::GameObject* b = AdminButton.get()) b->SetActive(true);
}

void AdminController::Select(GamepadUiButton* item) {
    _selection = item;
    SelectMenuItem(Items, item);
}

void AdminController::Update() {
    if (!_set) return;
    if (world().activeSceneName() != _scene) SceneChanged(world().activeSceneName());
    qm::InputSystem* in = qm::InputSystem::Current();
    if (!in || qm::UISystem::Of(world()).WantsTextInput()) return;
    if (Pressed(*in, "<Keyboard>/f1") || Pressed(*in, "<Gamepad>/rightStickPress")) {
        ToggleAdminPanel();
        return;
    }
    if (!panelShown()) return;
    MenuPresses keys;
    if (in->DevicePresent(qm::DeviceKind::Keyboard)) keys = KeyMenuPresses(*in);
    MenuPresses pad;
    if (in->DevicePresent(qm::DeviceKind::Gamepad)) pad = PadMenuPresses(*in);
    for (const MenuPresses& p : {pad, keys}) {
        if (!p.anyMove()) continue;
        if (!_selection) {
            Select(FirstItem.get());
            return;
        }
        if (MenuItem* item = MenuItemOf(_selection.get()))
            FollowMenuItem(*item, p, [this](GamepadUiButton* next) { Select(next); });
        return;
    }
}
