#pragma once
// Animators play an animator graph (see AnimatorGraph.h) on their object's
// SpriteRenderer. Every frame, in the late step before the LateUpdate hooks, each
// enabled animator is advanced by the frame's game time (so the time
// scale applies) times its `speed`, fires at most one transition, and sets the
// renderer's sprite to the current frame of the clip's sheet. A LateUpdate hook can
// then swap that sprite for the frame of the same name in another sheet (costume and
// attack sheets name their frames alike): frameName() says which one is showing.
//
// A state shows its first frame on the step it is entered. Parameters start at the
// graph's defaults; a trigger stays set until a transition that tests it fires, or
// ResetTrigger. Asking for a parameter the graph lacks (or of another type) is one
// error line per name and graph, and changes nothing. An animator whose graph did not
// load shows nothing (its renderer's sprite is cleared); one without a graph (empty
// `graph`) leaves its renderer alone. The state is kept while the animator is disabled.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/AnimatorGraph.h"

namespace qm {

class SpriteRenderer;
class Animator;

// Steps the animators of a world in its late step. A world's RenderSystem does it when
// the world has no AnimatorSystem, so the game (which makes its render system at start-up)
// needs none; in a world with neither, the first animator enabled adds an AnimatorSystem
// (tests, tools). Systems should not be added while the world runs their hooks, so such a
// world should make its AnimatorSystem at start-up (Of) if its first animator may appear
// from a physics contact.
class AnimatorSystem : public WorldSystem {
  public:
    explicit AnimatorSystem(World& world) : world_(world) {}
    // The world's animator system, made when it has none.
    static AnimatorSystem& Of(World& world);
    static AnimatorSystem* Find(const World& world);
    // Steps every enabled animator of the world by dt, in the order they were enabled.
    static void StepAnimators(const World& world, float dt);
    // The world's enabled animators.
    static size_t CountIn(const World& world);

    void BeforeLateUpdate() override { StepAnimators(world_, world_.clock().deltaTime); }
    size_t animatorCount() const { return CountIn(world_); }

  private:
    World& world_;
};

class Animator : public Behaviour {
  public:
    QM_BEHAVIOUR(Animator)

    // The graph's resource path ("Wizard": <root>/animators/Wizard.json). Changing it
    // loads the new graph on the next step (or at once with SetGraph).
    std::string graph;
    // Playback speed multiplier (below 0 counts as 0).
    float speed = 1;

    // Loads a graph now and starts its start state with default parameters; false when
    // it did not load.
    bool SetGraph(const std::string& path);
    // Whether a graph is loaded and playing.
    bool valid() const { return graph_ != nullptr; }
    const AnimatorGraph* graphData() const { return graph_.get(); }

    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // The parameter's value (0 / false, with one error, when there is no such parameter).
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // The state playing (empty without a graph).
    const std::string& currentState() const;
    bool IsInState(const std::string& state) const { return graph_ && currentState() == state; }
    // Seconds of the state played so far (scaled by speed and the time scale).
    double stateTime() const { return stateTime_; }
    // Passes of the state's clip played so far: 0.5 is halfway through the first, 2.25
    // a quarter into the third.
    float normalizedTime() const;
    // The frame shown: its name in the clip's sheet ("" when none), the sprite, the sheet.
    const std::string& frameName() const;
    const Sprite* currentSprite() const;
    const SpriteSheet* currentSheet() const;
    int frameIndex() const { return frame_; } // in the clip, -1 when none

    // Jumps to a state (at a fraction of its clip), without any transition; false and
    // one error when the graph has no such state.
    bool Play(const std::string& state, float normalizedTime = 0);
    // Back to the start state with every parameter at its default.
    void Rebind();

    // Advances by dt seconds of game time (the AnimatorSystem calls it every frame with
    // the frame's deltaTime; tests may call it directly).
    void Step(float dt);

    ~Animator() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    bool EnsureGraph();
    void Load(const std::string& path);
    void Enter(int state, bool shown, double time = 0);
    bool Passes(const AnimatorTransition& t, double prevNormalized) const;
    void Fire(const AnimatorTransition& t);
    void Show();
    // The parameter's slot when it exists with that type; one error otherwise.
    int Slot(const std::string& name, AnimatorParameterType type, const char* asked) const;
    SpriteRenderer* Target();

    std::shared_ptr<const AnimatorGraph> graph_;
    std::string loadedPath_;
    bool loadTried_ = false;
    std::vector<double> values_;
    int state_ = -1;
    int frame_ = -1;
    double stateTime_ = 0;
    bool shown_ = false; // the current state time has been shown once
    Ref<SpriteRenderer> renderer_;
    bool complainedNoRenderer_ = false;
    bool registered_ = false;
};

} // namespace qm
