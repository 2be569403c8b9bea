#pragma once
// Fights the boss of the scene the way a player who has learnt its pattern would:
// through the keyboard, frame by frame. Against the knight it keeps a stride or two
// out of his blade's reach, turns to face him and shoots, and jumps each cut as it
// comes; it backs off while he walks at it and follows while he walks away.
class Harness;
class BossBase;

class BossBot {
  public:
    explicit BossBot(Harness& h) : h_(h) {}

    // The boss still standing in the scene (none once every boss is beaten).
    BossBase* Boss() const;
    // One frame: chooses the keys and steps the game.
    void Step();
    // Steps until no boss stands, the wizard dies, or `seconds` pass; true when won.
    bool Fight(double seconds);
    // Hits the wizard took while fighting (points of health lost).
    int hitsTaken() const { return hits_; }

  private:
    void Hold(int dir);
    Harness& h_;
    int held_ = 0;
    int shootCooldown_ = 0;
    int jumpCooldown_ = 0;
    int lastHealth_ = -1;
    int hits_ = 0;
};
