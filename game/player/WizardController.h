#pragma once
// The wizard's controls: walking at a fixed speed, jumping with a short grace
// time after leaving the ground, shooting from the staff tip, using doors;
// ground test, facing, footsteps, freezing and release; a puff of dust at his
// feet when he lands from a drop of some height. One live wizard per scene,
// published as Instance.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace qm {
class Rigidbody2D;
class Transform;
class Animator;
class ParticleSystem;
} // namespace qm
class PlayerControlls;
class Door;
class WizardAnimatorController;
class ParticleBurst;

class WizardController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardController)
    WizardController();
    ~WizardController() override;

    static qm::Event OnWizardShoot;
    static qm::Event OnWizardJump;
    std::unique_ptr<PlayerControlls> Controls;
    static qm::Ref<WizardController> Instance;
    float WizardSpeed = 5.5f;
    float JumpForce = 14.f;
    uint32_t groundLayers = 0;
    bool MoveLeft = false;
    bool MoveRight = false;
    qm::Prefab ProjectilePrefab;
    bool BlockWizard = false;
    static constexpr float WasGroundedExtraTime = 0.2f;
    static constexpr float JoystickMin = 0.7f;
    qm::Animator* _animatorController = nullptr;
    bool FakeWizard = false;
    qm::Ref<::WizardAnimatorController> WizardAnimatorController;
    qm::Prefab WizardCostumeChangeParticles;
    bool InTesting = false;
    static qm::Event OnWizardSpawned;
    // The foot points sit inside the body's width (half 0.28), so that with the circles'
    // radius they never reach past its sides: a wall beside the wizard is not ground.
    qm::Vec3 JumpPoint1{-0.16f, 0.f, 0.f};
    qm::Vec3 JumpPoint2{0.16f, 0.f, 0.f};
    float GroundDetectionSize = 0.1f;
    bool FacingRight = true;
    qm::Rigidbody2D* WizardBody = nullptr;
    bool InTitleOrSplash = false;
    qm::Ref<Door> m_closestDoor;
    // Puffed at the feet on a landing at LandingDustSpeed or faster downwards: a drop of
    // about 1.4 units (a jump's landing, a fall from a ledge), never a step on the flat.
    qm::Ref<qm::ParticleSystem> LandingDust;
    static constexpr float LandingDustSpeed = 9.f;
    static constexpr int LandingDustCount = 12;

    // The live wizard's world position (origin when there is none).
    static qm::Vec2 Position();
    // The live wizard is dead (false when there is none).
    static bool Dead();

    void Jump();
    void Shoot();
    void OpenDoor();
    void MoveLeftButton(bool pressed) { MoveLeft = pressed; }
    void MoveRightButton(bool pressed) { MoveRight = pressed; }
    void StopControl();
    void AllowControl();
    void Flip();
    bool WasGrounded() const;
    bool JustJumped() const;
    void PlayCostumeChangeParticles();
    // Re-reads the walk directions from the keys and stick now held, for when
    // another input (touch) stops overriding them.
    void SyncHeldDirections();

    bool groundedNow() const { return _groundedNow; }
    double lastTimeGrounded() const { return _lastTimeGrounded; }
    float movementValue() const { return _movementValue; }
    // Landings that raised dust since the wizard came into the scene.
    int dustPuffs() const { return _dustPuffs; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    void InitWizard();
    void SetupControls();
    void CheckForGrounded();
    void Animate();
    void ApplyJoy(float v);
    double Now() const;

    bool _controlsEnabled = false;
    double _lastTimeGrounded = 0;
    double _lastTimeJumped = 0;
    bool _groundedNow = false;
    float _airSpeedY = 0; // the vertical speed of the last step in the air
    int _dustPuffs = 0;
    float _movementValue = 0;
    qm::Event::Id _pauseListener = 0;
    qm::Event::Id _resumeListener = 0;
};

// How near an object is to the live wizard, for sound volumes.
class WizDist {
  public:
    static constexpr float MaxDistance = 8.f;
    // 1 - distance / maxDistance (1 at the wizard, 0 at maxDistance, negative
    // beyond); 0 without a live wizard.
    static float DistRating(const qm::Transform& t, float maxDistance);
    static float DistRating(qm::Vec2 position, float maxDistance);
};
