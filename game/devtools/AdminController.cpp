/*
 * Runs the developer panel: level picking, coins, unlocking, wiping the player's data and
 * screenshots. Start removes the whole object unless developer mode is on; otherwise setup fills
 * the level list and sets the flag that Update waits for. From then on Update follows scene
 * changes, opens and closes the panel and moves the menu selection by keyboard or gamepad.
 */
#include "game/devtools/AdminController.h"
#include "game/devtools/ScreenshotCapture.h"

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
#include "game/services/AnalyticsManager.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuItem.h"
#include "game/ui/MenuNavigation.h"

namespace {

// A path that names no known control counts as not pressed.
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
    // Only an object without a parent is kept across scene loads here; one with a parent shares
    // its parent's fate.
    if (!gameObject()->transform().parent()) world().DontDestroyOnLoad(gameObject());
    SetupLevelList();
    _set = true;
    SceneChanged(world().activeSceneName());
}

// Without a level manager the list stays empty, which the label shows as "(no levels)" and the
// step and load methods both check for.
void AdminController::SetupLevelList() {
    LevelList.clear();
    if (LevelManager* lm = LevelManager::Instance.get())
        for (const PixelLevel& entry : lm->GetAllLevels())
            LevelList.push_back(NameOfLevel(entry.LevelName));
    SelectedLevel = 0;
    ShowLevel();
}

// The stored name is what Update compares with the active scene, and it is also handed to the
// screenshot tool.
void AdminController::SceneChanged(const std::string& scene) {
    _scene = scene;
    if (qm::UIText* t = AdminSceneNameText.get()) t->text = scene;
}

bool AdminController::StepLevel(int direction) {
    const int n = static_cast<int>(LevelList.size());
    if (n == 0) return false;
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With 5 levels, stepping back from 0 gives -1, then 4; stepping on from 4 gives 0.
    SelectedLevel = ((SelectedLevel + direction) % n + n) % n;
    ShowLevel();
    // With a single level the step lands on the same entry, so nothing has changed.
    return n > 1;
}

void AdminController::ShowLevel() {
    if (qm::UIText* t = LevelListText.get())
        t->text =
            LevelList.empty() ? std::string("(no levels)") : LevelList[static_cast<size_t>(SelectedLevel)];
}

void AdminController::LoadSelectedLevel() {
    // Also covers the empty list, where SelectedLevel is 0 but there is no entry 0.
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
    // Opening starts the selection at the first item and closing clears it, so no old selection is
    // left for the next opening.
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
    // The choice to send play statistics went with the store: nothing is sent until it is made again.
    AnalyticsManager::ApplyStoredChoice();
    world().RequestQuit();
}

void AdminController::TakeScreenShots() {
    StartRoutine(TakeScreenShotsRoutine());
}

void AdminController::ShowScreenshotPanel() {
    if (qm::GameObject* p = AdminPanel.get()) p->SetActive(false);
    if (qm::GameObject* p = ScreenshotPanel.get()) p->SetActive(true);
}

qm::Routine AdminController::TakeScreenShotsRoutine() {
    qm::GameObject* ui = MainUIController::Instance ? MainUIController::Instance->gameObject() : nullptr;
    qm::Ref<qm::GameObject> uiRef = ui;
    // Remembered so that a UI which was already hidden is not switched on by the screenshot.
    const bool uiWasShown = ui && ui->activeSelf();
    // Brings back the UI and the admin button but not the panel, which stays closed after a
    // screenshot. It runs after the waits, so each object is looked up again and skipped if gone.
    auto show = [this, uiRef, uiWasShown] {
        if (qm::GameObject* again = uiRef.get(); again && uiWasShown) again->SetActive(true);
        if (qm::GameObject* b = AdminButton.get()) b->SetActive(true);
    };
    ScreenshotCapture* tool = ScreenshotTool.get();
    // Checked before anything is hidden, so leaving here needs no restoring.
    if (!tool) {
        qm::Log::Error("The admin panel has no screenshot tool");
        co_return;
    }
    // The tool adds to _shots, so a list that has grown afterwards is the sign that a screenshot
    // was taken.
    const size_t before = _shots.size();
    co_await tool->CaptureAndSaveAll(_scene, &_shots, [this, ui] {
        if (ui) ui->SetActive(false);
        if (qm::GameObject* b = AdminButton.get()) b->SetActive(false);
        if (qm::GameObject* p = AdminPanel.get()) p->SetActive(false);
    });
    // The UI stays hidden a while after a screenshot; after a failure it is back at once.
    if (_shots.size() > before) co_await qm::WaitRealtime(ScreenshotUIHiddenTime);
    show();
}

// Keeps the item that Update moves on from; null means nothing is selected.
void AdminController::Select(GamepadUiButton* item) {
    _selection = item;
    SelectMenuItem(Items, item);
}

void AdminController::Update() {
    if (!_set) return;
    // Scene changes are noticed by comparing names each frame, so reloading a scene of the same
    // name does not count as one.
    if (world().activeSceneName() != _scene) SceneChanged(world().activeSceneName());
    qm::InputSystem* in = qm::InputSystem::Current();
    // While a text field wants input, keys belong to the typing and neither toggle the panel nor
    // move the selection.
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
    // The gamepad comes first and each path with a move returns, so at most one device moves the
    // selection in a frame.
    for (const MenuPresses& p : {pad, keys}) {
        if (!p.anyMove()) continue;
        // With nothing selected the first press only selects the first item, whatever its
        // direction.
        if (!_selection) {
            Select(FirstItem.get());
            return;
        }
        if (MenuItem* item = MenuItemOf(_selection.get()))
            FollowMenuItem(*item, p, [this](GamepadUiButton* next) { Select(next); });
        return;
    }
}
