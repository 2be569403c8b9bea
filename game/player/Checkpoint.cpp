/*
 * Reacts to the player's touch by moving the world's object named "Checkpoint" here and playing
 * the effects; during a speedrun it does nothing and stays armed.
 */
#include "game/player/Checkpoint.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SFXController.h"
#include "game/state/SpeedrunManager.h"

void Checkpoint::OnTriggerEnter(qm::Collider2D* other) {
    if (SpeedrunManager::SpeedRunActive || !other) return;
    qm::GameObject* go = other->bodyObject();
    if (!go->CompareTag("Player")) return;
    if (qm::Animator* a = Animator.get()) a->SetTrigger("Activated");
    if (qm::GameObject* marker = world().Find("Checkpoint"))
        marker->transform().SetPosition(transform().position());
    if (qm::ParticleSystem* p = BackgroundParticles.get()) p->Play();
    if (qm::ParticleSystem* p = BurstParticles.get()) p->Play();
    SFXController::PlaySoundFX(SFXType::ActivateCheckpoint, 1);
    // Removes only this component, so the stone and its effects stay in the level.
    world().Destroy(this);
}
