/*
 * Shows the privacy notice when the store has no record of it, then plays the splash and loads the
 * title. CheckForPrivacy either goes straight to StartTheGame or leaves the popup open, where
 * Update waits for StartFromPrivacy to close it and start the game after a short delay.
 * StartTheGame sets off the transition and the animation and schedules both the sound and Load.
 * The flags _started and _loading let the start and the load each happen only once.
 */
#include "game/ui/SplashScreenHandler.h"

#include "engine/core/World.h"
#include "engine/follow/TransitionManager.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Animator.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UIToggle.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/player/GamepadUiButton.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/MenuItem.h"
#include "game/ui/MenuNavigation.h"
#include "game/ui/PauseController.h"

void SplashScreenHandler::Start() {
    // The full reset comes here from an open pause menu: nothing is paused here.
    PauseController::Resume();
    if (!Transitions)
        if (CameraController* cam = CameraController::Instance.get()) Transitions = cam->Transitions;
    // The last resort, when neither the scene nor the camera gave a transition; if this finds none
    // either, Load goes to the title without one.
    if (!Transitions) Transitions = world().FindObjectOfType<qm::TransitionManager>();
    CheckForPrivacy();
}

void SplashScreenHandler::CheckForPrivacy() {
    // Only the key's presence counts, not the value stored under it.
    if (qm::Store().HasKey(PRIVACY_KEY)) {
        if (qm::GameObject* p = PrivacyPopup.get()) p->SetActive(false);
        StartTheGame();
        return;
    }
    // Kept before the player has read a word: the notice is shown on one launch only.
    qm::Store().SetInt(PRIVACY_KEY, 1);
    if (qm::GameObject* p = PrivacyPopup.get()) p->SetActive(true);
    // Shows the current choice without notifying, so that opening the notice does not pass for the
    // player changing it.
    if (qm::UIToggle* t = SendStatisticsToggle.get())
        t->SetIsOnWithoutNotify(AnalyticsManager::SendingStatistics());
    SelectNoticeItem(OkItem.get());
}

GamepadUiButton* SplashScreenHandler::noticeSelection() const {
    return _selection.get();
}

void SplashScreenHandler::SelectNoticeItem(GamepadUiButton* item) {
    SelectMenuItem(NoticeItems, item);
    _selection = item;
}

void SplashScreenHandler::Update() {
    qm::GameObject* popup = PrivacyPopup.get();
    if (!popup || !popup->activeSelf()) return;
    const qm::InputSystem* in = qm::InputSystem::Current();
    if (!in) return;
    // The pad is asked before the keys, and the first of them with a press ends the update, so one
    // frame acts on one device only. Start closes the notice whatever item is highlighted.
    for (const MenuPresses& p : {PadMenuPresses(*in), KeyMenuPresses(*in)}) {
        if (p.start) {
            StartFromPrivacy();
            return;
        }
        if (!p.anyMove()) continue;
        MenuItem* item = MenuItemOf(_selection.get());
        const bool moved = item && FollowMenuItem(*item, p, [this](GamepadUiButton* next) {
                               SelectNoticeItem(next);
                               PlayMenuClick();
                           });
        // OK has no press of its own: it is the notice's way out.
        if (!moved && p.south && _selection.get() == OkItem.get()) StartFromPrivacy();
        return;
    }
}

void SplashScreenHandler::StartFromPrivacy() {
    qm::GameObject* popup = PrivacyPopup.get();
    // The popup is hidden below before the start is scheduled, so a second press ends here without
    // another sound or timer. With no popup at all the game still starts.
    if (popup && !popup->activeSelf()) return; // dismissed already
    if (popup) popup->SetActive(false);
    SFXController::PlaySoundFX(SFXType::MenuCheck, 1);
    Invoke(&SplashScreenHandler::StartTheGame, NoticeDelay);
}

void SplashScreenHandler::StartTheGame() {
    // A repeated call must not trigger the animation again or schedule a second load.
    if (_started) return;
    _started = true;
    if (qm::TransitionManager* t = Transitions.get()) t->PlayEnter();
    if (qm::Animator* a = SplashAnimator.get()) a->SetTrigger("Play");
    // Both times count from here, not one after the other.
    Invoke(&SplashScreenHandler::Load, LoadTime);
    Invoke(&SplashScreenHandler::PlayVantrellSound, JingleTime);
}

void SplashScreenHandler::PlayVantrellSound() {
    SFXController::PlaySoundFX(SFXType::Vantrell, 1);
}

void SplashScreenHandler::Load() {
    if (_loading) return;
    _loading = true;
    qm::World& w = world();
    qm::TransitionManager* t = Transitions.get();
    if (!t) {
        w.LoadScene("Title");
        return;
    }
    // Registered before PlayExit, so that the end of the exit cannot be missed even if it comes at
    // once.
    t->exitEnded.Add(this, [&w] { w.LoadScene("Title"); });
    t->PlayExit();
}
