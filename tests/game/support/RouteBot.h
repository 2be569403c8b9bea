#pragma once
// Plays a level the way a player would: through the keyboard, frame by frame,
// following a route of waypoints written for that level. It walks toward the
// next waypoint and jumps by itself where a wall or a gap is in the way (an
// edge with no floor under it above the waypoint's height), or where the
// waypoint stands higher, or where it has been held up for a moment, and shoots
// at enemies ahead; a route adds explicit jumps, waits, shots and the door at
// the end.
//
// Route files (one step per line, '#' comments):
//   go X Y          walk to (X, Y) (world units, the wizard's feet)
//   jump            jump now (when grounded), holding the current direction
//   wait S          stand still for S seconds
//   platform X Y    stand still until a moving platform's top centre is at (X, Y)
//                   (within a quarter unit): wait at a ledge for the platform to
//                   come, or ride one until it reaches the far side
//   shoot           one shot
//   door            use the door the wizard stands at
//   boss            fight the scene's boss (see BossBot) until it is beaten
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "tests/game/support/KeyboardPaths.h"

class Harness;
class BossBot;

struct RouteStep {
    enum Kind { Go, Jump, Wait, Platform, Shoot, Door, Boss } kind = Go;
    qm::Vec2 at{};
    double seconds = 0;
    int line = 0;
};

// Parses a route; on a bad line returns nothing and fills `error` with "line N: why".
std::optional<std::vector<RouteStep>> ParseRoute(const std::string& text, std::string* error);
// A scene's recorded route: its file in the test fixtures, and the route read from it
// (nothing, with `error` filled, when the file is missing or has a bad line).
std::string RouteFile(const std::string& scene);
std::optional<std::vector<RouteStep>> LoadRoute(const std::string& scene, std::string* error);

class RouteBot {
  public:
    RouteBot(Harness& h, std::vector<RouteStep> route);
    ~RouteBot();

    // One frame: chooses the keys for this frame and steps the game.
    void Step();
    // Steps until the route is done, the scene changes, or `seconds` pass.
    // Returns true when every step of the route was carried out.
    bool Run(double seconds);

    size_t stepIndex() const { return index_; }
    bool done() const { return index_ >= route_.size(); }
    // Where it got stuck, for a failing test: the step, the wizard's position.
    std::string Where() const;

  private:
    Harness& h_;
    std::vector<RouteStep> route_;
    size_t index_ = 0;
    WalkKeys<Harness> walk_{h_};
    double waitUntil_ = -1;
    int jumpCooldown_ = 0;
    int shootCooldown_ = 0;
    float stallX_ = 0;
    int stallFrames_ = 0;
    std::string scene_;
    std::unique_ptr<BossBot> fight_;
};
