#pragma once
// A checkpoint: the first time the wizard touches it, the respawn marker moves
// here, the stone lights up with a burst of sparks, and it never fires again.
#include "engine/core/GameObject.h"

namespace qm {
class Animator;
class ParticleSystem;
} // namespace qm

class Checkpoint : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Checkpoint)
    qm::Ref<qm::Animator> Animator;
    qm::Ref<qm::ParticleSystem> BackgroundParticles;
    qm::Ref<qm::ParticleSystem> BurstParticles;

    void OnTriggerEnter(qm::Collider2D* other) override;
};
