/*
 * Runs a flight in three stages: hovering, flying and dead. The first tap raises _gameRunning,
 * turns gravity on and starts the DoPipes routine; later taps set the wizard's upward speed. The
 * sections and the background move to the left past him, while he only rises and falls. Triggers
 * outside call Scoreed and Dead. Once _dead is up, moving, turning, input, scoring and spawning
 * stop, and the delayed LoadTown ends the scene.
 */
#include "game/minigames/FlappyGameController.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/follow/TransitionManager.h"
#include "engine/input/Controls.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIGraphic.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/state/GameSpeed.h"
#include "game/state/Levels.h"
#include "game/ui/PauseController.h"

qm::Ref<FlappyGameController> FlappyGameController::Instance;

namespace {
// A path that FindControl does not know counts as not pressed.
bool PressedThisFrame(const qm::InputSystem& in, const char* path) {
    std::optional<qm::ControlId> c = qm::FindControl(path);
    return c && in.WasPressedThisFrame(*c);
}

// A finger landing anywhere on the screen, or a click anywhere (a mouse that acts as a
// finger reports its press as a touch, so one press is one tap).
bool TappedThisFrame(const qm::InputSystem& in) {
    for (const qm::Touch& t : in.Touches())
        if (t.phase == qm::TouchPhase::Began) return true;
    return !in.MouseAsTouch() && PressedThisFrame(in, "<Mouse>/leftButton");
}

// A scene's number that is not usable falls back to the game's own, with one line.
void Sane(float& v, float lo, float hi, float fallback, const char* name) {
    // Both limits are usable values: a Speed of 40 stays, while 41 or a NaN becomes 3.5.
    if (std::isfinite(v) && v >= lo && v <= hi) return;
    qm::Log::Error(std::string("FlappyGameController: ") + name + " " + std::to_string(v) + " is outside " +
                   std::to_string(lo) + " to " + std::to_string(hi) + "; using " + std::to_string(fallback));
    v = fallback;
}
} // namespace

void FlappyGameController::VisitFields(qm::FieldVisitor& v) {
    v.Field("PipeSection", PipeSection);
    v.Field("Speed", Speed);
    v.Field("SectionWidth", SectionWidth);
    v.Field("CreateRate", CreateRate);
    v.Field("HightVariation", HightVariation);
    v.Field("JumpForce", JumpForce);
    v.Field("Gravity", Gravity);
    v.Field("MaxFallSpeed", MaxFallSpeed);
    v.Field("MaxRot", MaxRot);
    v.Field("CheerScore", CheerScore);
    v.Field("TownLoadDelay", TownLoadDelay);
}

void FlappyGameController::Awake() {
    Instance = this;
}

// Start calls this before the flight uses the numbers. The lower limit on CreateRate matters most
// to DoPipes, which would otherwise create sections with hardly a pause.
void FlappyGameController::CheckSettings() {
    Sane(Speed, 0.1f, 40, 3.5f, "Speed");
    Sane(SectionWidth, 0, 20, 2, "SectionWidth");
    Sane(CreateRate, 0.2f, 30, 1.6f, "CreateRate");
    Sane(HightVariation, 0, 5, 2, "HightVariation");
    Sane(JumpForce, 0, 50, 6.5f, "JumpForce");
    Sane(Gravity, 0, 20, 2, "Gravity");
    Sane(TownLoadDelay, 0, 30, 2, "TownLoadDelay");
}

void FlappyGameController::Start() {
    CheckSettings();
    // A way in from a paused moment must not leave the flight paused.
    PauseController::Resume();
    // A death in the level before slowed the clock; the flight runs at the game's speed.
    GameSpeed::SetFactor(world(), 1);
    // A transition manager that is already set is kept; the camera's is taken only when there is
    // none.
    if (!Transitions)
        if (CameraController* cam = CameraController::Instance.get()) Transitions = cam->Transitions;
    if (qm::TransitionManager* t = Transitions.get()) t->PlayEnter();
    // Until the first tap the wizard hovers where he is.
    if (qm::Rigidbody2D* body = Wizard.get()) {
        body->SetGravityScale(0);
        body->SetVelocity({0, 0});
    }
}

// The score is written on each frame, after a death too, so a last point still reaches the text.
void FlappyGameController::Update() {
    MoveSections();
    RotateWizard();
    ListenForInput();
    if (qm::UIText* text = ScoreText.get()) text->text = std::to_string(_score);
    ListenForOutOfBounds();
}

void FlappyGameController::MoveSections() {
    if (_dead) return;
    // Scaling by the frame's time keeps the pace the same at any frame rate: at Speed 3.5 a frame
    // of 0.02 s moves everything by 0.07 units.
    const float step = Speed * world().clock().deltaTime;
    for (const qm::Ref<qm::GameObject>& s : _createdSections)
        if (qm::GameObject* go = s.get()) go->transform().Translate({-step, 0, 0});
    RemovePassedSections();
    // The wrap needs a BackgroundPeriod above 0. With a period of 10, an x of -10.2 comes back as
    // -0.2.
    if (qm::GameObject* bg = BGTileMap.get()) {
        qm::Vec3 p = bg->transform().localPosition();
        p.x -= step;
        // Wrapped by a whole period, so the roofs scroll on without a hitch.
        while (p.x < -BackgroundPeriod)
            p.x += BackgroundPeriod;
        bg->transform().SetLocalPosition(p);
    }
}

void FlappyGameController::RemovePassedSections() {
    const qm::Camera* cam = qm::Camera::MainOf(world());
    if (!cam) return;
    const float leftEdge = cam->transform().position().x - cam->viewWorldSize().x / 2;
    // Entries whose object is already gone are dropped as well. Destroying the object and erasing
    // its entry happen together, so the list keeps no section that was removed here.
    std::erase_if(_createdSections, [&](const qm::Ref<qm::GameObject>& s) {
        qm::GameObject* go = s.get();
        if (!go) return true;
        // The section's place is taken as its middle. With a width of 2 and the view's left edge
        // at -9, one at -10 stays, since its right side is just on the edge, and one at -10.1
        // goes.
        if (go->transform().position().x + SectionWidth / 2 >= leftEdge) return false;
        world().Destroy(go);
        return true;
    });
}

void FlappyGameController::RotateWizard() {
    if (_dead) return;
    // The vertical speed itself serves as the angle: 6.5 right after a flap with that JumpForce, 0
    // at the top of the rise and negative in a fall.
    if (qm::Rigidbody2D* body = Wizard.get()) body->transform().SetRotation(body->velocity().y);
}

void FlappyGameController::ListenForInput() {
    if (_dead) return;
    const qm::InputSystem* in = qm::InputSystem::Current();
    if (!in) return;
    if (in->DevicePresent(qm::DeviceKind::Keyboard) &&
        (PressedThisFrame(*in, "<Keyboard>/upArrow") || PressedThisFrame(*in, "<Keyboard>/w")))
        Clicked();
    if (in->DevicePresent(qm::DeviceKind::Gamepad) && PressedThisFrame(*in, "<Gamepad>/buttonSouth"))
        Clicked();
    if (TappedThisFrame(*in)) Clicked();
}

// The distance counts the same above and below, and a wizard exactly Bounds away is still in.
void FlappyGameController::ListenForOutOfBounds() {
    if (_dead) return;
    // The band's middle is the game's own place (the middle of the view).
    if (qm::Rigidbody2D* body = Wizard.get())
        if (std::fabs(body->transform().position().y - transform().position().y) > Bounds) Dead();
}

// The first tap only starts the flight and gives no flap, so he sets off from rest with gravity
// on.
void FlappyGameController::Clicked() {
    if (_dead) return;
    if (_gameRunning)
        Jump();
    else
        StartGame();
}

void FlappyGameController::StartGame() {
    _gameRunning = true;
    // _gameRunning is not lowered again in the flight, so Clicked comes here once and only one
    // routine creates sections.
    StartRoutine(DoPipes());
    if (qm::Rigidbody2D* body = Wizard.get()) body->SetGravityScale(Gravity);
}

void FlappyGameController::Jump() {
    // The speed is set, not added, so a flap gives the same lift however fast he was falling. The
    // 0 keeps him from drifting sideways.
    if (qm::Rigidbody2D* body = Wizard.get()) body->SetVelocity({0, JumpForce});
    SFXController::PlaySoundFX(SFXType::FlappyFlap, 1);
}

// The first section comes without a wait. _dead is tested again after each wait, so a death during
// one ends the routine with no further section.
qm::Routine FlappyGameController::DoPipes() {
    while (!_dead) {
        qm::Vec3 at = SectionSpawnPoint ? SectionSpawnPoint->transform().position() : transform().position();
        // A HightVariation of 2 puts the section anywhere from 2 units below the spawn point to 2
        // above it.
        at.y += qm::Random::Range(-HightVariation, HightVariation);
        if (qm::GameObject* s = world().Instantiate(PipeSection, at, transform().rotation()))
            _createdSections.emplace_back(s);
        // The wait and the pace together set the spacing: 1.6 s at 3.5 units/s puts sections about
        // 5.6 units apart.
        co_await qm::Wait(CreateRate);
    }
}

void FlappyGameController::Scoreed() {
    if (_dead) return;
    ++_score;
    SFXController::PlaySoundFX(SFXType::FlappyScore, 1);
}

// A wall and the edge of the band can both report the same death; only the first call gets past
// the test, so the sound, the burst and the delayed load happen once.
void FlappyGameController::Dead() {
    if (_dead) return;
    _dead = true;
    qm::Rigidbody2D* body = Wizard.get();
    if (qm::ParticleSystem* p = DeathParticles.get()) {
        if (body) p->transform().SetPosition(body->transform().position());
        p->Play();
    }
    if (body) body->gameObject()->SetActive(false);
    SFXController::PlaySoundFX(SFXType::WizardDie, 1);
    Invoke(&FlappyGameController::LoadTown, TownLoadDelay);
    if (qm::GameObject* tobbin = Tobbin.get()) {
        // He cheers a good flight and laughs at a short one.
        _tobbinCheers = _score >= CheerScore;
        // Of the two named children, the one that fits the score is switched on and the other off.
        // For a cheer, "Cheer" compares true with true and "Laugh" false with true. Children with
        // other names stay as they are.
        for (qm::Transform* child : tobbin->transform().children())
            if (child->gameObject()->name() == "Cheer" || child->gameObject()->name() == "Laugh")
                child->gameObject()->SetActive((child->gameObject()->name() == "Cheer") == _tobbinCheers);
        if (_tobbinCheers)
            SFXController::PlaySoundFX(SFXType::TobbinCheer, 1);
        else
            SFXController::PlayRandomLaugh();
        qm::Transform& t = tobbin->transform();
        // The punch waits for the growth to end, so the two tweens do not work on the scale at the
        // same time.
        qm::Tween::Scale(t, {0.5f, 0.5f, 0.5f}, 0.5f).SetEase(qm::Ease::Linear).OnComplete([&t] {
            qm::Tween::PunchScale(t, {0.25f, 0.25f, 0}, 1.5f, 10, 1);
        });
    }
}

// The flag lets only the first call through, so the exit and the scene load are not started twice.
void FlappyGameController::LoadTown() {
    if (_townLoadStarted) return;
    _townLoadStarted = true;
    if (MusicManager* m = MusicManager::Instance.get()) m->PlaySong(Levels::Town);
    qm::World& w = world();
    qm::TransitionManager* t = Transitions.get();
    if (!t) {
        w.LoadScene(NameOfLevel(Levels::Town));
        return;
    }
    // The scene loads from the callback handed to PlayExit, whereas without a manager it loads at
    // once. The callback holds the world and uses nothing of this controller.
    t->PlayExit([&w] { w.LoadScene(NameOfLevel(Levels::Town)); });
}
