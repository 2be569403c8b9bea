#pragma once
// The flight over the moor's roofs: the wizard rides his quill at a fixed place while
// chimney stacks with a gap drift in from the right. Each tap sends him up, his weight
// pulls him down, a gap passed is a point, and a stack or the edge of the band (|y| over
// 5) ends the flight: he bursts, Tobbin pops up to laugh (or cheer a good score), and
// two seconds later the screen closes on the way back to the town.
//
// Three states, with no way back: waiting (the roofs scroll, the wizard hovers, no
// stacks yet), running (after the first tap, which only starts), dead (everything
// stops, input is ignored).
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace qm {
class ParticleSystem;
class Rigidbody2D;
class TransitionManager;
class UIText;
} // namespace qm

class FlappyGameController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(FlappyGameController)
    static qm::Ref<FlappyGameController> Instance;
    // The roofs' picture repeats every this many units; it wraps by that much.
    static constexpr float BackgroundPeriod = 4;
    // The wizard may fly this far above or below the middle of the band (the game's place).
    static constexpr float Bounds = 5;

    qm::Ref<qm::Rigidbody2D> Wizard;
    qm::Prefab PipeSection{"FlappyPipeSection"};
    qm::Ref<qm::GameObject> SectionSpawnPoint;
    qm::Ref<qm::GameObject> BGTileMap;
    float Speed = 3.5f;       // units a second, stacks and roofs alike
    float SectionWidth = 2;   // how wide a stack is: one past the left edge by that much is gone
    float CreateRate = 1.6f;  // seconds between two stacks
    float HightVariation = 2; // a gap's largest offset from the spawn point, up or down
    float JumpForce = 6.5f;   // the upward speed a tap gives
    float Gravity = 2;        // the wizard's gravity scale once the flight begins
    float MaxFallSpeed = 12;  // (kept for the scene; the flight is short enough without a cap)
    float MaxRot = 60;        // (kept for the scene; the tilt follows the vertical speed)
    qm::Ref<qm::ParticleSystem> DeathParticles;
    qm::Ref<qm::TransitionManager> Transitions;
    qm::Ref<qm::UIText> ScoreText;
    // Tobbin's figure: hidden at scale 0 until the end, then grown to 0.5 and shaken.
    qm::Ref<qm::GameObject> Tobbin;
    // From this score on Tobbin cheers the flight instead of laughing at it.
    int CheerScore = 10;
    float TownLoadDelay = 2;

    // The one input of the game: a tap, a click, the up key or W, the pad's south button.
    void Clicked();
    void StartGame();
    void Jump();
    void Dead();
    void LoadTown();
    void Scoreed();

    void MoveSections();
    void RotateWizard();
    void ListenForInput();
    void ListenForOutOfBounds();

    bool gameRunning() const { return _gameRunning; }
    bool dead() const { return _dead; }
    int score() const { return _score; }
    bool tobbinCheers() const { return _tobbinCheers; }
    const std::vector<qm::Ref<qm::GameObject>>& createdSections() const { return _createdSections; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Routine DoPipes();
    void CheckSettings();
    void RemovePassedSections();
    bool _gameRunning = false;
    bool _dead = false;
    bool _townLoadStarted = false;
    bool _tobbinCheers = false;
    int _score = 0;
    std::vector<qm::Ref<qm::GameObject>> _createdSections;
};
