#pragma once
// Fights the boss of the scene the way a player who has learnt its pattern would:
// through the keyboard, frame by frame, facing the boss nearest to the wizard and
// shooting it, turning first on any bat that comes close. Against the knight it keeps a
// stride or two out of his blade's reach and jumps each cut as it comes; against the
// tree it keeps its distance and steps out of the roots cracking the floor under it;
// against the reaper it stays on the floor between the trenches near where it hangs
// and jumps to shoot it; against the devil it keeps its distance and jumps his fire.
#include "engine/core/Math.h"
#include "tests/game/support/KeyboardPaths.h"

class Harness;
class BossBase;

class BossBot {
  public:
    explicit BossBot(Harness& h) : h_(h) {}

    // The live boss nearest to the wizard (none once every boss is beaten).
    BossBase* Boss() const;
    // One frame: chooses the keys and steps the game.
    void Step();
    // Fights the nearest boss until it is beaten, the wizard dies or `seconds` pass;
    // true when it was beaten.
    bool Fight(double seconds);
    // Hits the wizard took while fighting (points of health lost).
    int hitsTaken() const { return hits_; }

  private:
    Harness& h_;
    qm::Vec2 home_{}; // where the boss stood when the fight began
    WalkKeys<Harness> walk_{h_};
    int shootCooldown_ = 0;
    int jumpCooldown_ = 0;
    int lastHealth_ = -1;
    int hits_ = 0;
};
