#pragma once
// A potion lying in a level: a health potion (Health set) or a damage potion.
// Touched by the live wizard it is drunk: its icon flies to the HUD, which
// grants the point when it arrives. A potion that can no longer raise anything
// turns into a shower of coins instead. Either way it is remembered as taken
// (its key in the store) and is gone on later visits; in a speed run it is
// never there.
#include <string>

#include "game/level/Pickup.h"

class HealthPickup : public Pickup {
  public:
    QM_BEHAVIOUR(HealthPickup)
    static constexpr const char* KeyPrefix = "PowerupKey_";
    // What a potion that raises nothing is worth, released 2 units above it.
    static constexpr int CoinsInstead = 150;
    static constexpr float CoinsHeight = 2;

    bool Health = true;

    // "PowerupKey_" + x + "_" + y + "_" + scene, from where the potion is now.
    std::string GetKey() const;
    // Switches a potion off that was taken before, or any potion in a speed run.
    void CheckForAlreadyPickedup();
    void Collect() override;
    void SpawnCoins();
    bool collected() const { return _collected; }

    void Start() override { CheckForAlreadyPickedup(); }
    void VisitFields(qm::FieldVisitor& v) override { v.Field("Health", Health); }

  private:
    float _coinForce = 5;
    bool _collected = false;
};
