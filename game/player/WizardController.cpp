/*
 * Turns input into the wizard's walking, jumping, shooting and door use. Input callbacks set the
 * MoveLeft and MoveRight flags or call an action directly; Update turns the flags into velocity,
 * facing and walking sound. Ground checks leave timestamps that Jump tests. Pausing and
 * StopControl both halt the body by making it kinematic, but StopControl also sets BlockWizard,
 * which shuts out Update's movement and the actions until AllowControl. Other code reaches the
 * wizard through Instance and the static events.
 */
#include "game/player/WizardController.h"

#include <cmath>

#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SFXController.h"
#include "game/level/Door.h"
#include "game/player/ControlBindings.h"
#include "game/player/PlayerControlls.h"
#include "game/player/WizardAnimatorController.h"
#include "game/player/WizardLife.h"
#include "game/ui/PauseController.h"

qm::Event WizardController::OnWizardShoot;
qm::Event WizardController::OnWizardJump;
qm::Event WizardController::OnWizardSpawned;
qm::Ref<WizardController> WizardController::Instance;

namespace {
// A new run has nobody listening for the wizard's shots, jumps and spawns.
[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the wizard's events", [] {
    WizardController::OnWizardShoot.Clear();
    WizardController::OnWizardJump.Clear();
    WizardController::OnWizardSpawned.Clear();
});
} // namespace

WizardController::WizardController() = default;
WizardController::~WizardController() = default;

void WizardController::VisitFields(qm::FieldVisitor& v) {
    v.Field("WizardSpeed", WizardSpeed);
    v.Field("JumpForce", JumpForce);
    v.Field("ProjectilePrefab", ProjectilePrefab);
    v.Field("FakeWizard", FakeWizard);
    v.Field("WizardCostumeChangeParticles", WizardCostumeChangeParticles);
    v.Field("InTesting", InTesting);
    v.Field("JumpPoint1", JumpPoint1);
    v.Field("JumpPoint2", JumpPoint2);
    v.Field("GroundDetectionSize", GroundDetectionSize);
}

// Gives the origin when there is no wizard, so a caller who must tell the two apart has to check
// Instance.
qm::Vec2 WizardController::Position() {
    WizardController* w = Instance.get();
    return w ? w->transform().position().xy() : qm::Vec2{};
}

bool WizardController::Dead() {
    WizardLife* life = WizardLife::Instance.get();
    return life && life->Dead;
}

double WizardController::Now() const {
    return world().time();
}

void WizardController::Awake() {
    Instance = this;
    WizardBody = gameObject()->GetComponent<qm::Rigidbody2D>();
    // The member hides the type of the same name, hence the leading `::`.
    if (!WizardAnimatorController)
        WizardAnimatorController = gameObject()->GetComponent<::WizardAnimatorController>();
    // A zero mask counts as not set and falls back to the Ground layer.
    if (groundLayers == 0) groundLayers = qm::Layers::Mask({"Ground"});
}

void WizardController::Start() {
    InitWizard();
}

void WizardController::InitWizard() {
    if (!FakeWizard) SetupControls();
    // Listeners run with the controls ready, but before the title flag and the animator are set.
    // AllowControl below would also undo a StopControl made by a listener.
    OnWizardSpawned.Invoke();
    const std::string& scene = world().activeSceneName();
    if (scene == "Title" || scene == "SplashScreen") InTitleOrSplash = true;
    _animatorController = gameObject()->GetComponent<qm::Animator>();
    AllowControl();
    // A fake wizard has no controls, so this flag alone makes it walk.
    if (FakeWizard) MoveRight = true;
    _pauseListener = PauseController::OnPause.Add(this, [this] {
        // The flags and the whole velocity are dropped, and resuming does not bring them back: a
        // wizard paused in a fall starts falling again from rest.
        MoveLeft = MoveRight = false;
        if (WizardBody) {
            WizardBody->SetVelocity({0, 0});
            WizardBody->SetBodyType(qm::BodyType::Kinematic);
        }
    });
    _resumeListener = PauseController::OnResume.Add(this, [this] {
        if (WizardBody) WizardBody->SetBodyType(qm::BodyType::Dynamic);
    });
}

void WizardController::SetupControls() {
    Controls = std::make_unique<PlayerControlls>();
    // The player's own keys and buttons, now and whenever they are changed.
    ControlBindings::ApplyTo(*Controls->asset);
    ControlBindings::Changed.Add(this, [this] {
        if (Controls) ControlBindings::ApplyTo(*Controls->asset);
    });
    PlayerControlls::GameplayActions g = Controls->Gameplay();
    using Ctx = const qm::CallbackContext&;
    g.Jump()->performed.Add([this](Ctx) { Jump(); });
    g.Shoot()->performed.Add([this](Ctx) { Shoot(); });
    g.Use()->performed.Add([this](Ctx) { OpenDoor(); });
    g.MoveLeft()->performed.Add([this](Ctx) {
        if (!PauseController::Paused) MoveLeft = true;
    });
    // Unlike the press, the release is not held back by a pause, so a key let go in the pause menu
    // does not leave the wizard walking.
    g.MoveLeft()->canceled.Add([this](Ctx) { MoveLeft = false; });
    g.MoveRight()->performed.Add([this](Ctx) {
        if (!PauseController::Paused) MoveRight = true;
    });
    g.MoveRight()->canceled.Add([this](Ctx) { MoveRight = false; });
    g.Joy()->performed.Add([this](Ctx c) { ApplyJoy(c.ReadValue<float>()); });
    g.Joy()->canceled.Add([this](Ctx) { MoveLeft = MoveRight = false; });
    // A walk held as the scene starts (through a door, or set by a replay on its first frame) walks.
    for (qm::InputAction* walk : {g.MoveLeft(), g.MoveRight(), g.Joy()})
        walk->pressHeldOnEnable = true;
    // Enabled last, so the bindings, the handlers and pressHeldOnEnable are in place when a walk
    // already held is reported.
    g.Enable();
    _controlsEnabled = true;
}

// Leaves at most one flag set. A stick that falls back below JoystickMin stops the walk, so small
// drift around the centre does not move the wizard.
void WizardController::ApplyJoy(float v) {
    if (std::fabs(v) < JoystickMin) {
        MoveLeft = MoveRight = false;
    } else if (v > 0) {
        MoveLeft = false;
        MoveRight = true;
    } else {
        MoveLeft = true;
        MoveRight = false;
    }
}

// Reads the walk controls' present state instead of waiting for a change. The buttons go before
// the stick, which counts only when neither is held.
void WizardController::SyncHeldDirections() {
    if (!Controls || PauseController::Paused) return;
    PlayerControlls::GameplayActions g = Controls->Gameplay();
    MoveLeft = g.MoveLeft()->IsPressed();
    MoveRight = g.MoveRight()->IsPressed();
    float joy = g.Joy()->ReadValue();
    if (!MoveLeft && !MoveRight && std::fabs(joy) >= JoystickMin) ApplyJoy(joy);
}

void WizardController::Update() {
    // Runs before the early return, so the animator is still fed while the wizard is blocked or
    // paused. It shows the movement and ground state of the previous update.
    Animate();
    if (BlockWizard || PauseController::Paused) return;
    CheckForGrounded();
    // Left wins when both flags are set.
    _movementValue = MoveLeft ? -1.f : (MoveRight ? 1.f : 0.f);
    if (WizardBody && !PauseController::Paused)
        WizardBody->SetVelocity({WizardSpeed * _movementValue, WizardBody->velocity().y});
    float vx = WizardBody ? WizardBody->velocity().x : 0.f;
    // A speed of zero matches neither case, so a standing wizard keeps his facing.
    if ((vx > 0 && !FacingRight) || (vx < 0 && FacingRight)) Flip();
    if (!FakeWizard && _groundedNow && (MoveLeft || MoveRight))
        SFXController::PlayWalkingSound(SFXType::WizardWalk, 1);
}

void WizardController::Animate() {
    if (qm::Animator* a = _animatorController) {
        a->SetFloat("Speed", std::fabs(_movementValue));
        a->SetBool("Jump", !_groundedNow);
        a->SetFloat("VelocityY", WizardBody ? WizardBody->velocity().y : 0.f);
    }
}

// Tests a circle at each of two points, so one foot on a ledge is enough to stand.
void WizardController::CheckForGrounded() {
    qm::Vec2 p = transform().position().xy();
    bool hit =
        qm::Physics2D::OverlapCircle(p + JumpPoint1.xy(), GroundDetectionSize, groundLayers) != nullptr ||
        qm::Physics2D::OverlapCircle(p + JumpPoint2.xy(), GroundDetectionSize, groundLayers) != nullptr;
    // Must run before `_groundedNow` is updated, to catch the moment of landing. The fall speed
    // comes from the last airborne check, since the contact may already have stopped the body: a
    // stored -9 against a threshold of 6 gives dust.
    if (hit && !_groundedNow && -_airSpeedY >= LandingDustSpeed) {
        // Half thrown low to each side, as dust pushed out from under the boots.
        if (qm::ParticleSystem* dust = LandingDust.get())
            for (float direction : {20.f, 160.f}) {
                dust->direction = direction;
                dust->Emit(LandingDustCount / 2);
            }
        ++_dustPuffs;
    }
    _groundedNow = hit;
    if (hit) _lastTimeGrounded = Now();
    _airSpeedY = hit || !WizardBody ? 0.f : WizardBody->velocity().y;
}

// Stays true for a short time after leaving the ground, so a jump pressed just past a ledge still
// works.
bool WizardController::WasGrounded() const {
    return Now() - _lastTimeGrounded < WasGroundedExtraTime;
}
bool WizardController::JustJumped() const {
    return Now() - _lastTimeJumped < WasGroundedExtraTime;
}

void WizardController::Jump() {
    double now = Now();
    // Two time windows apply: the ground must have been touched recently, and the last jump must
    // not be recent. Without the second, a press right after takeoff would jump again while the
    // ground time is still fresh. With a window of 0.2 s, a jump at 5.0 refuses a press at 5.1.
    if (PauseController::Paused || Dead() || InTitleOrSplash ||
        now - _lastTimeGrounded >= WasGroundedExtraTime || now - _lastTimeJumped < WasGroundedExtraTime ||
        BlockWizard)
        return;
    _lastTimeJumped = now;
    // JumpForce is set as a speed, not added as a force, so a late jump from a ledge rises as fast
    // as one from the ground.
    if (WizardBody) WizardBody->SetVelocity({WizardBody->velocity().x, JumpForce});
    SFXController::PlaySoundFX(SFXType::WizardJump, 1);
    OnWizardJump.Invoke();
}

void WizardController::Shoot() {
    if (PauseController::Paused || Dead() || InTitleOrSplash || BlockWizard) return;
    // Listeners go first, so a pose they change is in place when the staff tip is read. Without an
    // animator controller the shot starts at the wizard's own position.
    OnWizardShoot.Invoke();
    qm::Vec3 tip = transform().position();
    if (::WizardAnimatorController* a = WizardAnimatorController.get()) tip = a->GetStaffEndPosition();
    if (!ProjectilePrefab.empty()) world().Instantiate(ProjectilePrefab, tip, transform().rotation());
    SFXController::PlaySoundFX(SFXType::WizardShoot, 1);
}

void WizardController::OpenDoor() {
    Door* door = m_closestDoor.get();
    if (Dead() || InTitleOrSplash || PauseController::Paused || BlockWizard || !door) return;
    // Control stops before a door that leads away opens, so the wizard cannot walk or shoot
    // meanwhile. With other doors he keeps control.
    if (door->LeadsAway()) StopControl();
    door->Open();
}

void WizardController::StopControl() {
    // Animate goes on while the wizard is blocked, so a value left here would keep the walking
    // animation running.
    _movementValue = 0;
    if (WizardBody) {
        WizardBody->SetVelocity({0, 0});
        WizardBody->SetBodyType(qm::BodyType::Kinematic);
    }
    BlockWizard = true;
}

void WizardController::AllowControl() {
    if (WizardBody) WizardBody->SetBodyType(qm::BodyType::Dynamic);
    BlockWizard = false;
}

// FacingRight and the sign of the x scale must change together; a new Projectile takes its
// direction from FacingRight.
void WizardController::Flip() {
    FacingRight = !FacingRight;
    qm::Vec3 s = transform().localScale();
    transform().SetLocalScale({-s.x, s.y, s.z});
}

void WizardController::PlayCostumeChangeParticles() {
    if (!WizardCostumeChangeParticles.empty())
        world().Instantiate(WizardCostumeChangeParticles, transform().position());
}

void WizardController::OnDestroy() {
    // A fake wizard has no controls to disable. The pause listeners hold `this`, so they must not
    // outlive the object.
    if (_controlsEnabled && Controls) Controls->Gameplay().Disable();
    PauseController::OnPause.Remove(_pauseListener);
    PauseController::OnResume.Remove(_resumeListener);
}

float WizDist::DistRating(const qm::Transform& t, float maxDistance) {
    return DistRating(t.position().xy(), maxDistance);
}

// Falls evenly from 1 at the wizard to 0 at maxDistance, and below zero beyond it: with a maximum
// of 20, distance 5 gives 0.75 and 30 gives -0.5. maxDistance must not be zero.
float WizDist::DistRating(qm::Vec2 position, float maxDistance) {
    if (!WizardController::Instance) return 0.f;
    float d = qm::Vec2::Distance(WizardController::Position(), position);
    return 1.f - d / maxDistance;
}
