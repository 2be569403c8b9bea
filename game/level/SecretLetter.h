#pragma once
// A letter of the moor's hidden phrase, set into a level: unseen until the wizard
// touches it, then it lights up in its colour over a second (with the letter sound
// and a few sparks, once) and breathes between 0.6 and full for as long as the level lasts. Nothing is
// kept: at the next visit it waits unseen again.
#include <string>

#include "engine/core/GameObject.h"

namespace qm {
class ParticleSystem;
class SpriteRenderer;
} // namespace qm

class SecretLetter : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SecretLetter)
    static constexpr float kLightTime = 1;
    static constexpr float kPulseTime = 1;
    static constexpr float kPulseLow = 0.6f;

    qm::Color TargetColor{0.984f, 0.949f, 0.212f, 1}; // the moor's gold
    // The letter drawn, a frame of the letters' sheet ("Q", "U"...).
    std::string Letter;
    bool _showning = false;
    qm::Ref<qm::SpriteRenderer> SpriteRenderer;
    // A few sparks in the letter's colour as it lights (none when unset).
    qm::Ref<qm::ParticleSystem> Sparkle;

    void PulseDown();
    void PulseUp();

    void Start() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void VisitFields(qm::FieldVisitor& v) override;
};
