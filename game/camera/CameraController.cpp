/*
 * Sets up a scene's view in stages: Awake finds the components and publishes Instance, Start
 * paints the colours and limits the view to the ground, and a routine begun on enable waits for
 * the wizard. Once the wizard exists the routine makes it the follow target, applies the stored
 * settings, centres the view and only then plays the enter transition. Leaving runs the other way,
 * with the music, the wizard's block and the UI handled at once and the scene load left to the end
 * of the exit transition.
 */
#include "game/camera/CameraController.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/follow/CameraFollow.h"
#include "engine/follow/TransitionManager.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/Camera.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraSettings.h"
#include "game/player/WizardController.h"
#include "game/ui/LevelTally.h"
#include "game/ui/MainUIController.h"

qm::Ref<CameraController> CameraController::Instance;

void CameraController::VisitFields(qm::FieldVisitor& v) {
    v.Field("W01Color", W01Color);
    v.Field("W02Color", W02Color);
    v.Field("W03Color", W03Color);
    v.Field("W04Color", W04Color);
    v.Field("TitleCamera", TitleCamera);
    v.Field("FollowHeight", FollowHeight);
    v.Field("BelowGround", BelowGround);
}

// Matches parts of the lower-cased scene name, and the first match wins, so the order of the tests
// matters: a scene called "W03_Town" would get W02Color, because "town" is tested before "w03". A
// name that matches nothing also gets W02Color.
qm::Color CameraController::GetSetupLevelColor() const {
    std::string s = world().activeSceneName();
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto has = [&](const char* part) { return s.find(part) != std::string::npos; };
    if (has("w01") || has("museum")) return W01Color;
    if (has("w02") || has("town") || has("title")) return W02Color;
    if (has("w03")) return W03Color;
    if (has("w04")) return W04Color;
    return W02Color;
}

void CameraController::Awake() {
    qm::Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, 0});
    Instance = this;
    // References already set are kept; only empty ones are filled from the same object.
    if (!TheCamera) TheCamera = gameObject()->GetComponent<qm::Camera>();
    if (!FollowCamera) FollowCamera = gameObject()->GetComponent<qm::CameraFollow>();
    if (!Transitions) Transitions = gameObject()->GetComponent<qm::TransitionManager>();
    if (qm::Camera* cam = TheCamera.get()) cam->backgroundColor = GetSetupLevelColor();
    // Positional sounds fade with their distance from the view.
    if (auto* audio = world().GetSystem<qm::AudioSystem>()) audio->SetListener(gameObject());
}

void CameraController::Start() {
    // The scene file may have painted the camera after it was made: the world's colour wins.
    qm::Color c = GetSetupLevelColor();
    if (qm::Camera* cam = TheCamera.get()) cam->backgroundColor = c;
    // The transition shares the background's colour, so the cover matches the world behind it.
    if (qm::TransitionManager* t = Transitions.get()) t->color = c;
    ClampToLevel();
}

void CameraController::ClampToLevel() {
    qm::CameraFollow* follow = FollowCamera.get();
    qm::GameObject* ground = world().Find("Ground");
    auto* tiles = ground ? ground->GetComponent<qm::TilemapCollider2D>() : nullptr;
    if (!follow || !tiles) return;
    qm::Bounds2D b = tiles->bounds();
    // Ground without width gives no usable limits, so the view's bounds are left as they were.
    if (b.max.x <= b.min.x) return;
    // The view keeps to the level's sides and a little under its bottom; the sky stays open.
    follow->useBounds = true;
    // With the lowest ground at -10 and BelowGround 2 the view may reach down to -12. A negative
    // BelowGround counts as 0 and cannot lift the limit above the ground's bottom.
    follow->boundsMin = {b.min.x, b.min.y - std::max(0.f, BelowGround)};
    follow->boundsMax = {b.max.x, b.max.y + 1000};
}

void CameraController::OnEnable() {
    SetupCamera();
}

void CameraController::SetupCamera() {
    // Stopping the earlier routine keeps two of them from waiting for the wizard and both adding
    // it as a target.
    if (_targetRoutine) StopRoutine(_targetRoutine);
    _targetRoutine = StartRoutine(GetTarget());
}

qm::Routine CameraController::GetTarget() {
    while (!WizardController::Instance)
        co_await qm::EndOfFrame();
    _following = true;
    if (qm::CameraFollow* follow = FollowCamera.get()) {
        // The target has to be added before AdjustOffset, which does nothing while the target list
        // is empty. Centring comes last so that it uses the final offset and zoom.
        follow->AddTarget(WizardController::Instance->gameObject(), {1, 1}, {0, FollowHeight}, 0);
        AdjustOffset();
        AdjustCameraZoom();
        AdjustForwardFocus();
        follow->CenterOnTargets();
    }
    // Played even without a follow component, but not before the wizard exists.
    EnterTransition();
}

void CameraController::EnterTransition() {
    qm::TransitionManager* t = Transitions.get();
    if (!t) return;
    t->PlayEnter([this] {
        if (!TitleCamera)
            if (MainUIController* ui = MainUIController::Instance.get()) ui->ShowUI();
    });
    // The sound is timed from the start of the transition, not from its end, and a title camera
    // plays none.
    if (!TitleCamera) Invoke(&CameraController::DelayedEnterSound, 0.5);
}

void CameraController::DelayedEnterSound() {
    SFXController::PlaySoundFX(SFXType::EnterLevel, 1);
}

// The wizard is blocked and the UI hidden before the exit transition begins, so neither is in use
// while the screen is being covered. Without a transition manager the scene loads at once.
void CameraController::ExitTransitionAndLoadLevel(Levels level) {
    if (MusicManager* m = MusicManager::Instance.get()) m->PlaySong(level);
    if (WizardController* w = WizardController::Instance.get()) w->BlockWizard = true;
    if (MainUIController* ui = MainUIController::Instance.get()) ui->HideUI();
    std::string scene = NameOfLevel(level);
    // The exit callback captures this world and a copy of the scene name, so it needs nothing from
    // the controller itself.
    qm::World& w = world();
    qm::TransitionManager* t = Transitions.get();
    if (!t) {
        w.LoadScene(scene);
        return;
    }
    // A finished level's tally holds the covered screen a moment before the load.
    t->PlayExit([&w, scene] {
        if (LevelTally* tally = LevelTally::Instance.get(); tally && tally->Showing())
            tally->LoadAfterHold(scene);
        else
            w.LoadScene(scene);
    });
}

void CameraController::Shake() {
    if (qm::CameraFollow* f = FollowCamera.get()) f->Shake(0);
}

// The player's offset is added to FollowHeight: 1.5 with the default 0.2 gives 1.7. A title camera
// keeps the plain FollowHeight it got when the target was added.
void CameraController::AdjustOffset() {
    if (TitleCamera) return;
    if (qm::CameraFollow* f = FollowCamera.get())
        if (!f->targets().empty())
            f->SetTargetOffset(0, {0, FollowHeight + CameraSettings::GetCameraOffset()});
}

void CameraController::AdjustCameraZoom() {
    if (TitleCamera) return;
    if (qm::CameraFollow* f = FollowCamera.get()) f->SetZoomStep(CameraSettings::GetCameraZoom());
}

void CameraController::AdjustForwardFocus() {
    if (TitleCamera) return;
    if (qm::CameraFollow* f = FollowCamera.get()) f->SetForwardFocus(CameraSettings::GetForwardFocus());
}
