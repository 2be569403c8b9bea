#pragma once
// Lightning in the sky: now and then a bolt (one of its sheet's shapes, at a random
// place along the sky) shows for a blink while a pale glow washes over the sky, twice
// in quick succession. The first comes soon after the scene has opened; later ones at
// random intervals.
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace qm {
class SpriteRenderer;
}

class LightningFlash : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(LightningFlash)
    float FirstDelay = 1.1f;                // seconds to the first flash
    float MinInterval = 3, MaxInterval = 7; // seconds between flashes after it
    float Spread = 10;                      // units either side of the object a bolt may strike

    qm::Ref<qm::SpriteRenderer> Bolt;
    qm::Ref<qm::SpriteRenderer> SkyGlow;

    int flashes() const { return _flashes; }

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Routine Storm();
    void Show(bool on);
    int _flashes = 0;
    float _baseX = 0;
};
