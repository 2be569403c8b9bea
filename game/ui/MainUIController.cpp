/*
 * Runs the UI of a level: the pause menu with its settings pages and confirmation dialog, the
 * secret banner and word panel, the damage flash, and the ways out to the shop and the town. Two
 * fields steer the menu: _paused, whether its panel is open, and _page, which page is in front.
 * Update reads the pad and the keyboard, and both end in MenuSteps, which moves
 * _currentGPSelection or acts on it. Tween callbacks hold a Ref and test it, since their target
 * may be gone when the tween ends.
 */
#include "game/ui/MainUIController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITextField.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/devtools/BuildSettings.h"
#include "game/player/ChangeButtonSizeController.h"
#include "game/player/GamepadUiButton.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/MenuItem.h"
#include "game/ui/MenuNavigation.h"
#include "game/ui/PauseController.h"
#include "game/ui/PictureShare.h"

qm::Ref<MainUIController> MainUIController::Instance;

namespace {

// A new run has no secret-word check plugged in until its owner adds one.
[[maybe_unused]] const bool kResetsWithRun =
    qm::RegisterRunStateReset("the secret-word check", [] { MainUIController::SecretEntryCheck = nullptr; });

void Click() {
    PlayMenuClick();
}

// An unset Ref is passed over, so a layout may do without the panel.
void Show(const qm::Ref<qm::UIRect>& r, bool on) {
    if (qm::UIRect* rect = r.get()) rect->gameObject()->SetActive(on);
}

// A page about to flip in is set to zero width with this, so that FlipPages can widen it from
// nothing.
void SetScaleX(qm::UIRect* r, float x) {
    if (r) r->transform().SetLocalScale({x, 1, 1});
}

} // namespace

std::string MainUIController::FormatSpeedrunTime(double seconds) {
    return SpeedrunManager::FormatClock(seconds);
}

std::string MainUIController::FormatSecretsFound(int found, int total) {
    return "Secret found " + std::to_string(found) + "/" + std::to_string(total);
}

void MainUIController::Awake() {
    Instance = this;
    // A group assigned beforehand is kept; only an unset one is looked up on this object.
    if (!CanvasGroup) CanvasGroup = gameObject()->GetComponent<qm::CanvasGroup>();
    if (qm::GameObject* fps = FPSCounter.get()) fps->SetActive(BuildSettings::DeveloperMode);
}

void MainUIController::Start() {
    // The pause is shared state outside this object, so one left from before would otherwise hold
    // the new level still.
    PauseController::Resume();
    SpeedrunManager::LevelBegan(world());
    InitUI();
    _fpsSince = world().clock().unscaledTime;
}

void MainUIController::TakePhoto() {
    // Tested before the sound, so a press while a photo is being taken neither clicks the shutter
    // nor starts a second routine.
    if (PictureShare::Busy()) return;
    SFXController::PlaySoundFX(SFXType::SnapShot, 1);
    StartRoutine(DoPhoto());
}

qm::Routine MainUIController::DoPhoto() {
    return PictureShare::Take(*this, PictureShare::FadingGroup(PictureShare::LevelPhotoFile, CanvasGroup));
}

void MainUIController::InitUI() {
    // The canvas draws in screen space over the camera's picture, so it needs no camera.
    qm::Vec2 screen = qm::UISystem::Of(world()).screenSize();
    float w = screen.x, h = screen.y;
    // Where the closed panel waits, below the view. A screen 800 high gives -1600 when it is
    // narrower than the reference and -810 otherwise; the narrow case needs the longer way because
    // the canvas is also scaled down below.
    _pauseOutPos = w < qm::Canvas::kReferenceWidth ? qm::Vec2{0, -2 * h} : qm::Vec2{0, -h - 10};
    if (qm::UIRect* p = PausePanel.get()) {
        p->anchoredPosition = _pauseOutPos;
        p->gameObject()->SetActive(false);
    }
    // Noted before the banner ever moves, because SecretFound sends it back to this place.
    if (qm::UIRect* b = SecretFoundPanel.get()) _secretFoundOutPos = b->anchoredPosition;
    if (qm::UIText* t = SpeedRunTimeText.get()) t->gameObject()->SetActive(SpeedrunManager::SpeedRunActive);
    // Only a narrow screen changes the scale: half the reference width gives 0.5. A wider one
    // keeps the factor the canvas already has.
    if (qm::Canvas* c = CanvasScaler.get(); c && w < qm::Canvas::kReferenceWidth)
        c->scaleFactor = w / qm::Canvas::kReferenceWidth;
    if (qm::GameObject* m = MobileOptionalPanel.get()) m->SetActive(true);
    if (qm::GameObject* web = WebOptionalPanel.get()) web->SetActive(false);
    Show(MainPausePanel, true);
    Show(AreYouSurePanel, false);
    for (SettingsPage& page : SettingsPages)
        Show(page.Panel, false);
}

void MainUIController::Update() {
    if (SpeedrunManager::SpeedRunActive) UpdateSpeedrunTime();
    // InputGrab, when set, is asked first: if it answers true, neither the pad nor the keyboard
    // reaches the menu in this frame.
    if (qm::InputSystem* input = qm::InputSystem::Current(); input && !(InputGrab && InputGrab(*input))) {
        if (input->DevicePresent(qm::DeviceKind::Gamepad)) ListenForGamepadControl();
        if (input->DevicePresent(qm::DeviceKind::Keyboard)) ListenForKeyboardControl(*input);
    }
    UpdateFPS();
}

void MainUIController::UpdateSpeedrunTime() {
    if (qm::UIText* t = SpeedRunTimeText.get()) t->text = FormatSpeedrunTime(SpeedrunManager::RunSeconds());
}

// Averages over at least half a second of real time: 33 frames in 0.55 seconds reads FPS 60. While
// the counter is hidden no frames are counted.
void MainUIController::UpdateFPS() {
    qm::GameObject* counter = FPSCounter.get();
    if (!counter || !counter->activeInHierarchy()) return;
    ++_fpsFrames;
    double now = world().clock().unscaledTime;
    if (now - _fpsSince < 0.5) return;
    if (qm::UIText* t = FPSText.get())
        t->text = "FPS " + std::to_string(static_cast<int>(std::lround(_fpsFrames / (now - _fpsSince))));
    _fpsFrames = 0;
    _fpsSince = now;
}

// ---------------------------------------------------------------- the pause panel
// The menus move in real time: a slower game (the assist, or a death) leaves them their pace.

void MainUIController::TogglePause() {
    // The volume may have changed since the menu was last open, so the slider is matched to it
    // first.
    UpdateMasterVolumeSlider();
    qm::UIRect* panel = PausePanel.get();
    if (_paused) {
        if (!panel) return;
        // The menu counts as open, and the game stays paused, until the slide out has ended.
        // Toggling again before that starts the closing slide anew instead of reopening the menu.
        qm::Tween::Kill(panel);
        qm::Ref<MainUIController> self(this);
        qm::Tween::AnchorMove(*panel, _pauseOutPos, PauseSlideTime).SetUpdate(true).OnComplete([self] {
            MainUIController* ui = self.get();
            if (!ui) return;
            ui->_paused = false;
            PauseController::Resume();
            if (qm::UIRect* p = ui->PausePanel.get()) p->gameObject()->SetActive(false);
        });
        return;
    }
    if (qm::UIImage* bg = PausePanelBGImage.get(); bg && MobilePauseBG) bg->sprite = MobilePauseBG;
    // Every opening starts on the main page.
    if (_page != Page::Main) {
        for (const qm::Ref<qm::UIRect>& r : {AreYouSurePanel, MainPausePanel}) {
            if (r) qm::Tween::Kill(r.get());
        }
        Show(AreYouSurePanel, false);
        for (SettingsPage& page : SettingsPages)
            Show(page.Panel, false);
        _page = Page::Main;
    }
    Show(MainPausePanel, true);
    // A flip to another page leaves the main page at zero width; without this the menu could open
    // with nothing to see.
    SetScaleX(MainPausePanel.get(), 1);
    if (panel) panel->gameObject()->SetActive(true);
    _paused = true;
    PauseController::Pause();
    if (panel) {
        qm::Tween::Kill(panel);
        qm::Tween::AnchorMove(*panel, {0, 0}, PauseSlideTime).SetUpdate(true);
    }
    SetInitialGPUIState();
}

// Sets the starting highlight on the exit button, but only with a pad connected or the keyboard
// used last. Otherwise the selection is left as it was, so touch play gets no highlight.
void MainUIController::SetInitialGPUIState() {
    qm::InputSystem* input = qm::InputSystem::Current();
    if (!input) return;
    bool pad = input->DevicePresent(qm::DeviceKind::Gamepad);
    // Opened from the keyboard, the keys get a highlight to start from as well.
    bool keys = input->LastUsedDevice() == qm::DeviceKind::Keyboard;
    if (pad || keys) SelectGPButton(ExitGameGPButton.get());
}

// Changes the shown highlight and the remembered selection together; setting _currentGPSelection
// alone would let the two drift apart. Null leaves nothing selected, and the next move key then
// picks a starting item.
void MainUIController::SelectGPButton(GamepadUiButton* b) {
    SelectMenuItem(AllGPButtons, b);
    _currentGPSelection = b;
}

bool MainUIController::IsSelected(const GamepadUiButton* b) const {
    // The null test matters: without it an unassigned button would equal an empty selection, and
    // MenuSteps would act on it.
    return b && _currentGPSelection.get() == b;
}

bool MainUIController::IsSelected(const qm::Ref<GamepadUiButton>& b) const {
    return IsSelected(b.get());
}

MenuItem* MainUIController::SelectedItem() const {
    return MenuItemOf(_currentGPSelection.get());
}

void MainUIController::UpdateMasterVolumeSlider() {
    // Set without notifying, so that showing the current volume does not count as the player
    // changing it.
    if (qm::UISlider* s = MasterVolumeSlider.get()) s->SetValueWithoutNotify(SFXController::MasterVolume);
}

void MainUIController::VolumeChanged() {
    if (qm::UISlider* s = MasterVolumeSlider.get()) SFXController::ChangeMasterVolume(s->value());
}

// ---------------------------------------------------------------- pages and the dialog

void MainUIController::FlipPages(qm::UIRect* from, qm::UIRect* to) {
    // Narrows one page to nothing, then widens the other, which takes two flip times. The incoming
    // page must already have zero width: the dialog and the settings pages are set so by their
    // callers, and the main page keeps it from its own flip out. If either page is missing nothing
    // moves.
    if (!from || !to) return;
    // A flip still running on either page would otherwise work against the new one on the same
    // scale.
    qm::Tween::Kill(from);
    qm::Tween::Kill(to);
    qm::Ref<qm::UIRect> next(to);
    qm::Tween::Scale(*from, {0, 1, 1}, DialogFlipTime)
        .SetUpdate(true)
        .OnComplete([next, from = qm::Ref<qm::UIRect>(from)] {
            if (qm::UIRect* f = from.get()) f->gameObject()->SetActive(false);
            if (qm::UIRect* t = next.get()) {
                t->gameObject()->SetActive(true);
                qm::Tween::Scale(*t, {1, 1, 1}, DialogFlipTime).SetUpdate(true);
            }
        });
}

void MainUIController::QuitGame() {
    qm::World* w = &world();
    ShowAreYouSurePanel([w] { w->RequestQuit(); }, QuitMessage);
}

void MainUIController::ResetEverything() {
    ShowAreYouSurePanel([] { GameDatamanager::ResetProgress(); }, ResetMessage);
}

void MainUIController::ShowAreYouSurePanel(std::function<void()> action, const std::string& msg) {
    if (qm::UIText* t = AreYouSureText.get()) t->text = msg;
    // Kept until the next question replaces it; it runs only when the player confirms.
    _areYouSureAction = std::move(action);
    SetScaleX(AreYouSurePanel.get(), 0);
    // The page that flips away is the one in front: a settings page if the question was asked
    // there, otherwise the main page, which also serves when the stored index is out of range.
    qm::UIRect* from = MainPausePanel.get();
    if (_page == Page::Settings && _settingsPage >= 0 &&
        static_cast<size_t>(_settingsPage) < SettingsPages.size())
        from = SettingsPages[static_cast<size_t>(_settingsPage)].Panel.get();
    _page = Page::Dialog;
    FlipPages(from, AreYouSurePanel.get());
}

void MainUIController::ConfirmAreYouSure() {
    if (_areYouSureAction) _areYouSureAction();
}

// Leads to the main page even when the question was asked on a settings page. The highlight is not
// touched, so callers with a selection have to move it themselves.
void MainUIController::CancelAreYouSure() {
    _page = Page::Main;
    FlipPages(AreYouSurePanel.get(), MainPausePanel.get());
}

void MainUIController::ShowSettingsPage(size_t index) {
    // Since _page changes at once and not after the flip, a second press during the animation is
    // turned away here.
    if (!_paused || _page != Page::Main || index >= SettingsPages.size()) return;
    SettingsPage& page = SettingsPages[index];
    _settingsPage = static_cast<int>(index);
    _page = Page::Settings;
    SetScaleX(page.Panel.get(), 0);
    FlipPages(MainPausePanel.get(), page.Panel.get());
    // The highlight moves along only if there is one; a menu used by touch stays without.
    if (_currentGPSelection) SelectGPButton(page.FirstItem.get());
}

void MainUIController::CloseSettingsPage() {
    // The index keeps its value after a page has closed, so _page has to be tested as well;
    // closing twice does nothing.
    if (_page != Page::Settings || _settingsPage < 0 ||
        static_cast<size_t>(_settingsPage) >= SettingsPages.size())
        return;
    SettingsPage& page = SettingsPages[static_cast<size_t>(_settingsPage)];
    _page = Page::Main;
    FlipPages(page.Panel.get(), MainPausePanel.get());
    if (_currentGPSelection) SelectGPButton(page.OpenedBy.get());
}

// Undoes one layer a call: button editing first, then a dialog or settings page, then the menu
// itself. With the menu closed it opens it instead.
void MainUIController::Back() {
    if (ChangeButtonSizeController::EditModeActive) {
        if (ChangeButtonSizeController* editor = ButtonPositionsManager.get()) editor->ExitEditMode();
        return;
    }
    if (!_paused) {
        TogglePause();
        return;
    }
    switch (_page) {
    case Page::Dialog:
        if (_currentGPSelection) SelectGPButton(ExitGameGPButton.get());
        CancelAreYouSure();
        break;
    case Page::Settings:
        CloseSettingsPage();
        break;
    case Page::Main:
        TogglePause();
        break;
    }
}

// ---------------------------------------------------------------- pad and keyboard

void MainUIController::ListenForGamepadControl() {
    qm::InputSystem* in = qm::InputSystem::Current();
    if (!in) return;
    MenuPresses p = PadMenuPresses(*in);
    bool back = p.back;
    // While the touch buttons are being placed, back (or start) only ends the editing.
    if (ChangeButtonSizeController::EditModeActive) {
        if (back || p.east || p.start) Back();
        return;
    }
    // The pad's back button is the keyboard's Escape: it opens a closed menu too.
    if (back && !_paused) {
        // Returning here is needed: the menu is open now, and the same press passed on to
        // MenuSteps as east would close it again.
        Back();
        return;
    }
    // 1. Start opens or closes the menu, and a dialog left open is cancelled.
    if (p.start) {
        Click();
        TogglePause();
        // Opening the menu has just moved the highlight to the exit button, so a dialog button can
        // be selected here only when start is closing the menu.
        if (IsSelected(AreYouSureConfirmGPButton) || IsSelected(AreYouSureCancelGPButton)) CancelAreYouSure();
    }
    if (!_paused) return;
    MenuSteps(p.left, p.right, p.up, p.down, p.south, p.east || back);
}

// Steps 3 to 8 of the menu's navigation: the pad's, and the arrow keys' with Enter.
void MainUIController::MenuSteps(bool left, bool right, bool up, bool down, bool south, bool east) {
    auto pick = [this](const qm::Ref<GamepadUiButton>& b) {
        SelectGPButton(b.get());
        Click();
    };
    auto follow = [this](GamepadUiButton* b) {
        SelectGPButton(b);
        Click();
    };
    // Left and right swap the two items of a row; on the volume they step the slider.
    for (int direction : {-1, 1}) {
        // Left is handled before right. If both arrive in one frame and left moves the highlight,
        // the return drops right; on the volume both are carried out.
        if (!(direction < 0 ? left : right)) continue;
        if (IsSelected(ExitGameGPButton)) return pick(ResetProgressGPButton);
        if (IsSelected(ResetProgressGPButton)) return pick(ExitGameGPButton);
        if (IsSelected(AreYouSureConfirmGPButton)) return pick(AreYouSureCancelGPButton);
        if (IsSelected(AreYouSureCancelGPButton)) return pick(AreYouSureConfirmGPButton);
        if (IsSelected(VolumeGPSlider)) {
            StepVolume(direction);
        } else if (MenuItem* item = SelectedItem()) {
            // A neighbour ends the step; a value stepped lets it go on.
            const bool linked =
                direction < 0 ? static_cast<bool>(item->Left) : static_cast<bool>(item->Right);
            FollowMenuItem(*item, direction, 0, false, follow);
            if (linked) return;
        }
    }
    if (up && (IsSelected(ExitGameGPButton) || IsSelected(ResetProgressGPButton)))
        return pick(VolumeGPSlider);
    // The volume sits above the row of two, and the way down leads to the exit button whichever of
    // the two it was reached from.
    if (down && IsSelected(VolumeGPSlider)) return pick(ExitGameGPButton);
    if (MenuItem* item = SelectedItem()) {
        // A move that succeeds ends the step, so that south in the same frame does not trigger the
        // item just reached.
        if (up && FollowMenuItem(*item, 0, -1, false, follow)) return;
        if (down && FollowMenuItem(*item, 0, 1, false, follow)) return;
    }
    if (south) {
        if (IsSelected(ExitGameGPButton)) {
            Click();
            // The dialog opens with cancel highlighted, so pressing south a second time backs out
            // instead of quitting.
            SelectGPButton(AreYouSureCancelGPButton.get());
            QuitGame();
            return;
        }
        if (IsSelected(ResetProgressGPButton)) {
            Click();
            SelectGPButton(AreYouSureCancelGPButton.get());
            ResetEverything();
            return;
        }
        if (IsSelected(AreYouSureCancelGPButton)) {
            Click();
            CancelAreYouSure();
            // Needed because cancelling only flips the pages; the highlight would stay on a dialog
            // button that is going away.
            SelectGPButton(ExitGameGPButton.get());
            return;
        }
        if (IsSelected(AreYouSureConfirmGPButton)) {
            Click();
            // Neither this nor ConfirmAreYouSure closes the dialog; what follows is up to the
            // stored action.
            if (_areYouSureAction) _areYouSureAction();
            return;
        }
        if (MenuItem* item = SelectedItem(); item && FollowMenuItem(*item, 0, 0, true, follow)) return;
    }
    // Comes last, so that a south press that acted wins over east in the same frame.
    if (east) Back();
}

// With a step of 0.1, left at 0.05 and right at 0.95 do nothing, and no click is heard either.
void MainUIController::StepVolume(int direction) {
    qm::UISlider* s = MasterVolumeSlider.get();
    if (!s) return;
    // Whole steps only: a slider short of a step from its end stays where it is.
    if (direction < 0 && s->value() >= SliderStep) {
        s->SetValue(s->value() - SliderStep);
        Click();
    } else if (direction > 0 && s->value() <= 1 - SliderStep) {
        s->SetValue(s->value() + SliderStep);
        Click();
    }
}

void MainUIController::ListenForKeyboardControl(qm::InputSystem& in) {
    // Keys typed into a text field are the field's.
    if (qm::UISystem::Of(world()).WantsTextInput()) return;
    MenuPresses p = KeyMenuPresses(in);
    // Looked at before the test for an open menu, because this key also has to open a closed one
    // and to end button editing.
    if (p.back) {
        Back();
        return;
    }
    if (!_paused || ChangeButtonSizeController::EditModeActive) return;
    if (!p.anyMove()) return;
    // The first key press only shows where the keys start from.
    if (!_currentGPSelection) {
        // The starting item has to be on the page in front: cancel on the dialog, the page's own
        // first item in the settings, the exit button otherwise.
        GamepadUiButton* first = ExitGameGPButton.get();
        if (_page == Page::Dialog) first = AreYouSureCancelGPButton.get();
        if (_page == Page::Settings && _settingsPage >= 0)
            first = SettingsPages[static_cast<size_t>(_settingsPage)].FirstItem.get();
        SelectGPButton(first);
        Click();
        return;
    }
    // East is passed as false because the keyboard's way back has been dealt with above.
    MenuSteps(p.left, p.right, p.up, p.down, p.south, false);
}

// ---------------------------------------------------------------- banners, panels, flashes

void MainUIController::SecretFound() {
    LevelManager* levels = LevelManager::Instance.get();
    // With no level manager the banner still appears and reads Secret found 0/0.
    if (qm::UIText* t = SecretFoundText.get())
        t->text = FormatSecretsFound(levels ? levels->GetNumSecretsFound() : 0,
                                     levels ? levels->GetTotalNumSecrets() : 0);
    qm::UIRect* banner = SecretFoundPanel.get();
    if (!banner) return;
    // A second secret found while the banner is out takes over its movement, and the banner slides
    // in from wherever it stands. Unlike the menu's slides, these are not set to real time, so
    // they keep the game's pace.
    qm::Tween::Kill(banner);
    qm::Ref<MainUIController> self(this);
    qm::Tween::AnchorMove(*banner, {0, -90}, BannerMoveTime).OnComplete([self] {
        MainUIController* ui = self.get();
        if (qm::UIRect* b = ui ? ui->SecretFoundPanel.get() : nullptr)
            qm::Tween::AnchorMove(*b, ui->_secretFoundOutPos, BannerMoveTime).SetDelay(BannerStayTime);
    });
}

void MainUIController::ShowSecretEntryPanel() {
    qm::CanvasGroup* panel = SecretWordEntryPanel.get();
    if (!panel) return;
    qm::Tween::Kill(panel);
    panel->alpha = 0;
    panel->gameObject()->SetActive(true);
    // The fade has to run in real time, because the game is paused at the end of this method.
    qm::Tween::Fade(*panel, 1, SecretPanelFadeTime).SetUpdate(true);
    if (qm::UITextField* f = SecretEntryField.get()) {
        f->SetTextWithoutNotify("");
        f->Focus();
    }
    PauseController::Pause();
}

// The panel closes whatever the answer is; the result itself is ignored here. With no check
// plugged in, the answer false is given at once. The Ref covers a check that answers only after
// this UI is gone.
void MainUIController::CheckSecret() {
    std::string word = SecretEntryField ? SecretEntryField->text() : std::string();
    qm::Ref<MainUIController> self(this);
    auto answer = [self](bool) {
        if (MainUIController* ui = self.get()) ui->HideSecretEntryPanel();
    };
    if (SecretEntryCheck)
        SecretEntryCheck(word, answer);
    else
        answer(false);
}

void MainUIController::HideSecretEntryPanel() {
    // Comes before the panel is looked up, so that a missing panel cannot leave the game paused.
    PauseController::Resume();
    qm::CanvasGroup* panel = SecretWordEntryPanel.get();
    if (!panel) return;
    if (qm::UITextField* f = SecretEntryField.get()) f->Unfocus();
    qm::Tween::Kill(panel);
    qm::Ref<qm::CanvasGroup> p(panel);
    qm::Tween::Fade(*panel, 0, SecretPanelFadeTime).SetUpdate(true).OnComplete([p] {
        if (qm::CanvasGroup* g = p.get()) g->gameObject()->SetActive(false);
    });
}

void MainUIController::FlashDamage() {
    qm::UIImage* flash = DamageFlashImage.get();
    if (!flash) return;
    qm::Tween::Kill(flash);
    // Set outright and not added to, so a hit during the fade starts the flash again at the same
    // strength.
    flash->color.a = FlashAlpha;
    qm::Tween::Fade(*flash, 0, FlashFadeTime).SetEase(qm::Ease::Linear);
}

void MainUIController::LoadStore() {
    // Has to come before the transition: once the shop is loaded, the active scene is no longer
    // the level to remember. LoadTown stores nothing.
    LevelManager::StoreLevelBeforeShop(world().activeSceneIndex());
    if (CameraController* cam = CameraController::Instance.get())
        cam->ExitTransitionAndLoadLevel(Levels::Shop);
    else
        qm::Log::Error("No camera to take the wizard to the shop");
}

void MainUIController::LoadTown() {
    if (CameraController* cam = CameraController::Instance.get())
        cam->ExitTransitionAndLoadLevel(Levels::Town);
    else
        qm::Log::Error("No camera to take the wizard to town");
}

void MainUIController::ShowButtonsPositionManager() {
    ChangeButtonSizeController* editor = ButtonPositionsManager.get();
    if (!editor) return;
    // The menu makes way at once; the editor keeps the game paused until it is done.
    if (qm::UIRect* panel = PausePanel.get()) {
        qm::Tween::Kill(panel);
        panel->anchoredPosition = _pauseOutPos;
        panel->gameObject()->SetActive(false);
    }
    // Only the menu's own flag is dropped. TogglePause is not used for closing, because it would
    // resume the game at the end of its slide, in the middle of the editing.
    _paused = false;
    SelectGPButton(nullptr);
    editor->EnableEditMode();
}

void MainUIController::CloseWebKeys() {
    // The game resumes even when there are no instructions to hide.
    if (qm::GameObject* keys = WebKeysInstructions.get()) keys->SetActive(false);
    PauseController::Resume();
}
