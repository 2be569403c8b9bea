#pragma once
// The gameplay camera's follow component, on the camera object beside its Camera.
//
// Each late step (LateUpdate; it reads where the targets ended the frame's movement, so
// targets moved by late hooks of behaviours updated after it are seen a frame later) it:
//   1. works out the goal: the weighted centre of the targets (each target's position plus
//      its offset, weighted per axis by its influence times its blend-in weight), plus the
//      forward-focus lead;
//   2. eases the camera towards the goal with an exponential damping time (game time, so a
//      slowed or paused game slows or stops the camera with it);
//   3. keeps the view inside the bounds rectangle when one is set;
//   4. snaps to whole reference pixels and adds the shake, itself in whole reference pixels,
//      so the world view never swims between pixels.
// Forward focus leads horizontally only (a side-scroller); shakes run on real time; the
// zoom step is owned by this component while it is enabled (set again every late step).
// The camera's z is kept. Moving the camera's transform from outside (a scene start, a
// teleport) is noticed and taken as the new eased position.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {

struct FollowTarget {
    Ref<GameObject> target;
    Vec2 influence{1, 1};    // horizontal and vertical weight (0 ignores the target on that axis)
    Vec2 offset{};           // world units added to the target's position
    float blendDuration = 0; // seconds (game time) over which its influence grows from 0
    float blendElapsed = 0;

    // 0..1: how far the influence has blended in.
    float blendWeight() const {
        return blendDuration <= 0 ? 1.f : std::min(1.f, blendElapsed / blendDuration);
    }
};

// A shake: how far (whole reference pixels), how long (seconds of real time) and how often
// the view jumps to a new offset (jumps a second). The amplitude falls off over the duration
// but never below one pixel while the shake lasts.
struct ShakePreset {
    int amplitude = 1;
    float duration = 0.2f;
    float frequency = 30;
};

struct PixelOffset {
    int x = 0, y = 0;
    bool operator==(const PixelOffset&) const = default;
};

class CameraFollow : public Behaviour {
  public:
    QM_BEHAVIOUR(CameraFollow)

    // Indices of the default presets.
    enum Preset { kTiny = 0, kSmall = 1, kMedium = 2 };

    // --- following ---
    float dampingTime = 0.15f;  // seconds to close about 63% of the gap; 0: no easing
    float blendDuration = 0.5f; // default blend-in of a new target (AddTarget's -1)

    // --- bounds: the view stays inside [boundsMin, boundsMax] (world units) ---
    bool useBounds = false;
    Vec2 boundsMin{}, boundsMax{};

    // --- forward focus: lead ahead of the first target's horizontal movement ---
    bool forwardFocus = false;
    float forwardFocusDistance = 2.5f; // world units ahead
    float forwardFocusTime = 0.6f;     // damping time of the lead (game time)
    float forwardFocusMinSpeed = 1.f;  // units a second below which the direction is kept

    // --- shake presets, addressed by index ---
    std::vector<ShakePreset> shakePresets{{1, 0.15f, 30}, {1, 0.3f, 24}, {2, 0.4f, 20}};

    // --- targets ---
    // Adds a target (or updates it when it is already a target, restarting nothing).
    // blendDuration < 0 takes the component's blendDuration. Returns its index.
    size_t AddTarget(GameObject* go, Vec2 influence = {1, 1}, Vec2 offset = {}, float blendDuration = -1);
    // Removes at once; false when it was not a target.
    bool RemoveTarget(GameObject* go);
    void ClearTargets();
    // Targets whose object is gone are dropped at the next late step.
    std::vector<FollowTarget>& targets() { return targets_; }
    const std::vector<FollowTarget>& targets() const { return targets_; }
    // False (and an error line) when there is no such target.
    bool SetTargetOffset(size_t index, Vec2 offset);
    Vec2 TargetOffset(size_t index) const;

    // Where the targets (with the lead) put the camera now, bounds applied; the camera's
    // eased position when there are no targets.
    Vec2 Goal() const;
    // Jumps to the goal at once: no easing, the blend-ins finished, the lead settled.
    void CenterOnTargets();

    // --- forward focus ---
    void SetForwardFocus(bool on) { forwardFocus = on; }
    bool forwardFocusEnabled() const { return forwardFocus; }
    // The current lead in world units (eased; 0 when off and settled).
    float forwardLead() const { return lead_; }

    // --- pixel-perfect zoom ---
    // Passed to the world's render system at once and at every late step, so the camera
    // owns the zoom while it is enabled. The render system clamps it to what the screen
    // allows; zoomStep() reads the step asked for.
    void SetZoomStep(int step);
    int zoomStep() const { return zoomStep_; }

    // --- shake ---
    // Plays a preset (a new shake replaces a running one); false and an error line for an
    // unknown index. Shakes run on real time, so a slowed game does not stretch them.
    bool Shake(int presetIndex);
    void Shake(const ShakePreset& preset);
    bool isShaking() const { return shaking_; }
    PixelOffset shakeOffset() const { return shakeOffset_; }

    // The eased position before snapping and shaking (world units).
    Vec2 smoothedPosition() const { return position_; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    Vec2 TargetsCentre(Vec2 fallback) const;
    Vec2 Clamp(Vec2 p) const;
    Vec2 ViewSize() const;
    void ApplyZoom();
    void StepForwardFocus(float dt);
    void StepShake(float dt);
    void Write();

    std::vector<FollowTarget> targets_;
    Vec2 position_{};
    Vec2 written_{};
    bool hasWritten_ = false;
    int zoomStep_ = 0;

    float lead_ = 0;
    int leadDir_ = 0;
    Ref<GameObject> leadTarget_;
    Vec2 leadLastPos_{};

    bool shaking_ = false;
    ShakePreset shake_;
    float shakeElapsed_ = 0;
    float shakeNextJump_ = 0;
    int shakeStep_ = 0;
    uint32_t shakeSeed_ = 0x9e3779b9u;
    PixelOffset shakeOffset_;
};

} // namespace qm
