#pragma once
// Particle systems: CPU emitters of square pixel particles, drawn with the sprites
// (sorted by sorting layer and order like any renderer) as filled squares of whole
// reference pixels in their colour.
//
// Playing, an emitter waits `startDelay` seconds, then runs cycles of `duration`
// seconds (one, or one after another when `looping`): each cycle starts with a burst
// of `burstCount` particles and emits `rateOverTime` particles a second through it.
// A particle starts at the emitter's position with a lifetime, speed and size drawn
// between their min and max, flies in `direction` degrees (0 right, 90 up; turned and
// mirrored with the emitter's transform) give or take half the `spread`, falls with
// `gravity` units/s² and fades from startColor to endColor (alpha included) over its
// life. With `worldSpace` particles stay where they were emitted when the emitter
// moves; without it they move with the emitter. At most `maxParticles` live at once.
//
// Stop() ends the emission and lets the living particles play out; Clear() removes
// them. isPlaying() is true while it emits (delay included). With `destroyWhenDone`
// its object is destroyed once it has played, stopped and its last particle died.
// Particles step in the late step (LateUpdate) on the game clock; every random draw
// comes from qm::Random, so a seeded run repeats.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace qm {

class ParticleSystem : public Renderer {
  public:
    QM_BEHAVIOUR(ParticleSystem)

    float duration = 1;                                     // seconds of one cycle
    bool looping = false;                                   // cycle again after each duration
    float startDelay = 0;                                   // seconds before the first cycle
    int burstCount = 0;                                     // particles at the start of each cycle
    float rateOverTime = 10;                                // particles a second during a cycle
    float startLifetimeMin = 0.5f, startLifetimeMax = 0.5f; // seconds
    float startSpeedMin = 2, startSpeedMax = 2;             // units a second
    float direction = 90;                                   // degrees: 0 right, 90 up
    float spread = 360;                                     // degrees: the width of the cone around direction
    int startSizeMin = 1, startSizeMax = 1;                 // reference pixels (squares)
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravity = 0; // units/s², pulling down
    bool playOnAwake = true;
    bool worldSpace = true;
    int maxParticles = 100;
    bool destroyWhenDone = false;

    struct Particle {
        Vec2 position; // world units (worldSpace) or relative to the emitter
        Vec2 velocity; // units a second
        float age = 0, lifetime = 1;
        int size = 1; // pixels
    };

    void Play();  // (re)starts from the beginning of the delay
    void Stop();  // stops emitting; living particles play out
    void Clear(); // removes every particle
    bool isPlaying() const { return playing_; }
    // Playing, or with particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds since Play() (the delay included).
    double time() const { return time_; }
    // Emits n particles now (within maxParticles), as a burst would.
    void Emit(int n);

    // A particle's world position and its colour at its age.
    Vec2 WorldPosition(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    // Advances by dt seconds of game time (LateUpdate calls it with the frame's deltaTime).
    void Simulate(float dt);

    bool GetBounds(WorldBounds& out) const override;
    void Render(RenderContext& ctx) override;
    void Awake() override;
    void LateUpdate() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    void EmitOne();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool played_ = false;
    double time_ = 0;       // since Play
    double cycleStart_ = 0; // time_ at which the current cycle began
    bool burstDone_ = false;
    double emitCarry_ = 0; // fractional particles owed by the rate
};

} // namespace qm
