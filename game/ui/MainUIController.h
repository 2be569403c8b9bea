#pragma once
// The in-game UI of a scene: the pause menu that slides in from below (the master
// volume, the settings pages, the way to town and to the shop, quitting and the full
// reset behind a confirmation), its navigation by pad and keyboard, the banner of a
// found secret, the secret-word panel, the red flash of a hit, the speed-run clock and
// the frame-rate counter of developer mode.
//
// Every scene begins unpaused when its UI starts. Escape, and the pad's back button,
// step back one level: a closed menu opens, a dialog or settings page goes back to the
// main page, the main page closes the menu. The pad's start button opens and closes it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

namespace qm {
class Canvas;
class CanvasGroup;
class UIImage;
class UIRect;
class UISlider;
class UIText;
class UITextField;
class InputSystem;
} // namespace qm

class ChangeButtonSizeController;
class GamepadUiButton;
class MenuItem;

class MainUIController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MainUIController)
    static qm::Ref<MainUIController> Instance;

    static constexpr const char* QuitMessage = "Are you sure you want to quit the game?";
    static constexpr const char* ResetMessage = "Are you sure you want to reset your progress?";
    static constexpr float PauseSlideTime = 0.3f;
    static constexpr float DialogFlipTime = 0.15f;
    static constexpr float SliderStep = 0.2f;
    static constexpr float BannerMoveTime = 0.3f;
    static constexpr float BannerStayTime = 3.f;
    static constexpr float FlashAlpha = 0.15f;
    static constexpr float FlashFadeTime = 0.2f;
    static constexpr float SecretPanelFadeTime = 0.5f;

    qm::Ref<qm::UIImage> PausePanelBGImage;
    std::optional<qm::Sprite> MobilePauseBG;
    std::optional<qm::Sprite> OtherPauseBG;
    qm::Ref<qm::UIImage> DamageFlashImage;
    qm::Ref<qm::GameObject> MobileButtonsPanel;
    qm::Ref<qm::CanvasGroup> CanvasGroup;
    qm::Ref<qm::UIText> AreYouSureText;
    qm::Ref<qm::UIText> SpeedRunTimeText;
    std::function<void()> _areYouSureAction;
    qm::Ref<ChangeButtonSizeController> ButtonPositionsManager;
    qm::Ref<qm::GameObject> WebKeysInstructions;
    qm::Ref<qm::UIText> SecretFoundText;
    qm::Ref<qm::UISlider> MasterVolumeSlider;
    qm::Ref<qm::UIRect> PausePanel;
    qm::Vec2 _pauseOutPos{};
    qm::Ref<qm::Canvas> TheCanvas;
    qm::Ref<qm::UIRect> SecretFoundPanel;
    qm::Vec2 _secretFoundOutPos{};
    qm::Ref<qm::CanvasGroup> SecretWordEntryPanel;
    qm::Ref<qm::UITextField> SecretEntryField;
    qm::Ref<qm::GameObject> FPSCounter;
    qm::Ref<qm::Canvas> CanvasScaler; // the canvas's scale factor
    qm::Ref<qm::GameObject> WebOptionalPanel;
    qm::Ref<qm::GameObject> MobileOptionalPanel;
    qm::Ref<qm::UIRect> MainPausePanel;
    qm::Ref<qm::UIRect> AreYouSurePanel;
    bool _paused = false;
    qm::Ref<GamepadUiButton> ExitGameGPButton;
    qm::Ref<GamepadUiButton> ResetProgressGPButton;
    qm::Ref<GamepadUiButton> VolumeGPSlider;
    qm::Ref<GamepadUiButton> AreYouSureConfirmGPButton;
    qm::Ref<GamepadUiButton> AreYouSureCancelGPButton;
    std::vector<qm::Ref<GamepadUiButton>> AllGPButtons;
    qm::Ref<GamepadUiButton> _currentGPSelection;

    // Settings pages that stand in for the main page (the camera's, say), each opened
    // by an item of the main page, which is selected again on the way back.
    struct SettingsPage {
        qm::Ref<qm::UIRect> Panel;
        qm::Ref<GamepadUiButton> OpenedBy;
        qm::Ref<GamepadUiButton> FirstItem;
    };
    std::vector<SettingsPage> SettingsPages;
    // A page that takes the keys and the pad for itself for a while (the controls page
    // while it waits for a press): asked first each frame, and while it answers true
    // the menu's own keys and buttons do nothing.
    std::function<bool(qm::InputSystem&)> InputGrab;
    qm::Ref<qm::UIText> FPSText;
    // Where the secret-word check plugs in: it gets the typed word and a callback for
    // its answer. Without one, every word is answered at once (and the panel closes).
    static inline std::function<void(const std::string& word, std::function<void(bool)> answer)>
        SecretEntryCheck;

    void TogglePause();
    void SecretFound();
    void ShowSecretEntryPanel();
    void CheckSecret();
    void HideSecretEntryPanel();
    void FlashDamage();
    void QuitGame();
    void ResetEverything();
    void ShowAreYouSurePanel(std::function<void()> action, const std::string& msg);
    void ConfirmAreYouSure();
    void CancelAreYouSure();
    void LoadStore();
    void LoadTown();
    void VolumeChanged();
    void UpdateMasterVolumeSlider();
    void ShowButtonsPositionManager();
    void CloseWebKeys();
    // The photo button: the shutter's sound, then a picture of the level without any UI (the whole
    // canvas group faded out for its frame) kept as quillmoor.png and handed to the share sheet; the
    // UI comes back when the sheet answers. Nothing while a picture is being shared.
    void TakePhoto();
    // Called by the camera's exit and entry transitions; they leave the UI as it is.
    void HideUI() {}
    void ShowUI() {}
    void SelectGPButton(GamepadUiButton* gamepadUiButton);
    void SetInitialGPUIState();
    void InitUI();
    void UpdateSpeedrunTime();
    void ListenForGamepadControl();

    // Opens a settings page in place of the main page, and back.
    void ShowSettingsPage(size_t index);
    void CloseSettingsPage();
    // Escape, and the pad's back button: open a closed menu, else step back one level.
    void Back();

    // The clock's text for a run this many seconds long: hours, minutes and seconds,
    // two digits each; whole days are not shown.
    static std::string FormatSpeedrunTime(double seconds);
    // "Secret found {0}/{1}" filled in.
    static std::string FormatSecretsFound(int found, int total);

    // Which page of the menu is up (or on its way up).
    enum class Page { Main, Dialog, Settings };
    Page page() const { return _page; }
    bool dialogShown() const { return _page == Page::Dialog; }

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    qm::Routine DoPhoto();
    void MenuSteps(bool left, bool right, bool up, bool down, bool south, bool east);
    void ListenForKeyboardControl(qm::InputSystem& input);
    bool IsSelected(const GamepadUiButton* b) const;
    bool IsSelected(const qm::Ref<GamepadUiButton>& b) const;
    MenuItem* SelectedItem() const;
    void StepVolume(int direction);
    void FlipPages(qm::UIRect* from, qm::UIRect* to);
    void UpdateFPS();

    Page _page = Page::Main;
    int _settingsPage = -1;
    int _fpsFrames = 0;
    double _fpsSince = 0;
};
