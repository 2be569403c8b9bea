/*
 * Keeps the objects of a world alive, runs their hooks in a fixed frame order, and drives
 * routines, delayed calls and scene changes. Objects live in one list of shared pointers; Frame
 * advances the clock, calls hooks on snapshots of the live behaviours, then carries out queued
 * destruction and last the queued scene load. Destroying and loading are therefore normally split
 * into a request, which only marks or queues, and a later step that runs the final hooks and frees
 * memory. Stopped routines and cancelled calls are likewise only flagged dead, so loops that are
 * walking those lists stay valid until a sweep removes them.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"

namespace qm {
namespace {
World* g_current = nullptr;
// Every world alive, oldest first: the newest is the current one.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
// Slack for sums of rounded float steps: a time that falls a hair short of its due moment still
// counts as reached.
constexpr double kTimeEpsilon = 1e-7;
// At the default fixed step of 1/60 s, eight steps cover about 0.133 s of game time in one frame.
constexpr int kMaxFixedStepsPerFrame = 8;
// Applied before timeScale: at scale 1, a 2 s hitch moves game time by 1/3 s, while unscaled time
// takes the full 2 s.
constexpr float kMaxDeltaTime = 1.f / 3.f;
} // namespace

// Held by unique_ptr because the routine's promise keeps a pointer to `dead`, which must not move
// when the list grows. `owner` may dangle, so test `ownerWeak` before following it.
struct World::RoutineSlot {
    uint64_t id;
    Behaviour* owner;
    std::weak_ptr<const Object> ownerWeak;
    Routine::Handle handle;
    bool dead = false;
};

// One delayed or repeating call. `nextTime` is in scaled game time, a `rate` of zero or less means
// the call runs once, and `scheduledFrame` keeps it from running in the frame that scheduled it.
struct World::CallSlot {
    Behaviour* owner;
    std::weak_ptr<const Object> ownerWeak;
    std::string key;
    std::function<void()> fn;
    double nextTime;
    double rate;
    uint64_t scheduledFrame;
    bool dead = false;
};

namespace {
// An object and all its descendants, parents before children.
std::vector<GameObject*> Subtree(GameObject* root) {
    // The list is also the work queue: it grows while the index walks it. A root with children A
    // and B, and C under A, gives root, A, B, C; read backwards, children come before parents.
    std::vector<GameObject*> tree{root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (Transform* c : tree[i]->transform().children())
            tree.push_back(c->gameObject());
    return tree;
}
} // namespace

World::World() {
    LiveWorlds().push_back(this);
    g_current = this;
}

World::~World() {
    // Objects first (their hooks may still reach the systems), then routines, then systems.
    std::vector<GameObject*> roots;
    // Roots are collected first because TearDown erases from objects_, which would break a loop
    // over it.
    for (auto& go : objects_)
        if (!go->transform().parent()) roots.push_back(go.get());
    for (GameObject* r : roots)
        TearDown(r);
    objects_.clear();
    // Routine frames are freed while the systems still exist, since destroying a frame runs the
    // destructors of its locals.
    for (auto& r : routines_)
        if (!r->dead) Bury(*r);
    EmptyGraveyard();
    routines_.clear();
    calls_.clear();
    // Systems go one by one, the last added first, so a system can still rely on those added
    // before it.
    while (!systems_.empty())
        systems_.pop_back();
    std::erase(LiveWorlds(), this);
    // With worlds A then B, ending B makes A current again; ending A first leaves B current.
    g_current = LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

// Ends the process when no world exists; code that may run without one has to use CurrentOrNull.
World& World::Current() {
    if (!g_current) {
        Log::Error("No world is running");
        std::terminate();
    }
    return *g_current;
}

World* World::CurrentOrNull() {
    return g_current;
}

// ---------------------------------------------------------------- objects

void World::Register(const std::shared_ptr<GameObject>& go) {
    objects_.push_back(go);
}

// A root, or a child of a born parent, goes live at once. Under a parent that is still being
// built, the new object stays unborn until Birth marks the whole tree.
GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_shared<GameObject>(this, std::move(name));
    Register(go);
    if (parent) go->transform().SetParent(parent, false);
    if (!parent || parent->gameObject()->born()) {
        go->born_ = true;
        go->RefreshActivation();
    }
    return go.get();
}

// Returns null only for an unknown template. Overrides that fail are logged, and the object is
// still built and returned.
GameObject* World::Instantiate(const Prefab& prefab, Vec3 position, float rotation, Transform* parent) {
    const PrefabBuilder* build = Prefab::Find(prefab.name());
    if (!build) {
        Log::Error("No template named \"" + prefab.name() + "\"");
        return nullptr;
    }
    std::vector<std::string> errors;
    GameObject* go = Build(prefab.name(), *build, position, rotation, parent, &prefab.overrides(), &errors);
    for (const std::string& e : errors)
        Log::Error("Template \"" + prefab.name() + "\": " + e);
    return go;
}

// The order matters: parent and pose are set before the builder runs, overrides come after it so
// that they act on what it added, and Birth is last so that hooks see the finished object. The
// returned pointer does not own the object; objects_ does.
GameObject* World::Build(const std::string& name, const PrefabBuilder& build, Vec3 position, float rotation,
                         Transform* parent, const std::vector<Property>* overrides,
                         std::vector<std::string>* errors, bool wake) {
    auto go = std::make_shared<GameObject>(this, name);
    Register(go);
    if (parent) go->transform().SetParent(parent, false);
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    if (build) build(*go);
    if (overrides && !overrides->empty()) ApplyProperties(*go, *overrides, nullptr, errors);
    if (wake && (!parent || parent->gameObject()->born())) Birth(go.get());
    return go.get();
}

// Does nothing for an object that is dead or already born, so a second call has no effect.
void World::Wake(GameObject* go) {
    if (Alive(go) && !go->born()) Birth(go);
}

void World::Birth(GameObject* go) {
    // Mark the whole tree first, so that hooks see every child as live.
    std::vector<GameObject*> tree = Subtree(go);
    for (GameObject* g : tree)
        g->born_ = true;
    go->RefreshActivation();
}

// A delayed request leaves the object live and findable until it is due: asked at time 10 with
// delay 2, it is taken up at the end of the first frame whose game time reaches 12. An immediate
// request marks the whole tree, which hides it from searches and hooks, but memory stays valid
// until ProcessDestroy. Repeated requests return early once the mark is set.
void World::Destroy(GameObject* go, double delay) {
    if (!Alive(go) || go->IsDestroyPending()) return;
    if (delay > 0) {
        delayedDestroy_.push_back({clock_.time + delay, Ref<GameObject>(go)});
        return;
    }
    std::vector<GameObject*> tree = Subtree(go);
    for (GameObject* g : tree) {
        g->destroyPending_ = true;
        for (auto& c : g->components_)
            c->destroyPending_ = true;
    }
    // Only the top is queued; TearDown gathers the tree again, so children attached in the
    // meantime go too.
    pendingDestroy_.push_back(Ref<GameObject>(go));
}

void World::Destroy(Behaviour* b) {
    if (!Alive(b) || b->IsDestroyPending()) return;
    b->destroyPending_ = true;
    pendingBehaviourDestroy_.push_back(Ref<Behaviour>(b));
}

// UnloadScene reads the persistent flag on roots only, so a child has to be detached before the
// flag can protect it.
void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    if (go->transform().parent()) go->transform().SetParent(nullptr, true);
    go->persistent_ = true;
}

// With duplicate names the earliest registered match wins, as objects_ keeps its order when
// entries are erased.
GameObject* World::Find(std::string_view name) const {
    for (auto& go : objects_)
        if (!go->IsDestroyPending() && go->name() == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view name) const {
    for (auto& go : objects_)
        if (!go->IsDestroyPending() && go->name() == name) return go.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& go : objects_)
        if (!go->IsDestroyPending() && go->tag() == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->IsDestroyPending() && go->tag() == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

// Works in phases: mark the tree, run the final hooks, detach from a surviving parent, cut the
// inner links, then drop the objects from the world. It acts at once, so callers must not be
// looping over objects_.
void World::TearDown(GameObject* root) {
    std::vector<GameObject*> tree = Subtree(root);
    for (GameObject* g : tree) {
        g->destroyPending_ = true;
        for (auto& c : g->components_)
            c->destroyPending_ = true;
    }
    // Disable then destroy, children before parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        // The copy keeps the behaviours alive and the loops valid even if a hook changes the
        // component list.
        std::vector<std::shared_ptr<Behaviour>> comps = g->components_;
        for (auto& c : comps)
            if (c->enableCalled_) {
                // Cleared before the hook, so a nested path that checks the flag cannot call
                // OnDisable a second time.
                c->enableCalled_ = false;
                c->OnDisable();
            }
        // A behaviour that never awoke gets no OnDestroy, as with an object built with wake =
        // false and destroyed before Wake.
        for (auto& c : comps)
            if (c->awoken_) c->OnDestroy();
        for (auto& c : comps) {
            StopRoutines(c.get());
            c->destroyed_ = true;
        }
        g->destroyed_ = true;
    }
    // The parent outlives this tree, so its child list must not keep a pointer to the root.
    if (root->transform().parent()) {
        std::erase(root->transform().parent()->children_, &root->transform());
        root->transform().parent_ = nullptr;
    }
    std::unordered_set<const GameObject*> dead(tree.begin(), tree.end());
    // Release the tree: cut every link first, so that no transform points at a
    // parent freed before it (objects_ holds them in any order).
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        (*it)->transform().children_.clear();
        (*it)->transform().parent_ = nullptr;
        (*it)->components_.clear();
        Unlist(*it);
    }
    std::erase_if(objects_, [&](const std::shared_ptr<GameObject>& g) { return dead.count(g.get()) > 0; });
}

// Removes in constant time by moving the last entry into the gap: taking A from [A, B, C] leaves
// [C, B], with C's slot now 0. The rule is that written_[go->writtenSlot_] is go for every listed
// object. written_ holds raw pointers, so an object must leave it before being freed.
void World::Unlist(GameObject* go) {
    uint32_t slot = go->writtenSlot_;
    if (slot == GameObject::kUnlisted) return;
    go->writtenSlot_ = GameObject::kUnlisted;
    GameObject* last = written_.back();
    written_.pop_back();
    if (last != go) {
        written_[slot] = last;
        last->writtenSlot_ = slot;
    }
}

// Each slot is reset along with the list; a stale slot would make a later Unlist index entries
// that are gone.
void World::ClearWritten() {
    for (GameObject* go : written_)
        go->writtenSlot_ = GameObject::kUnlisted;
    written_.clear();
}

void World::DestroyBehaviourNow(Behaviour* b) {
    GameObject* g = b->owner_;
    if (!g) return;
    auto keep = std::find_if(g->components_.begin(), g->components_.end(),
                             [&](const auto& c) { return c.get() == b; });
    if (keep == g->components_.end()) return;
    // Keeps the behaviour alive through its hooks and past its removal from the component list.
    std::shared_ptr<Behaviour> hold = *keep;
    if (b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
    }
    if (b->awoken_) b->OnDestroy();
    StopRoutines(b);
    b->destroyed_ = true;
    // Erases by value, because the hooks may have changed the vector and invalidated the iterator
    // found above.
    std::erase(g->components_, hold);
}

void World::ProcessDestroy() {
    // The index moves on only when nothing was erased, since erasing shifts the next entry into
    // place i.
    for (size_t i = 0; i < delayedDestroy_.size();) {
        if (clock_.time + kTimeEpsilon >= delayedDestroy_[i].first) {
            if (GameObject* g = delayedDestroy_[i].second.get()) Destroy(g);
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Hooks of the dying may destroy more; keep going until nothing is left.
    for (int round = 0; round < 16 && (!pendingDestroy_.empty() || !pendingBehaviourDestroy_.empty());
         ++round) {
        // Swapping the list out lets hooks queue more destruction without disturbing this loop;
        // the next round picks it up. What is left after 16 rounds stays queued for the next
        // frame.
        std::vector<Ref<Behaviour>> bs;
        bs.swap(pendingBehaviourDestroy_);
        for (const Ref<Behaviour>& r : bs)
            if (Behaviour* b = r.get(); b && b->owner_ && !b->owner_->IsDestroyed()) DestroyBehaviourNow(b);
        std::vector<Ref<GameObject>> gos;
        gos.swap(pendingDestroy_);
        // An object released with an ancestor reads as empty.
        for (const Ref<GameObject>& r : gos)
            if (GameObject* g = r.get()) TearDown(g);
    }
    // No routine is running here, so stopped frames can be freed. Their slots go afterwards,
    // because a promise points into its slot.
    EmptyGraveyard();
    std::erase_if(routines_, [](const auto& r) { return r->dead; });
    std::erase_if(calls_, [](const auto& c) { return c->dead; });
}

// ---------------------------------------------------------------- scenes

int World::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i] == name) return static_cast<int>(i);
    return -1;
}

// Only queues the load. A later request in the same frame replaces this one, including one made by
// DestroyEverythingAndLoadFirstScene.
bool World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene \"" + name + "\" is not in the list of scenes");
        return false;
    }
    pendingLoad_ = std::make_unique<PendingLoad>(PendingLoad{name, false});
    return true;
}

bool World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
        Log::Error("There is no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(scenes_[static_cast<size_t>(buildIndex)]);
}

void World::DestroyEverythingAndLoadFirstScene() {
    if (scenes_.empty()) {
        Log::Error("There is no scene with build index 0");
        return;
    }
    pendingLoad_ = std::make_unique<PendingLoad>(PendingLoad{scenes_[0], true});
}

// Leaves pendingLoad_ alone, so a load queued earlier still happens at the end of the next frame.
bool World::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene \"" + name + "\" is not in the list of scenes");
        return false;
    }
    UnloadScene(false);
    return LoadInto(name);
}

void World::UnloadScene(bool everything) {
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (!go->transform().parent() && (everything || !go->persistent_)) roots.push_back(go.get());
    for (GameObject* r : roots)
        if (!r->IsDestroyed()) TearDown(r);
    // Destroys asked for on what survives the unload (the persistent set) still happen.
    std::erase_if(pendingDestroy_, [](const auto& r) { return !r; });
    // Entries whose target went with the scene now read as empty and are dropped.
    std::erase_if(pendingBehaviourDestroy_, [](const auto& r) { return !r; });
    std::erase_if(delayedDestroy_, [](const auto& d) { return !d.second; });
    // `expired()` is tested first because the raw owner pointer may already dangle.
    for (auto& r : routines_)
        if (!r->dead && (r->ownerWeak.expired() || r->owner->IsDestroyed())) Bury(*r);
    EmptyGraveyard();
    std::erase_if(routines_, [](const auto& r) { return r->dead; });
    std::erase_if(calls_,
                  [](const auto& c) { return c->dead || c->ownerWeak.expired() || c->owner->IsDestroyed(); });
    for (auto& [type, s] : systems_)
        s->BeforeSceneLoad();
}

bool World::LoadInto(const std::string& name) {
    // Set before the loader runs, so hooks woken by it see the new name; it stays set if loading
    // fails. Without a loader, this assignment is the whole load and counts as success.
    activeScene_ = name;
    if (!loader_) return true;
    // Comparing error counts shows whether the loader logged its own reason, so the general
    // message appears only when it did not.
    const int errorsBefore = Log::Count(LogLevel::Error, "");
    if (!loader_(*this, name)) {
        // A loader that says what was wrong (the file, the layer, the object) has said enough.
        if (Log::Count(LogLevel::Error, "") == errorsBefore)
            Log::Error("Scene \"" + name + "\" could not be loaded");
        return false;
    }
    return true;
}

void World::ProcessSceneLoad() {
    if (!pendingLoad_) return;
    // Taken out before any hook runs, so a LoadScene call made while unloading or loading is kept
    // for the end of the next frame.
    std::unique_ptr<PendingLoad> load = std::move(pendingLoad_);
    UnloadScene(load->everything);
    LoadInto(load->name);
}

// ---------------------------------------------------------------- the frame

std::vector<Behaviour*> World::LiveBehaviours() const {
    // A snapshot, so hooks may create objects while callers loop over it. Callers check activity
    // again before each hook, since an earlier hook may have switched a behaviour off.
    std::vector<Behaviour*> out;
    out.reserve(objects_.size() * 2);
    for (auto& go : objects_) {
        if (go->IsDestroyPending() || !go->born_ || !go->activeInHierarchy()) continue;
        for (auto& c : go->components_)
            if (c->enabled_ && !c->IsDestroyPending() && c->awoken_) out.push_back(c.get());
    }
    return out;
}

// `started_` is set before Start, so each behaviour starts once. Behaviours created by a Start are
// not in this snapshot and wait for the next flush.
void World::FlushStarts() {
    for (Behaviour* b : LiveBehaviours()) {
        if (b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        b->Start();
    }
}

// Behaviours that have not started are skipped: one created during Update misses this frame's
// LateUpdate and starts in the next frame.
void World::RunHook(void (Behaviour::*hook)()) {
    for (Behaviour* b : LiveBehaviours())
        if (b->started_ && b->isActiveAndEnabled()) (b->*hook)();
}

void World::Frame(float realDelta) {
    GameClock& c = clock_;
    ++c.frameCount;
    c.unscaledDeltaTime = realDelta;
    c.unscaledTime += realDelta;
    c.deltaTime = std::min(realDelta, kMaxDeltaTime) * c.timeScale;
    c.time += c.deltaTime;

    // Starts are flushed here so that new behaviours can take part in the fixed steps, and again
    // before Update for those created during the steps.
    FlushStarts();
    fixedAccumulator_ += c.deltaTime;
    int steps = 0;
    // Runs as many whole steps as the saved-up time covers: 0.04 s at 1/60 gives two steps and
    // carries about 0.0067 s over.
    while (fixedAccumulator_ + kTimeEpsilon >= c.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= c.fixedDeltaTime;
        c.fixedTime += c.fixedDeltaTime;
        ++steps;
        RunHook(&Behaviour::FixedUpdate);
        for (auto& [type, s] : systems_)
            s->PhysicsStep(c.fixedDeltaTime);
    }
    // At the cap the backlog is dropped, so slow frames cannot pile up work. A 0.3 s frame is due
    // 18 steps, runs 8 and forgets the rest.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;

    FlushStarts();
    RunHook(&Behaviour::Update);
    ResumeRoutines(false);
    RunCalls();
    for (auto& [type, s] : systems_)
        s->BeforeLateUpdate();
    RunHook(&Behaviour::LateUpdate);
    for (auto& [type, s] : systems_)
        s->Draw();
    // This second pass serves end-of-frame waits only, after drawing and before anything is
    // destroyed.
    ResumeRoutines(true);
    ProcessDestroy();
    ProcessSceneLoad();
}

// ---------------------------------------------------------------- routines and calls

uint64_t World::StartRoutine(Behaviour* owner, Routine r) {
    // Release hands over the coroutine frame, so a refused routine must be destroyed here. Ids
    // start at 1, which leaves 0 to mean that nothing was started.
    Routine::Handle h = r.Release();
    if (!h || !owner || owner->IsDestroyPending()) {
        if (h) h.destroy();
        return 0;
    }
    uint64_t id = nextRoutineId_++;
    auto slot = std::make_unique<RoutineSlot>(RoutineSlot{id, owner, owner->weak_from_this(), h});
    RoutineSlot* raw = slot.get();
    h.promise().stopped = &raw->dead;
    h.promise().world = this;
    // Listed before its first run, so that StopRoutines can find it even if the routine stops
    // itself at once.
    routines_.push_back(std::move(slot));
    // Runs at once up to its first wait.
    h.resume();
    if (!raw->dead && h.done()) Bury(*raw);
    return id;
}

// A stopped routine may be the one running right now (it stopped itself), so
// its frame is released later, at a point where no routine runs.
void World::Bury(RoutineSlot& r) {
    // Clearing the handle puts each frame in the graveyard once, so it cannot be destroyed twice.
    r.dead = true;
    if (r.handle) graveyard_.push_back(r.handle);
    r.handle = {};
}

void World::EmptyGraveyard() {
    // Destroying a frame may run destructors that stop other routines; those land in the emptied
    // list and wait for the next call.
    std::vector<Routine::Handle> g;
    g.swap(graveyard_);
    for (Routine::Handle h : g)
        h.destroy();
}

void World::StopRoutine(uint64_t id) {
    for (auto& r : routines_)
        if (r->id == id && !r->dead) Bury(*r);
}

void World::StopRoutines(const Behaviour* owner) {
    for (auto& r : routines_)
        if (r->owner == owner && !r->dead) Bury(*r);
}

namespace {
// Each wait belongs to one of the two passes of a frame. The frame check makes even a zero-second
// wait last until the next frame. With timeScale 0, Seconds waits stand still while RealSeconds
// waits go on.
bool Ready(const Routine::promise_type& p, const GameClock& c, bool endOfFrame) {
    switch (p.wait) {
    case WaitKind::None:
        return !endOfFrame;
    case WaitKind::Seconds:
        return !endOfFrame && c.frameCount > p.suspendFrame && c.time + 1e-7 >= p.wakeTime;
    case WaitKind::RealSeconds:
        return !endOfFrame && c.frameCount > p.suspendFrame && c.unscaledTime + 1e-7 >= p.wakeTime;
    case WaitKind::NextFrame:
        return !endOfFrame && c.frameCount > p.suspendFrame;
    case WaitKind::EndOfFrame:
        return endOfFrame;
    case WaitKind::Until:
        return !endOfFrame && c.frameCount > p.suspendFrame && p.until && p.until();
    case WaitKind::Child:
        return false;
    }
    return false;
}

// Advances the innermost routine that is waiting; resumes parents whose child ended.
void Advance(Routine::Handle h, const GameClock& c, bool endOfFrame) {
    // Recurses to the innermost child. When that child ends, its parent resumes in the same pass
    // rather than a frame later.
    Routine::promise_type& p = h.promise();
    if (p.wait == WaitKind::Child) {
        if (p.child && !p.child.done()) Advance(p.child, c, endOfFrame);
        if (p.stopped && *p.stopped) return; // the child stopped us: never resume
        if (!p.child || p.child.done()) {
            p.wait = WaitKind::None;
            p.child = {};
            h.resume();
        }
        return;
    }
    if (Ready(p, c, endOfFrame)) {
        // Reset before resuming, because the routine may set its next wait while it runs and
        // clearing it afterwards would lose that.
        p.wait = WaitKind::None;
        h.resume();
    }
}
} // namespace

void World::ResumeRoutines(bool endOfFrame) {
    // The count is fixed up front: routines started during this pass have already run to their
    // first wait and are not advanced again.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& r = *routines_[i];
        if (r.dead) continue;
        // An inactive object ends its routines for good instead of pausing them. Disabling only
        // the behaviour is not tested here.
        if (r.ownerWeak.expired() || r.owner->IsDestroyPending() ||
            !r.owner->gameObject()->activeInHierarchy()) {
            Bury(r);
            continue;
        }
        Advance(r.handle, clock_, endOfFrame);
        // The routine may have been stopped from inside itself.
        RoutineSlot& again = *routines_[i];
        if (!again.dead && again.handle && again.handle.done()) Bury(again);
    }
    EmptyGraveyard();
}

// The owner must not be null, since it is dereferenced for its weak pointer.
void World::ScheduleCall(Behaviour* owner, std::string key, std::function<void()> fn, double delay,
                         double rate) {
    calls_.push_back(
        std::make_unique<CallSlot>(CallSlot{owner, owner->weak_from_this(), std::move(key), std::move(fn),
                                            clock_.time + delay, rate, clock_.frameCount}));
}

// An empty key matches all of the owner's calls. Entries are only flagged, as RunCalls may be
// walking the list.
void World::CancelCalls(const Behaviour* owner, const std::string& key) {
    for (auto& c : calls_)
        if (c->owner == owner && (key.empty() || c->key == key)) c->dead = true;
}

bool World::HasCall(const Behaviour* owner, const std::string& key) const {
    for (auto& c : calls_)
        if (!c->dead && c->owner == owner && (key.empty() || c->key == key)) return true;
    return false;
}

void World::RunCalls() {
    size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        // Points at the slot itself, which stays put if the call schedules more and calls_ grows.
        CallSlot* c = calls_[i].get();
        if (c->dead) continue;
        if (c->ownerWeak.expired() || c->owner->IsDestroyPending()) {
            c->dead = true;
            continue;
        }
        if (clock_.frameCount <= c->scheduledFrame || clock_.time + kTimeEpsilon < c->nextTime) continue;
        // Settled before the call runs, so the function can cancel its own repeat. Adding the rate
        // to the due time avoids drift: due at 2.0 with rate 0.5 and run at 2.01, it is next due
        // at 2.5. A late call catches up by one run per frame.
        if (c->rate > 0)
            c->nextTime += c->rate;
        else
            c->dead = true;
        c->fn();
    }
}

} // namespace qm
