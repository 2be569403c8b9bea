#pragma once
// The old damage pickup, still found in a few places: touching it only starts
// it off (nothing moves it yet); finishing it bursts its sparks, takes it away,
// raises the wizard's damage by one and remembers it as taken. Nothing in the
// game finishes it on its own: a scene that wants it calls FinishCollect.
#include <string>

#include "game/level/Pickup.h"

namespace qm {
class ParticleSystem;
}

class PowerPickup : public Pickup {
  public:
    QM_BEHAVIOUR(PowerPickup)
    static constexpr const char* KeyPrefix = "DamageKey_";

    qm::Ref<qm::ParticleSystem> ExplodeFX; // on a child object
    float Speed = 0;                       // set by scenes; nothing reads it

    // "DamageKey_" + x + "_" + y + "_" + scene, from where the pickup is now.
    std::string GetKey() const;
    // A pickup taken before (or any in a speed run) says so in the log; it stays.
    void CheckForAlreadyPickedup();
    void Collect() override { _move = true; }
    void FinishCollect();
    bool moving() const { return _move; }
    bool complete() const { return _complete; }

    void Start() override { CheckForAlreadyPickedup(); }
    void VisitFields(qm::FieldVisitor& v) override { v.Field("Speed", Speed); }

  private:
    bool _complete = false;
    bool _move = false;
};
