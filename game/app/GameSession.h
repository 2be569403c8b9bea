#pragma once
// One running game: the world with its physics, drawing and UI, the input
// system, the save store, the scenes. The game's main loop and the headless
// test harness both drive a session; neither knows more of the engine than this.
#include <memory>
#include <string>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/HttpSink.h"
#include "engine/store/KeyValueStore.h"
#include "game/app/GameSetup.h"

namespace qm {
class World;
class InputSystem;
class RenderSystem;
class PhysicsWorld;
class KeyValueStore;
namespace platform {
struct EventHandlers;
}
} // namespace qm

struct SessionOptions {
    bool headless = true;
    int width = 1920, height = 1080;
    bool fullscreen = false;
    bool vsync = true;
    bool touch = false;     // on-screen buttons shown, the mouse acts as one finger
    bool developer = false; // developer mode: the test helpers are shown
    uint64_t seed = 0;
    // The store to use; null: an in-memory store.
    std::unique_ptr<qm::KeyValueStore> store;
    // What opening the store has to tell the player (saving is off, the file was damaged); shown once.
    std::string storeNotice;
    // Where the events for analytics are kept, one JSON line each; empty: nowhere (tests install their own
    // sinks).
    std::string analyticsFile;
    // Where play statistics are posted while the player allows it; empty: nowhere. A bad address is
    // refused with one line naming where it came from (`analyticsUrlFrom`), and the game goes on.
    std::string analyticsUrl;
    std::string analyticsUrlFrom = "--analytics-url";
    qm::analytics::HttpSinkOptions analyticsHttp;
    ContentPaths paths = ContentPaths::Default();
};

class GameSession {
  public:
    explicit GameSession(SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False (with error()) when the window or renderer could not be made.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    qm::World& world() { return *world_; }
    qm::InputSystem& input() { return *input_; }
    qm::RenderSystem* render() { return render_; }
    const SessionOptions& options() const { return options_; }

    bool HasScene(const std::string& name) const;
    // Loads a scene at once (between frames).
    bool LoadScene(const std::string& name);
    // Loads the scene with build index 0.
    bool LoadFirstScene();
    // One frame: input first, then the world's frame of `dt` seconds.
    void Frame(float dt = 1.f / 60.f);
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    int64_t frameCount() const { return frames_; }
    // The sink that posts play statistics, or null without a (good) address.
    qm::analytics::HttpSink* analyticsHttp() const { return analyticsHttp_.get(); }
    // Routes the platform's typing (text input, Backspace, Enter) to the UI's focused text field.
    void ConnectTyping(qm::platform::EventHandlers& handlers);

  private:
    std::shared_ptr<qm::analytics::Sink> analyticsFile_;
    std::shared_ptr<qm::analytics::HttpSink> analyticsHttp_;
    SessionOptions options_;
    std::string error_;
    std::unique_ptr<qm::InputSystem> input_;
    std::unique_ptr<qm::World> world_;
    qm::RenderSystem* render_ = nullptr;
    int64_t frames_ = 0;
};
