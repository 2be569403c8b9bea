#pragma once
// Boots the real game headless for a test: an in-memory store, a fixed seed,
// fixed 1/60 s frames, input injected through the input system as SDL events
// would arrive, and the scenes of the game plus the test fixtures.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/store/MemoryStore.h"
#include "game/app/GameSession.h"

class WizardController;

struct HarnessOptions {
    int width = 1920, height = 1080;
    uint64_t seed = 7;
    bool touchscreen = false;
    // Null: a fresh in-memory store.
    std::unique_ptr<qm::KeyValueStore> store;
    // The small test scenes (tests/fixtures/scenes) win over the game's scenes of the
    // same name; content checks turn this off to see the game's own.
    bool fixtures = true;
    // Started as --developer starts it: the admin panel and the frame-rate counter.
    bool developer = false;
    // A folder of maps searched before all others (a test's own copies); empty: none.
    std::string sceneDir{};
    // Where play statistics are posted while the player allows it (as --analytics-url gives it).
    std::string analyticsUrl{};
    qm::analytics::HttpSinkOptions analyticsHttp{};
};

class Harness {
  public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    GameSession& session() { return *session_; }
    qm::World& world() { return session_->world(); }
    qm::InputSystem& input() { return session_->input(); }

    // Loads a scene by name (the game's maps, then tests/fixtures/scenes) and
    // runs its first frame, so that the wizard exists.
    bool Load(const std::string& scene);
    void Step(int frames = 1) { session_->Frames(frames); }
    // Steps whole frames until `seconds` of real time have passed.
    void StepSeconds(double seconds);

    // Controls by binding path; they take effect on the next frame.
    void Press(const std::string& path) { input().SetControl(path, 1); }
    void Release(const std::string& path) { input().SetControl(path, 0); }
    void Set(const std::string& path, float value) { input().SetControl(path, value); }
    void Tap(const std::string& path) {
        Press(path);
        Step();
        Release(path);
    }

    WizardController* wizard() const;
    // The screen centre of a UI object, in pixels.
    qm::Vec2 ScreenCentreOf(const std::string& objectName);

  private:
    std::unique_ptr<GameSession> session_;
};
