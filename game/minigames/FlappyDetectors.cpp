/*
 * Passes the wizard's trigger contacts on: the first two detectors call Dead or Scoreed on the
 * flight's controller, if there is one, and the third sets the Flappy mark on WizardLife. IsWizard
 * filters the contacts for all three.
 */
#include "game/minigames/FlappyDetectors.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/minigames/FlappyGameController.h"
#include "game/player/WizardLife.h"

namespace {
// The tag is read from the collider's body object, which may be another object than the one the
// collider sits on.
bool IsWizard(qm::Collider2D* other) {
    return other && other->bodyObject() && other->bodyObject()->CompareTag("Player");
}
} // namespace

void FlappyDeathDetector::OnTriggerEnter(qm::Collider2D* other) {
    if (!IsWizard(other)) return;
    if (FlappyGameController* game = FlappyGameController::Instance.get()) game->Dead();
}

void FlappyScoreDetector::OnTriggerEnter(qm::Collider2D* other) {
    if (!IsWizard(other)) return;
    if (FlappyGameController* game = FlappyGameController::Instance.get()) game->Scoreed();
}

void FlappyLoadDetector::OnTriggerEnter(qm::Collider2D* other) {
    if (!IsWizard(other)) return;
    WizardLife* life = WizardLife::Instance.get();
    // The mark also keeps the feather from working twice: its object is hidden, not destroyed, and
    // can still be touched.
    if (!life || life->Flappy) return;
    life->Flappy = true;
    // The feather goes into the wizard with a sparkle: something has changed about him.
    if (auto* sprite = gameObject()->GetComponent<qm::SpriteRenderer>()) sprite->SetEnabled(false);
    if (auto* motes = gameObject()->GetComponent<qm::ParticleSystem>()) motes->Stop();
    world().Instantiate(qm::Prefab("CostumeChangeSparkle"), transform().position() + qm::Vec3{0, 0.5f, 0});
    SFXController::PlaySoundFX(SFXType::PowerupCollect, 1);
}
