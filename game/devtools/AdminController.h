#pragma once
// The admin panel of developer mode: a button in the top left corner (or F1, or the pad's
// right stick press) opens a panel that jumps straight to any level of the level record,
// adds 1000 coins, unlocks every level and the tutorial, wipes the save and quits, and
// takes the screenshots with the in-game UI hidden. It lives across scene loads and shows
// the loaded scene's name. Without developer mode it removes itself before its first frame.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {
class UIText;
}
class GamepadUiButton;
class ScreenshotCapture;

class AdminController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(AdminController)
    static constexpr int CoinsAdded = 1000;
    static constexpr double ScreenshotUIHiddenTime = 2.0;

    qm::Ref<qm::GameObject> AdminPanel;
    qm::Ref<qm::GameObject> AdminButton;
    qm::Ref<qm::UIText> AdminSceneNameText;
    // Takes and saves the screenshots.
    qm::Ref<ScreenshotCapture> ScreenshotTool;
    // The screenshot panel (take, save, cancel), opened from the admin panel.
    qm::Ref<qm::GameObject> ScreenshotPanel;
    // The level list: the names, the chosen one and the text showing it.
    std::vector<std::string> LevelList;
    int SelectedLevel = 0;
    qm::Ref<qm::UIText> LevelListText;
    // The panel's items for the keys and the pad, and the one chosen.
    std::vector<qm::Ref<GamepadUiButton>> Items;
    qm::Ref<GamepadUiButton> FirstItem;

    void SetupAdminPanel();
    void SetupLevelList();
    void SceneChanged(const std::string& scene);
    void LoadSelectedLevel();
    void ToggleAdminPanel();
    void AddCoins();
    void UnlockAllLevels();
    void DeletePlayerData();
    void TakeScreenShots();
    void ShowScreenshotPanel();
    // Steps the chosen level by -1 or +1 (wrapping round); false when the list is empty.
    bool StepLevel(int direction);

    bool panelShown() const;
    // The screenshots written so far by this panel.
    const std::vector<std::string>& screenshotsTaken() const { return _shots; }

    void Start() override;
    void Update() override;

  private:
    qm::Routine TakeScreenShotsRoutine();
    void ShowLevel();
    void Select(GamepadUiButton* item);

    std::string _scene;
    qm::Ref<GamepadUiButton> _selection;
    std::vector<std::string> _shots;
    bool _set = false;
};
