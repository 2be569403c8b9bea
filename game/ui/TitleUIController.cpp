#include "game/ui/TitleUIController.h"

#include <cmath>
#include <optional>

#include "engine/core/World.h"
#include "engine/follow/TransitionManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UIGraphic.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/state/LevelManager.h"
#include "game/ui/AnyPress.h"
#include "game/ui/PauseController.h"

namespace {
// Where a continued game goes, with the song of that level started on the way.
void LoadWhereThePlayerLeftOff(qm::World& w) {
    std::string scene = LevelManager::Instance ? LevelManager::Instance->LevelToLoad() : "Intro";
    if (MusicManager* m = MusicManager::Instance.get())
        if (std::optional<Levels> level = LevelFromName(scene)) m->PlaySong(*level);
    w.LoadScene(scene);
}
} // namespace

const char* TitleUIController::PromptFor(bool touch, bool gamepad) {
    return touch ? "Tap to play" : gamepad ? "Press any button" : "Press any key";
}

void TitleUIController::Start() {
    // A reset of all progress comes here from an open pause menu: nothing is paused here.
    PauseController::Resume();
    if (!Transitions)
        if (CameraController* cam = CameraController::Instance.get()) Transitions = cam->Transitions;
    if (!Transitions) Transitions = world().FindObjectOfType<qm::TransitionManager>();
    if (MusicManager* m = MusicManager::Instance.get()) m->PlaySong(Levels::Intro);
    if (qm::TransitionManager* t = Transitions.get()) t->PlayEnter();
    Invoke(&TitleUIController::GameButton, AutoStartTime);
    Invoke(&TitleUIController::PlayQMSound, TitleSoundTime);
    SFXController::PlaySoundFX(SFXType::Thunder, 1);
    SFXController::PlaySoundFX(SFXType::Rain, 1);
}

void TitleUIController::Update() {
    const qm::InputSystem* in = qm::InputSystem::Current();
    if (qm::UIText* prompt = PromptText.get()) {
        std::optional<qm::DeviceKind> last = in ? in->LastUsedDevice() : std::nullopt;
        bool touch = last ? *last == qm::DeviceKind::Touchscreen
                          : in && in->DevicePresent(qm::DeviceKind::Touchscreen);
        bool pad = last ? *last == qm::DeviceKind::Gamepad : in && in->DevicePresent(qm::DeviceKind::Gamepad);
        prompt->text = PromptFor(touch, pad);
        // On for 0.7 s, off for 0.3 s.
        double t = world().time();
        prompt->color.a = t - std::floor(t) < 0.7 ? 1.f : 0.f;
    }
    if (_startedLoad) return;
    if (in && AnyPressThisFrame(*in)) GameButton();
}

void TitleUIController::GameButton() {
    if (_startedLoad) return;
    _startedLoad = true;
    qm::World& w = world();
    qm::TransitionManager* t = Transitions.get();
    if (!t) {
        LoadWhereThePlayerLeftOff(w);
        return;
    }
    t->exitEnded.Add(this, [&w] { LoadWhereThePlayerLeftOff(w); });
    t->PlayExit();
}

void TitleUIController::PlayQMSound() {
    SFXController::PlaySoundFX(SFXType::QuillmoorTitle, 1);
}
