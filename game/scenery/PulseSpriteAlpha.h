#pragma once
// Makes a sprite breathe for as long as it lives: its alpha fades down to `Amount`
// over half of `Rate` seconds, back up to 1 over the other half, and again.
#include "engine/core/GameObject.h"

namespace qm {
class SpriteRenderer;
}

class PulseSpriteAlpha : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(PulseSpriteAlpha)
    float Rate = 2;
    float Amount = 0.5f;

    void FadeDown();
    void FadeUp();

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    qm::Ref<qm::SpriteRenderer> _spriteRenderer;
};
