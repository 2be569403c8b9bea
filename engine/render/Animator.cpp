/*
 * Plays sprite clips chosen by a state graph. Enabled animators sit in one list shared by all
 * worlds, and StepAnimators picks out those of the world being stepped. Each Step loads the graph
 * if needed, advances the state's time, takes at most one transition and then sets the sprite of
 * the object's SpriteRenderer. Parameter setters only write into values_, which transitions read
 * at the next step, and Enter marks a state as not yet shown so that its first frame appears
 * before time runs.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace qm {
namespace {

// Clip times are sums of frame steps: a frame boundary reached within this is reached.
constexpr double kTimeEpsilon = 1e-6;

// Gives accessors that return a reference something lasting to refer to when nothing is playing.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

} // namespace

// ---------------------------------------------------------------- AnimatorSystem

namespace {
// Every enabled animator of every world, in the order they were enabled.
std::vector<Animator*>& Registry() {
    static std::vector<Animator*> r;
    return r;
}
} // namespace

// Creates the system on first use, whereas Find only looks and may return null.
AnimatorSystem& AnimatorSystem::Of(World& world) {
    if (AnimatorSystem* s = world.GetSystem<AnimatorSystem>()) return *s;
    return *world.AddSystem<AnimatorSystem>(world);
}

AnimatorSystem* AnimatorSystem::Find(const World& world) {
    return world.GetSystem<AnimatorSystem>();
}

// Animators of other worlds are skipped. The list is static so that its storage is reused from
// frame to frame.
void AnimatorSystem::StepAnimators(const World& world, float dt) {
    // A copy: nothing a step does should change the list, but it costs little to be sure.
    static std::vector<Animator*> stepping;
    stepping.clear();
    for (Animator* a : Registry())
        if (&a->world() == &world) stepping.push_back(a);
    // Checked again right before each step, because an earlier animator's step may come between
    // the copy and this one.
    for (Animator* a : stepping)
        if (!a->IsDestroyPending() && a->isActiveAndEnabled()) a->Step(dt);
}

size_t AnimatorSystem::CountIn(const World& world) {
    return static_cast<size_t>(std::count_if(Registry().begin(), Registry().end(),
                                             [&](const Animator* a) { return &a->world() == &world; }));
}

// ---------------------------------------------------------------- Animator

void Animator::Awake() {
    // Sheets and graph load at set-up, never while playing.
    EnsureGraph();
}

Animator::~Animator() {
    // registered_ avoids searching the list when OnDisable has already taken this animator out.
    if (registered_) std::erase(Registry(), this);
}

void Animator::OnEnable() {
    // The flag prevents a double entry, which would step the animator twice a frame.
    if (!registered_) Registry().push_back(this);
    registered_ = true;
    // Someone must step it: the world's render system does, else an animator system.
    if (!AnimatorSystem::Find(world()) && !world().GetSystem<RenderSystem>()) AnimatorSystem::Of(world());
}

void Animator::OnDisable() {
    if (registered_) std::erase(Registry(), this);
    registered_ = false;
}

void Animator::VisitFields(FieldVisitor& v) {
    v.Field("graph", graph);
    v.Field("speed", speed);
}

// Loads even if the path is unchanged, so it also restarts the graph with default parameters.
bool Animator::SetGraph(const std::string& path) {
    graph = path;
    Load(path);
    return valid();
}

void Animator::Load(const std::string& path) {
    // Recorded before the attempt, so a graph that fails to load is not tried again on every step,
    // only when the path changes.
    loadedPath_ = path;
    loadTried_ = true;
    graph_ = path.empty() ? nullptr : AnimatorGraph::Load(path);
    // -1 means no state and no frame. The accessors test for it, so after a failed load they
    // return empty results instead of indexing.
    state_ = -1;
    frame_ = -1;
    stateTime_ = 0;
    values_.clear();
    if (!graph_) return;
    Rebind();
}

// The graph field can be changed directly, for example through VisitFields, and the path
// comparison notices that here. A reload discards the current state and all parameter values.
bool Animator::EnsureGraph() {
    if (!loadTried_ || graph != loadedPath_) Load(graph);
    return graph_ != nullptr;
}

// values_ runs parallel to the graph's parameters, so an index from ParameterIndex fits both.
void Animator::Rebind() {
    if (!graph_) return;
    values_.clear();
    for (const AnimatorParameter& p : graph_->parameters())
        values_.push_back(p.defaultValue);
    Enter(graph_->startState(), false);
}

// Touches no sprite: the old picture stays up until the next Show, and currentSprite() is null
// meanwhile.
void Animator::Enter(int state, bool shown, double time) {
    state_ = state;
    stateTime_ = time;
    shown_ = shown;
    frame_ = -1;
}

// Playing the current state again restarts it. Parameters and triggers are left alone.
bool Animator::Play(const std::string& state, float normalized) {
    EnsureGraph();
    if (!graph_) return false;
    int i = graph_->StateIndex(state);
    if (i < 0) {
        Log::Error("Animator on \"" + gameObject()->name() + "\": the graph " + graph_->where() +
                   " has no state \"" + state + "\"");
        return false;
    }
    // normalized counts clip lengths: 1.5 on a looping clip of 0.5 s starts at 0.75 s, which shows
    // the frame at 0.25 s. Negative values start at zero.
    Enter(i, false, std::max(0.f, normalized) * graph_->states()[static_cast<size_t>(i)].clip.length);
    return true;
}

// ---------------------------------------------------------------- parameters

int Animator::Slot(const std::string& name, AnimatorParameterType type, const char* asked) const {
    // Finds a parameter's index and checks its type, giving -1 for no graph, an unknown name or
    // the wrong type. Setters then do nothing and getters return zero or false.
    if (!graph_) return -1; // the graph's own errors said why
    int i = graph_->ParameterIndex(name);
    if (i < 0) {
        if (graph_->FirstComplaintAbout(name))
            Log::Error("Animator on \"" + gameObject()->name() + "\": " + asked + "(\"" + name +
                       "\"): the graph " + graph_->where() + " has no such parameter");
        return -1;
    }
    AnimatorParameterType has = graph_->parameters()[static_cast<size_t>(i)].type;
    if (has != type) {
        // The key joins name and accessor, so a type mismatch is tracked apart from a missing name
        // and separately for each accessor.
        if (graph_->FirstComplaintAbout(name + "\n" + asked))
            Log::Error("Animator on \"" + gameObject()->name() + "\": " + asked + "(\"" + name +
                       "\"): the parameter is " + (has == AnimatorParameterType::Int ? "an " : "a ") +
                       AnimatorParameterTypeName(has) + ", not " +
                       (type == AnimatorParameterType::Int ? "an " : "a ") + AnimatorParameterTypeName(type));
        return -1;
    }
    return i;
}

void Animator::SetFloat(const std::string& name, float value) {
    // Any pending load must come first, since it would otherwise reset the value written here at
    // the next step. The other setters do the same.
    EnsureGraph();
    if (int i = Slot(name, AnimatorParameterType::Float, "SetFloat"); i >= 0)
        values_[static_cast<size_t>(i)] = value;
}

void Animator::SetBool(const std::string& name, bool value) {
    EnsureGraph();
    if (int i = Slot(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        values_[static_cast<size_t>(i)] = value ? 1 : 0;
}

void Animator::SetInteger(const std::string& name, int value) {
    EnsureGraph();
    if (int i = Slot(name, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        values_[static_cast<size_t>(i)] = value;
}

void Animator::SetTrigger(const std::string& name) {
    EnsureGraph();
    if (int i = Slot(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        values_[static_cast<size_t>(i)] = 1;
}

// Withdraws a trigger that no transition has used yet; otherwise it stays set until one does.
void Animator::ResetTrigger(const std::string& name) {
    EnsureGraph();
    if (int i = Slot(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        values_[static_cast<size_t>(i)] = 0;
}

// Const, so unlike the setters it cannot load a graph: before the first load it returns 0.
float Animator::GetFloat(const std::string& name) const {
    int i = Slot(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? static_cast<float>(values_[static_cast<size_t>(i)]) : 0.f;
}

bool Animator::GetBool(const std::string& name) const {
    int i = Slot(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

int Animator::GetInteger(const std::string& name) const {
    int i = Slot(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    int i = Slot(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

bool Animator::HasParameter(const std::string& name) const {
    return graph_ && graph_->ParameterIndex(name) >= 0;
}

// ---------------------------------------------------------------- what plays

const std::string& Animator::currentState() const {
    if (!graph_ || state_ < 0) return Empty();
    return graph_->states()[static_cast<size_t>(state_)].name;
}

// Not wrapped or clamped: 2.4 means a looping clip is in its third round, and a finished clip
// keeps counting past 1.
float Animator::normalizedTime() const {
    if (!graph_ || state_ < 0) return 0;
    double length = graph_->states()[static_cast<size_t>(state_)].clip.length;
    return length > 0 ? static_cast<float>(stateTime_ / length) : 0.f;
}

const Sprite* Animator::currentSprite() const {
    // frame_ is -1 between entering a state and the next Show.
    if (!graph_ || state_ < 0 || frame_ < 0) return nullptr;
    return graph_->states()[static_cast<size_t>(state_)].clip.frames[static_cast<size_t>(frame_)];
}

const std::string& Animator::frameName() const {
    const Sprite* s = currentSprite();
    return s ? s->name : Empty();
}

const SpriteSheet* Animator::currentSheet() const {
    if (!graph_ || state_ < 0) return nullptr;
    return graph_->states()[static_cast<size_t>(state_)].clip.sheet;
}

// ---------------------------------------------------------------- stepping

bool Animator::Passes(const AnimatorTransition& t, double prevNormalized) const {
    const AnimatorClip& clip = graph_->states()[static_cast<size_t>(state_)].clip;
    double normalized = stateTime_ / clip.length;
    // Since the time is not wrapped, an exit time of 2.5 waits for two and a half rounds of a
    // looping clip.
    if (t.hasExitTime && normalized + kTimeEpsilon < t.exitTime) return false;
    if (!t.canInterrupt) {
        // A looping clip can be left only on the step that completes a round: going from 1.95 to
        // 2.05 passes, from 2.05 to 2.10 does not. A clip that does not loop passes at any time
        // after its end.
        bool ended = clip.loop
                         ? std::floor(normalized + kTimeEpsilon) > std::floor(prevNormalized + kTimeEpsilon)
                         : normalized + kTimeEpsilon >= 1;
        if (!ended) return false;
    }
    // All conditions have to hold, so the first failure ends the test. Triggers are only read
    // here; clearing them is left to Fire, so a transition that fails on a later condition does
    // not use them up.
    for (const AnimatorCondition& c : t.conditions) {
        double v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.op) {
        case AnimatorConditionOp::Greater:
            ok = v > c.value;
            break;
        case AnimatorConditionOp::Less:
            ok = v < c.value;
            break;
        case AnimatorConditionOp::Equals:
            ok = v == c.value;
            break;
        case AnimatorConditionOp::NotEquals:
            ok = v != c.value;
            break;
        case AnimatorConditionOp::True:
        case AnimatorConditionOp::Trigger:
            ok = v != 0;
            break;
        case AnimatorConditionOp::False:
            ok = v == 0;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Fire(const AnimatorTransition& t) {
    // Only triggers named by this transition are cleared; others stay set for a later one.
    for (const AnimatorCondition& c : t.conditions)
        if (c.op == AnimatorConditionOp::Trigger) values_[static_cast<size_t>(c.parameter)] = 0;
    Enter(t.to, false);
}

SpriteRenderer* Animator::Target() {
    // The renderer found earlier is reused until it is gone or about to be destroyed, then looked
    // up again.
    if (SpriteRenderer* r = renderer_.get(); r && !r->IsDestroyPending()) return r;
    renderer_ = gameObject()->GetComponent<SpriteRenderer>();
    // The flag keeps a missing renderer from being reported on every frame.
    if (!renderer_ && !complainedNoRenderer_) {
        complainedNoRenderer_ = true;
        Log::Error("Animator on \"" + gameObject()->name() +
                   "\": the object has no SpriteRenderer to show its frames");
    }
    return renderer_.get();
}

// Needs a state whose clip has at least one frame, because n - 1 is the fallback index.
void Animator::Show() {
    const AnimatorClip& clip = graph_->states()[static_cast<size_t>(state_)].clip;
    const size_t n = clip.frames.size();
    double t = stateTime_ + kTimeEpsilon;
    size_t i = n - 1;
    // The epsilon is added before wrapping, so a time a hair short of the clip's end already shows
    // the first frame of the next round.
    if (clip.loop) t = std::fmod(t, clip.length);
    // Picks the first frame that ends after t. With ends 0.1, 0.2, 0.3, a time of 0.1 gives index
    // 1, and 0.35 in a looping clip wraps to 0.05 and gives index 0. A finished clip that does not
    // loop skips the search and holds its last frame.
    if (clip.loop || t < clip.length)
        i = static_cast<size_t>(std::upper_bound(clip.frameEnds.begin(), clip.frameEnds.end(), t) -
                                clip.frameEnds.begin());
    frame_ = static_cast<int>(std::min(i, n - 1));
    if (SpriteRenderer* r = Target()) r->SetSprite(clip.frames[static_cast<size_t>(frame_)]);
}

// Time moves first, then transitions are judged at the new time, then the resulting frame is
// shown, so a state entered now is visible in the same step.
void Animator::Step(float dt) {
    if (!EnsureGraph()) {
        // A graph that did not load shows nothing.
        if (!graph.empty())
            if (SpriteRenderer* r = gameObject()->GetComponent<SpriteRenderer>()) r->SetSprite(nullptr);
        return;
    }
    const AnimatorState* st = &graph_->states()[static_cast<size_t>(state_)];
    // Taken before time advances, because Passes compares both positions to see whether a round
    // was completed.
    double prevNormalized = stateTime_ / st->clip.length;
    // A state just entered does not advance, so its first frame gets its full time. A negative
    // speed counts as zero, so clips never run backwards.
    if (shown_) stateTime_ += static_cast<double>(dt) * std::max(0.f, speed);

    const AnimatorTransition* fire = nullptr;
    const std::vector<AnimatorTransition>& all = graph_->transitions();
    // These come before the state's own transitions, and the first that passes wins. One leading
    // to the current state is skipped, or a condition that stays true would restart the clip every
    // step.
    for (int i : graph_->anyTransitions()) {
        const AnimatorTransition& t = all[static_cast<size_t>(i)];
        if (t.to == state_ || !t.fromStates[static_cast<size_t>(state_)]) continue;
        if (Passes(t, prevNormalized)) {
            fire = &t;
            break;
        }
    }
    if (!fire)
        for (int i : st->transitions)
            if (Passes(all[static_cast<size_t>(i)], prevNormalized)) {
                fire = &all[static_cast<size_t>(i)];
                break;
            }
    // Time beyond the transition point is not carried over; the new state starts from its
    // beginning.
    if (fire) Fire(*fire);
    Show();
    shown_ = true;
}

} // namespace qm
