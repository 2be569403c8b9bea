/*
 * Reads route text into a list of steps and plays it one game frame at a time. Each frame lets go
 * of the previous taps, lets the current step press keys or wait on the game's state, then steps
 * the harness once. The step index only moves forward. In a boss step the BossBot presses the keys
 * and steps the frame instead. Run repeats this under a limit in world time, and Where describes
 * the point reached.
 */
#include "tests/game/support/RouteBot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "game/level/MovingPlatform.h"
#include "game/player/WizardController.h"
#include "tests/game/support/BossBot.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/KeyboardPaths.h"

namespace {
using namespace keyboard;

// Close enough to a waypoint to take the next one.
constexpr float kReachX = 0.35f, kReachY = 0.6f;

// An enemy within 6 units ahead, at about the wizard's height.
bool EnemyAhead(qm::Vec2 p, int facing) {
    for (qm::GameObject* e : qm::World::Current().FindAllWithTag("Enemy")) {
        qm::Vec2 d = e->transform().position().xy() - p;
        // Multiplying by facing folds both directions into one test: facing left (-1) with an
        // enemy at d.x = -3 gives 3, which is ahead.
        if (d.x * static_cast<float>(facing) > 0 && std::fabs(d.x) < 6.f && d.y > -1.f && d.y < 2.f)
            return true;
    }
    return false;
}

// A moving platform's top centre within a quarter unit of `at`.
bool PlatformAt(qm::Vec2 at) {
    for (MovingPlatform* m : qm::World::Current().FindObjectsOfType<MovingPlatform>()) {
        qm::Vec2 d = m->transform().position().xy() - at;
        // Each axis is tested on its own, so an offset of (0.2, 0.2) still counts.
        if (std::fabs(d.x) < 0.25f && std::fabs(d.y) < 0.25f) return true;
    }
    return false;
}

// Only the Ground layer is asked, so whatever lies on another layer is neither wall nor floor to
// the bot.
bool Solid(qm::Vec2 p) {
    return qm::Physics2D::OverlapPoint(p, qm::Layers::Mask({"Ground"})) != nullptr;
}
} // namespace

std::optional<std::vector<RouteStep>> ParseRoute(const std::string& text, std::string* error) {
    std::vector<RouteStep> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Holds the line counter by reference, so the message names the line being read when it is
    // called.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        // The comment is cut before the words are split: "go 3 4 # ledge" reads as "go 3 4", and a
        // line with only a comment is skipped but still counted.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        RouteStep s;
        s.line = number;
        if (word == "go") {
            s.kind = RouteStep::Go;
            if (!(words >> s.at.x >> s.at.y)) return fail("go needs X and Y");
        } else if (word == "jump") {
            s.kind = RouteStep::Jump;
        } else if (word == "wait") {
            s.kind = RouteStep::Wait;
            if (!(words >> s.seconds) || s.seconds < 0) return fail("wait needs seconds");
        } else if (word == "platform") {
            s.kind = RouteStep::Platform;
            if (!(words >> s.at.x >> s.at.y)) return fail("platform needs X and Y");
        } else if (word == "shoot") {
            s.kind = RouteStep::Shoot;
        } else if (word == "door") {
            s.kind = RouteStep::Door;
        } else if (word == "boss") {
            s.kind = RouteStep::Boss;
        } else {
            return fail("unknown step \"" + word + "\"");
        }
        // Catches words left over after a step's own arguments, such as "jump 3".
        if (std::string extra; words >> extra) return fail("unexpected \"" + extra + "\"");
        out.push_back(s);
    }
    return out;
}

std::string RouteFile(const std::string& scene) {
    return std::string(QM_TEST_FIXTURES) + "/routes/" + scene + ".route";
}

std::optional<std::vector<RouteStep>> LoadRoute(const std::string& scene, std::string* error) {
    std::ifstream in(RouteFile(scene));
    if (!in) {
        if (error) *error = "no route file " + RouteFile(scene);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto route = ParseRoute(text.str(), &why);
    if (!route && error) *error = RouteFile(scene) + ": " + why;
    return route;
}

RouteBot::RouteBot(Harness& h, std::vector<RouteStep> route) : h_(h), route_(std::move(route)) {}
// Defined here because the header only declares BossBot, and destroying the unique_ptr to it needs
// the complete type.
RouteBot::~RouteBot() = default;

void RouteBot::Step() {
    // A boss fight: the fight bot has the keys until the boss is beaten.
    if (!done() && route_[index_].kind == RouteStep::Boss) {
        // The fight bot has its own WalkKeys, which knows only the arrows it pressed itself, so
        // the arrow held here must be let go before it takes over.
        if (!fight_) {
            walk_.Hold(0);
            fight_ = std::make_unique<BossBot>(h_);
        }
        // Looked up anew each frame, so a scene with several bosses is fought until none has
        // health left.
        if (fight_->Boss()) {
            fight_->Step();
            return;
        }
        fight_.reset();
        ++index_;
    }
    // Taps last one frame.
    h_.Release(kJump);
    h_.Release(kShoot);
    h_.Release(kUse);
    if (jumpCooldown_ > 0) --jumpCooldown_;
    if (shootCooldown_ > 0) --shootCooldown_;
    WizardController* w = h_.wizard();
    if (scene_.empty()) scene_ = h_.world().activeSceneName();
    double now = h_.world().time();
    // QM_ROUTE_TRACE=1 prints where the bot is, five times a second, for mending a route.
    static const bool trace = std::getenv("QM_ROUTE_TRACE") != nullptr;
    if (trace && w && h_.world().clock().frameCount % 12 == 0)
        std::fprintf(stderr, "%s t=%.2f step %zu (line %d) at (%.2f, %.2f)%s\n", scene_.c_str(), now,
                     index_ + 1, done() ? 0 : route_[index_].line, w->transform().position().x,
                     w->transform().position().y, w->groundedNow() ? " grounded" : "");
    if (trace && w && h_.world().clock().frameCount % 12 == 0)
        for (MovingPlatform* m : h_.world().FindObjectsOfType<MovingPlatform>())
            if (std::fabs(m->transform().position().x - w->transform().position().x) < 6)
                std::fprintf(stderr, "    platform at (%.2f, %.2f)\n", m->transform().position().x,
                             m->transform().position().y);
    // Steps that need no frame of their own use continue, so several can finish within one frame;
    // those that press a key or must wait use break and leave the rest to a later frame.
    while (w && !done()) {
        const RouteStep& s = route_[index_];
        if (s.kind == RouteStep::Boss) break; // the fight begins next frame
        qm::Vec2 p = w->transform().position().xy();
        bool grounded = w->groundedNow();
        if (s.kind == RouteStep::Go) {
            float dx = s.at.x - p.x, dy = s.at.y - p.y;
            // On a moving platform the height changes underfoot: being over the
            // waypoint is enough.
            qm::Transform* parent = w->transform().parent();
            bool riding = parent && parent->gameObject()->GetComponent<MovingPlatform>();
            // The arrow stays down when a waypoint is reached, so consecutive go steps in one
            // direction run on without a stop. At x 9.7 a waypoint at x 10 counts as reached, if
            // the height fits too.
            if (std::fabs(dx) < kReachX && (std::fabs(dy) < kReachY || riding)) {
                ++index_;
                continue;
            }
            // Within 0.15 of the waypoint's x no arrow is held, and with dir at 0 the automatic
            // jumps below are off as well.
            int dir = dx > 0.15f ? 1 : (dx < -0.15f ? -1 : 0);
            walk_.Hold(dir);
            // Clear the way: shoot at an enemy standing ahead, as a player would.
            if (shootCooldown_ == 0 && EnemyAhead(p, w->FacingRight ? 1 : -1)) {
                h_.Press(kShoot);
                shootCooldown_ = 15;
            }
            if (grounded && jumpCooldown_ == 0 && dir != 0) {
                float ahead = p.x + static_cast<float>(dir) * 0.6f;
                // Two probes, 0.5 and 1.2 above the wizard's position, find both a low block and
                // one at body height.
                bool wall = Solid({ahead, p.y + 0.5f}) || Solid({ahead, p.y + 1.2f});
                float edge = p.x + static_cast<float>(dir) * 0.5f;
                // Probes 0.3 below the feet, half a unit ahead. The loop then looks for a landing
                // when the waypoint is at least half a unit lower: from y 3 to a waypoint at y 1
                // it samples 2.45, 2.2 and so on, never below 0.4.
                bool gap = !Solid({edge, p.y - 0.3f});
                // Heading lower: ground under the edge, above the waypoint's height, is a
                // step down to walk off; none is a pit to jump.
                for (float y = p.y - 0.55f; gap && dy <= -0.5f && y >= s.at.y - 0.6f; y -= 0.25f)
                    if (Solid({edge, y})) gap = false;
                bool higher = dy > 0.8f && std::fabs(dx) < 4.f;
                // Held up for three quarters of a second (an enemy too low to shoot
                // pressing back, a seam in the floor): try a jump, as a player would.
                if (std::fabs(p.x - stallX_) > 0.05f) stallX_ = p.x, stallFrames_ = 0;
                // Only frames spent grounded, walking and off the jump cooldown are counted. The
                // 46th in a row within 0.05 of stallX_ sets off the jump.
                bool stalled = ++stallFrames_ > 45;
                if (stalled) stallFrames_ = 0;
                if (wall || gap || higher || stalled) {
                    h_.Press(kJump);
                    jumpCooldown_ = 12;
                }
            }
            break;
        }
        if (s.kind == RouteStep::Jump) {
            // Waits for the ground without touching the arrows, so the wizard keeps the direction
            // of the step before. The cooldown set below then holds back the automatic jump of a
            // following go step for 12 frames.
            if (!grounded) break;
            h_.Press(kJump);
            jumpCooldown_ = 12;
            ++index_;
            break;
        }
        if (s.kind == RouteStep::Wait) {
            walk_.Hold(0);
            // A negative waitUntil_ means the wait has not begun. "wait 0.5" reached at time 10
            // sets 10.5, and the first frame at or past that moves on.
            if (waitUntil_ < 0) waitUntil_ = now + s.seconds;
            if (now < waitUntil_) break;
            // Without this reset the next wait step would find an expired deadline and end at
            // once.
            waitUntil_ = -1;
            ++index_;
            continue;
        }
        if (s.kind == RouteStep::Platform) {
            walk_.Hold(0);
            if (!PlatformAt(s.at)) break;
            ++index_;
            continue;
        }
        if (s.kind == RouteStep::Shoot) {
            // Neither reads nor sets the shot cooldown, which paces only the automatic shots of go
            // steps.
            h_.Press(kShoot);
            ++index_;
            break;
        }
        if (s.kind == RouteStep::Door) {
            walk_.Hold(0);
            h_.Press(kUse);
            ++index_;
            break;
        }
    }
    if (done()) walk_.Hold(0);
    h_.Step();
}

bool RouteBot::Run(double seconds) {
    double end = h_.world().time() + seconds;
    scene_ = h_.world().activeSceneName();
    // Finishing the route does not end this loop: frames go on with no arrow held until the scene
    // changes or the time is up, which gives a closing door step frames to act in.
    while (h_.world().time() < end) {
        Step();
        if (h_.world().activeSceneName() != scene_) break;
    }
    walk_.Hold(0);
    return done();
}

std::string RouteBot::Where() const {
    std::ostringstream o;
    if (done())
        o << "route done";
    else
        o << "stuck at step " << index_ + 1 << " (line " << route_[index_].line << ")";
    if (WizardController* w = h_.wizard()) {
        qm::Vec3 p = w->transform().position();
        o << ", wizard at (" << p.x << ", " << p.y << ")";
        // The nearest enemy, often what holds the wizard up.
        qm::GameObject* nearest = nullptr;
        // The starting value doubles as the search radius: enemies 4 units away or more are not
        // named.
        float best = 4.f;
        for (qm::GameObject* e : h_.world().FindAllWithTag("Enemy")) {
            qm::Vec3 d = e->transform().position() - p;
            if (float dist = std::hypot(d.x, d.y); dist < best) best = dist, nearest = e;
        }
        if (nearest) {
            qm::Vec3 e = nearest->transform().position();
            o << ", next to " << nearest->name() << " at (" << e.x << ", " << e.y << ")";
        }
    }
    o << " in " << h_.world().activeSceneName();
    return o.str();
}
