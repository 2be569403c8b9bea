/*
 * Moves a camera object after its targets, with easing, room bounds, a lead in the direction of
 * travel and shakes. LateUpdate drives it all: it drops dead targets, advances blends and the
 * lead, eases position_ towards the goal, clamps it, steps the shake and writes the transform. The
 * exact position is kept apart from the written one, which is snapped to whole pixels and carries
 * the shake, so neither rounding nor shaking feeds back into the easing.
 */
#include "engine/follow/CameraFollow.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"

namespace qm {
namespace {

constexpr float kTimeHair = 1e-4f; // seconds

// The share of a gap closed in dt by exponential easing with damping time tau.
float EaseFactor(float dt, float tau) {
    // Tested before dt, so a damping time of zero snaps to the goal even in a paused frame.
    if (tau <= 0) return 1.f;
    if (dt <= 0) return 0.f;
    // Gives the same result however the time is cut up: with tau 0.1, one step of 0.1 s closes 63%
    // of the gap, and so do two steps of 0.05 s.
    return 1.f - std::exp(-dt / tau);
}

int Sign(float v) {
    return (v > 0) - (v < 0);
}

// A small generator of its own, so a shake does not draw from the game's random source.
uint32_t NextRandom(uint32_t& s) {
    // The state must not be 0, as shifts and xors of 0 give 0 for ever.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

} // namespace

size_t CameraFollow::AddTarget(GameObject* go, Vec2 influence, Vec2 offset, float blend) {
    if (blend < 0) blend = blendDuration;
    // A target already in the list keeps its place and its blend; only influence and offset
    // change. Indices shift when an earlier target is removed or dies.
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].target.get() == go) {
            targets_[i].influence = influence;
            targets_[i].offset = offset;
            return i;
        }
    FollowTarget t;
    t.target = go;
    t.influence = influence;
    t.offset = offset;
    t.blendDuration = blend;
    targets_.push_back(t);
    return targets_.size() - 1;
}

bool CameraFollow::RemoveTarget(GameObject* go) {
    // Without the test of go, a null argument would match entries whose target is already gone.
    return std::erase_if(targets_, [go](const FollowTarget& t) { return go && t.target.get() == go; }) > 0;
}

void CameraFollow::ClearTargets() {
    targets_.clear();
}

bool CameraFollow::SetTargetOffset(size_t index, Vec2 offset) {
    if (index >= targets_.size()) {
        Log::Error("CameraFollow on " + gameObject()->name() + " has no follow target " +
                   std::to_string(index) + " (it has " + std::to_string(targets_.size()) + ")");
        return false;
    }
    targets_[index].offset = offset;
    return true;
}

Vec2 CameraFollow::TargetOffset(size_t index) const {
    return index < targets_.size() ? targets_[index].offset : Vec2{};
}

Vec2 CameraFollow::TargetsCentre(Vec2 fallback) const {
    // A weighted mean for each axis on its own. Targets at x = 0 with weight 1 and x = 10 with
    // weight 0.5 give 5 / 1.5, about 3.33. With a single target the weight cancels out, so its
    // blend does not move the centre. Negative influence counts as zero.
    Vec2 sum{}, weight{};
    for (const FollowTarget& t : targets_) {
        GameObject* go = t.target.get();
        if (!go || go->IsDestroyPending()) continue;
        Vec2 p = go->transform().position().xy() + t.offset;
        float b = t.blendWeight();
        Vec2 w{std::max(0.f, t.influence.x) * b, std::max(0.f, t.influence.y) * b};
        sum += Vec2{p.x * w.x, p.y * w.y};
        weight += w;
    }
    // An axis no target weighs on stays where the camera is.
    return {weight.x > 1e-6f ? sum.x / weight.x : fallback.x,
            weight.y > 1e-6f ? sum.y / weight.y : fallback.y};
}

Vec2 CameraFollow::ViewSize() const {
    if (const Camera* c = gameObject()->GetComponent<Camera>()) return c->viewWorldSize();
    if (const RenderSystem* r = RenderSystem::Of(world())) return r->viewWorldSize();
    return ViewGeometry::Compute(1920, 1080, zoomStep_).viewWorldSize();
}

Vec2 CameraFollow::Clamp(Vec2 p) const {
    if (!useBounds) return p;
    Vec2 half = ViewSize() * 0.5f;
    auto axis = [](float v, float lo, float hi, float h) {
        // A room narrower than the view is centred.
        if (hi - lo <= 2 * h) return (lo + hi) * 0.5f;
        return std::clamp(v, lo + h, hi - h);
    };
    // The corners may be given in either order. With bounds 0 to 20 and a half view of 5, the
    // centre stays within 5 to 15; with bounds 0 to 8 it is fixed at 4.
    return {axis(p.x, std::min(boundsMin.x, boundsMax.x), std::max(boundsMin.x, boundsMax.x), half.x),
            axis(p.y, std::min(boundsMin.y, boundsMax.y), std::max(boundsMin.y, boundsMax.y), half.y)};
}

Vec2 CameraFollow::Goal() const {
    Vec2 c = TargetsCentre(position_);
    // Added before the clamp, so the lead cannot push the view out of the bounds.
    if (!targets_.empty()) c.x += lead_;
    return Clamp(c);
}

void CameraFollow::CenterOnTargets() {
    // Ends the blends and sets the lead to its full value, so that no easing is left over after
    // the cut.
    for (FollowTarget& t : targets_)
        t.blendElapsed = t.blendDuration;
    lead_ = forwardFocus ? leadDir_ * forwardFocusDistance : 0.f;
    position_ = Goal();
    Write();
}

void CameraFollow::SetZoomStep(int step) {
    zoomStep_ = step;
    ApplyZoom();
}

void CameraFollow::ApplyZoom() {
    // Runs again each LateUpdate, so a step set on the render system by other code lasts only
    // until then.
    if (RenderSystem* r = RenderSystem::Of(world()); r && r->zoomStep() != zoomStep_)
        r->SetZoomStep(zoomStep_);
}

bool CameraFollow::Shake(int presetIndex) {
    if (presetIndex < 0 || presetIndex >= static_cast<int>(shakePresets.size())) {
        Log::Error("CameraFollow on " + gameObject()->name() + " has no shake preset " +
                   std::to_string(presetIndex) + " (it has " + std::to_string(shakePresets.size()) + ")");
        return false;
    }
    Shake(shakePresets[static_cast<size_t>(presetIndex)]);
    return true;
}

void CameraFollow::Shake(const ShakePreset& preset) {
    if (preset.amplitude <= 0 || preset.duration <= 0) return;
    // A new shake replaces the running one. Stepping by zero at the end gives the first jump at
    // once.
    shake_ = preset;
    shaking_ = true;
    shakeElapsed_ = 0;
    shakeNextJump_ = 0;
    shakeStep_ = 0;
    StepShake(0);
}

void CameraFollow::StepShake(float dt) {
    if (!shaking_) return;
    shakeElapsed_ += dt;
    if (shakeElapsed_ + kTimeHair >= shake_.duration) {
        shaking_ = false;
        shakeOffset_ = {};
        return;
    }
    // Between jumps the last offset is held. A jump comes at most once per call, so a frequency
    // above the frame rate has no further effect.
    if (shakeElapsed_ < shakeNextJump_) return;
    shakeNextJump_ += 1.f / std::max(1.f, shake_.frequency);
    // Falls off over the shake, never below a pixel while it lasts.
    float left = 1.f - shakeElapsed_ / shake_.duration;
    // With amplitude 4, halfway through, this gives 2: x is then 2 or -2, and y is a whole number
    // from -2 to 2. The clamp needs an amplitude of at least 1, which Shake sees to.
    int a = std::clamp(static_cast<int>(std::ceil(shake_.amplitude * left)), 1, shake_.amplitude);
    // Left and right in turn, so every jump is felt; up and down at random.
    int x = (shakeStep_ % 2 == 0 ? 1 : -1) * a;
    int y = static_cast<int>(NextRandom(shakeSeed_) % static_cast<uint32_t>(2 * a + 1)) - a;
    ++shakeStep_;
    shakeOffset_ = {x, y};
}

void CameraFollow::StepForwardFocus(float dt) {
    GameObject* main = targets_.empty() ? nullptr : targets_.front().target.get();
    if (main != leadTarget_.get()) {
        // A new leading target starts with no direction and its own last position, or the distance
        // between the two targets would read as a burst of speed.
        leadTarget_ = main;
        if (main) leadLastPos_ = main->transform().position().xy();
        leadDir_ = 0;
    } else if (main && dt > 0) {
        Vec2 p = main->transform().position().xy();
        float vx = (p.x - leadLastPos_.x) / dt;
        leadLastPos_ = p;
        // The direction is kept while the target stands still, so stopping does not swing the view.
        if (std::fabs(vx) >= forwardFocusMinSpeed) leadDir_ = Sign(vx);
    }
    float want = forwardFocus && main ? leadDir_ * forwardFocusDistance : 0.f;
    lead_ += (want - lead_) * EaseFactor(dt, forwardFocusTime);
}

void CameraFollow::Write() {
    Vec3 p = transform().position();
    // Only the written value is rounded; were position_ rounded too, easing steps of less than
    // half a pixel would be lost.
    float x = (ToWholePixels(position_.x) + shakeOffset_.x) / kPixelsPerUnit;
    float y = (ToWholePixels(position_.y) + shakeOffset_.y) / kPixelsPerUnit;
    transform().SetPosition({x, y, p.z});
    written_ = {x, y};
    hasWritten_ = true;
}

void CameraFollow::Awake() {
    // Gives CenterOnTargets a place to fall back on if it is called before the first LateUpdate.
    position_ = transform().position().xy();
}

void CameraFollow::OnEnable() {
    ApplyZoom();
}

void CameraFollow::LateUpdate() {
    const GameClock& clock = world().clock();
    float dt = clock.deltaTime;

    // Moved from outside since the last write: start easing from there.
    Vec2 now = transform().position().xy();
    // Comparing with written_ tells an outside move from this class's own rounding and shake,
    // which must not be read back into position_.
    if (!hasWritten_ || (now - written_).SqrLength() > 1e-10f) position_ = now;

    // Done before the lead is worked out, because StepForwardFocus takes the first entry as the
    // leading target.
    std::erase_if(targets_, [](const FollowTarget& t) { return !t.target; });
    for (FollowTarget& t : targets_) {
        t.blendElapsed += dt;
        // A count of frames adds up short in floats: within a hair of the end is the end.
        if (t.blendElapsed + kTimeHair >= t.blendDuration) t.blendElapsed = std::max(0.f, t.blendDuration);
    }

    StepForwardFocus(dt);
    if (!targets_.empty()) {
        Vec2 goal = Goal();
        position_ += (goal - position_) * EaseFactor(dt, dampingTime);
    }
    // Clamped here as well, for frames without targets and for positions set from outside.
    position_ = Clamp(position_);
    // Shakes run on unscaled time, so they play out even while the game is paused.
    StepShake(clock.unscaledDeltaTime);
    ApplyZoom();
    Write();
}

void CameraFollow::VisitFields(FieldVisitor& v) {
    v.Field("dampingTime", dampingTime);
    v.Field("blendDuration", blendDuration);
    v.Field("useBounds", useBounds);
    v.Field("boundsMin", boundsMin);
    v.Field("boundsMax", boundsMax);
    v.Field("forwardFocus", forwardFocus);
    v.Field("forwardFocusDistance", forwardFocusDistance);
    v.Field("forwardFocusTime", forwardFocusTime);
    v.Field("forwardFocusMinSpeed", forwardFocusMinSpeed);
    // Visited directly and not through SetZoomStep, so a changed step reaches the render system at
    // the next ApplyZoom.
    v.Field("zoomStep", zoomStep_);
    // Preset 0 (what the game's plain Shake() plays) can be tuned per scene.
    if (!shakePresets.empty()) {
        v.Field("shakeAmplitude", shakePresets[0].amplitude);
        v.Field("shakeDuration", shakePresets[0].duration);
        v.Field("shakeFrequency", shakePresets[0].frequency);
    }
}

} // namespace qm
