/*
 * A repeating timer starts a routine that flashes the block and then hands the spikes to a tween
 * out and back. The routine runs apart from the timer, so a new cycle can begin before the last
 * has ended. Both ends of the slide are measured from the controller, not from where the spikes
 * happen to be.
 */
#include "game/level/TimedSpikesController.h"

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/audio/SFXController.h"
#include "game/enemies/DamageShower.h"
#include "game/level/OutAndBack.h"
#include "game/player/WizardController.h"

void TimedSpikesController::VisitFields(qm::FieldVisitor& v) {
    v.Field("Dir", Dir);
    v.Field("StartTime", StartTime);
    v.Field("Frequency", Frequency);
    v.Field("Spikes", Spikes);
    v.Field("IsRandom", IsRandom);
    v.Field("Min", Min);
    v.Field("Max", Max);
}

void TimedSpikesController::Start() {
    if (!DamageShower) DamageShower = gameObject()->GetComponent<::DamageShower>();
    float first = StartTime;
    _period = Frequency;
    // The first delay and the period are drawn separately, so random blocks differ in phase as
    // well as in pace.
    if (IsRandom) {
        first = qm::Random::Range(Min, Max);
        _period = qm::Random::Range(Min, Max);
    }
    InvokeRepeating(&TimedSpikesController::DoSpikes, first, _period);
}

void TimedSpikesController::DoSpikes() {
    StartRoutine(DoDOSpikes());
}

qm::Routine TimedSpikesController::DoDOSpikes() {
    // Three gaps of 0.33 put 0.99 seconds between the first flash and the spikes moving.
    for (int i = 0; i < 3; ++i) {
        if (DamageShower) DamageShower->Flash();
        co_await qm::Wait(kWarningFlashGap);
    }
    qm::GameObject* spikes = Spikes.get();
    if (!spikes) co_return;
    // A cycle that begins while the last one's spikes are still sliding back takes them over.
    qm::Tween::Kill(spikes->transform());
    MoveOutAndBack(
        *this, spikes->transform(), {transform().position() + Dir, kOutTime},
        [this] {
            return TweenLeg{transform().position(), kBackTime, qm::Ease::Linear, kHoldTime};
        },
        [this] {
            SFXController::PlaySoundFX(SFXType::TimedSpikeBlock, WizDist::DistRating(transform(), 8));
        });
}
