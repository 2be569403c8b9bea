#pragma once
// A block that shoots spikes out on a timer: it flashes three times as a warning,
// the spikes object darts out to Dir, holds a moment and slides back in. What
// the spikes do to whatever they touch is the hazard they carry (a lava trigger).
#include "engine/core/GameObject.h"

class DamageShower;

class TimedSpikesController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TimedSpikesController)
    static constexpr double kWarningFlashGap = 0.33; // three flashes: about a second of warning
    static constexpr float kOutTime = 0.15f;
    static constexpr float kHoldTime = 0.2f;
    static constexpr float kBackTime = 1.f;

    qm::Vec3 Dir{0, 1, 0};                // where the spikes stand out, from the controller
    float StartTime = 1;                  // fixed timing: the first cycle
    float Frequency = 3;                  // fixed timing: seconds between cycles
    qm::Ref<qm::GameObject> Spikes;       // the spikes object that moves
    qm::Ref<::DamageShower> DamageShower; // flashes the block (its own one when unset)
    bool IsRandom = false;                // random timing: first delay and period drawn in [Min, Max]
    float Min = 2, Max = 4;

    void DoSpikes();
    qm::Routine DoDOSpikes();
    // The period of the repeating cycle (drawn once with random timing).
    float period() const { return _period; }

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    float _period = 0;
};
