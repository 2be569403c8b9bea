#pragma once
// The scene system: the objects of the running scene and of the persistent set,
// the frame loop with its fixed order of hooks, the game clock, routines and
// delayed calls, and loading scenes by name or build index.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace qm {

// Engine services that take part in the frame (physics, drawing, animators…).
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void PhysicsStep(float /*dt*/) {} // after the FixedUpdate hooks of a step
    virtual void BeforeLateUpdate() {}        // animators
    virtual void Draw() {}                    // after the late hooks
    virtual void BeforeSceneLoad() {}         // the old scene's objects are gone
};

struct GameClock {
    double time = 0;         // seconds of game time (scaled)
    double unscaledTime = 0; // seconds of real frame time
    float deltaTime = 0;     // this frame's scaled step
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 1.f / 60.f;
    double fixedTime = 0;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
    int sleepTimeout = 0; // -1: the screen never sleeps
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running game (the last one made that still exists).
    static World& Current();
    static World* CurrentOrNull();

    // --- objects ---
    // A new empty, active object in the running scene.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a template's copy at a position (world space), with its overrides applied.
    GameObject* Instantiate(const Prefab& prefab, Vec3 position, float rotation = 0,
                            Transform* parent = nullptr);
    // Builds an object from a builder. The object and its children wake only
    // after build returned and the position is set.
    GameObject* Build(const std::string& name, const PrefabBuilder& build, Vec3 position, float rotation = 0,
                      Transform* parent = nullptr, const std::vector<Property>* overrides = nullptr,
                      std::vector<std::string>* errors = nullptr, bool wake = true);
    // Wakes an object built with wake = false, and its children (scene loaders build
    // every object first, link them, then wake them all).
    void Wake(GameObject* go);
    // Destruction happens at the end of the frame (children go with their parent).
    void Destroy(GameObject* go, double delay = 0);
    void Destroy(Behaviour* b);
    // Keeps a root object across scene loads.
    void DontDestroyOnLoad(GameObject* go);

    GameObject* Find(std::string_view name) const; // active objects only
    GameObject* FindIncludingInactive(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const; // active objects only
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : objects_) {
            if (go->IsDestroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : objects_) {
            if (go->IsDestroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
            for (T* t : go->GetComponents<T>())
                out.push_back(t);
        }
        return out;
    }
    // Every object, roots and children, of the scene and the persistent set.
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    size_t ObjectCount() const { return objects_.size(); }

    // The objects whose transform (pose, scale, parent) or layer was set since the list was
    // last cleared, each once; an object torn down leaves it. The physics step pushes what is
    // here (and below it) to its bodies and colliders, instead of looking at every object.
    const std::vector<GameObject*>& writtenObjects() const { return written_; }
    void ClearWritten();

    // --- scenes ---
    using SceneLoader = std::function<bool(World&, const std::string& sceneName)>;
    void SetSceneList(std::vector<std::string> names) { scenes_ = std::move(names); }
    const std::vector<std::string>& sceneList() const { return scenes_; }
    void SetSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
    int SceneIndex(std::string_view name) const; // -1 when not in the list
    bool HasScene(std::string_view name) const { return SceneIndex(name) >= 0; }
    // Loads at the end of this frame. False (and an error line) for an unknown scene.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    // Loads now, between frames (start-up, tests).
    bool LoadSceneNow(const std::string& name);
    // Destroys every object, the persistent ones too, then loads build index 0
    // at the end of this frame.
    void DestroyEverythingAndLoadFirstScene();
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex() const { return SceneIndex(activeScene_); }
    bool sceneLoadPending() const { return pendingLoad_ != nullptr; }

    // --- ending ---
    // The game asks for the application to end: the main loop stops after this frame and shuts down as
    // on closing the window (the store has every write already). Nothing else changes; a run without a
    // main loop (a test) only sees the flag.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- the frame ---
    // One frame of `realDelta` seconds (headless runs pass 1/60).
    void Frame(float realDelta);
    GameClock& clock() { return clock_; }
    const GameClock& clock() const { return clock_; }
    double time() const { return clock_.time; }

    // --- systems ---
    template <class T, class... Args> T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return raw;
    }
    // Takes a system made elsewhere (a renderer that may fail to open, say).
    template <class T> T* AdoptSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return raw;
    }
    template <class T> T* GetSystem() const {
        for (auto& [type, s] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }

    // Called by behaviours (see Behaviour::StartRoutine and Invoke).
    uint64_t StartRoutine(Behaviour* owner, Routine r);
    void StopRoutine(uint64_t id);
    void StopRoutines(const Behaviour* owner);
    void ScheduleCall(Behaviour* owner, std::string key, std::function<void()> fn, double delay, double rate);
    void CancelCalls(const Behaviour* owner, const std::string& key);
    bool HasCall(const Behaviour* owner, const std::string& key) const;

  private:
    friend class GameObject;
    friend class Behaviour;
    struct RoutineSlot;
    struct CallSlot;
    struct PendingLoad {
        std::string name;
        bool everything = false;
    };

    void Register(const std::shared_ptr<GameObject>& go);
    void Birth(GameObject* go);
    void WakeBehaviour(Behaviour* b);
    std::vector<Behaviour*> LiveBehaviours() const;
    void FlushStarts();
    void RunHook(void (Behaviour::*hook)());
    void ResumeRoutines(bool endOfFrame);
    void RunCalls();
    void Bury(RoutineSlot& slot);
    void EmptyGraveyard();
    void ProcessDestroy();
    void TearDown(GameObject* go);
    void Unlist(GameObject* go);
    void DestroyBehaviourNow(Behaviour* b);
    void ProcessSceneLoad();
    void UnloadScene(bool everything);
    bool LoadInto(const std::string& name);

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<GameObject*> written_; // see writtenObjects(); each knows its slot
    // Handles, not pointers: an entry may outlive its target (a scene unload, an ancestor).
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<std::pair<double, Ref<GameObject>>> delayedDestroy_;
    std::vector<Ref<Behaviour>> pendingBehaviourDestroy_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    std::vector<Routine::Handle> graveyard_;
    std::vector<std::unique_ptr<CallSlot>> calls_;
    uint64_t nextRoutineId_ = 1;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    std::vector<std::string> scenes_;
    SceneLoader loader_;
    std::string activeScene_;
    std::unique_ptr<PendingLoad> pendingLoad_;
    GameClock clock_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
};

// Shorthands for the running world.
inline World& CurrentWorld() {
    return World::Current();
}
inline double GameTime() {
    return World::Current().time();
}

} // namespace qm
