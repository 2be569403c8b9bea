/*
 * Wears a block down and burns its fuse as a routine. Both ways of setting it off, spent Health
 * and a neighbour's blast, meet in Explode, where `_dead` lets the fuse start just once. That also
 * ends the chain, since blocks already lit ignore the call.
 */
#include "game/level/BoomBlock.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/audio/SFXController.h"
#include "game/enemies/DamageShower.h"
#include "game/player/WizardController.h"

void BoomBlock::VisitFields(qm::FieldVisitor& v) {
    v.Field("Health", Health);
    v.Field("ExplosionPrefab", ExplosionPrefab);
}

void BoomBlock::Start() {
    // Adds the flash component ahead of the first hit; Shower adds it on demand if a hit comes
    // sooner.
    Shower();
}

DamageShower* BoomBlock::Shower() {
    if (!_damageShower) _damageShower = gameObject()->AddComponent<::DamageShower>();
    return _damageShower.get();
}

void BoomBlock::ApplyDamage(int damage) {
    if (_dead) return;
    Health -= damage;
    if (Health <= 0)
        Explode();
    else
        Shower()->Flash();
}

void BoomBlock::Explode() {
    if (_dead) return;
    _dead = true;
    StartRoutine(DoExplosion());
}

qm::Routine BoomBlock::DoExplosion() {
    for (int i = 0; i < kFuseFlashes; ++i) {
        Shower()->Flash();
        // Three gaps of 0.2 s make a 0.6 s fuse, so blocks in a row go up at about 0.6, 1.2 and
        // 1.8 s.
        co_await qm::Wait(kFuseFlashGap);
    }
    if (!ExplosionPrefab.empty()) world().Instantiate(ExplosionPrefab, transform().position(), 0);
    CheckForNearbyBoomBolcks();
    SFXController::PlaySoundFX(SFXType::BoomBlock, WizDist::DistRating(transform(), 8));
    gameObject()->SetActive(false);
}

void BoomBlock::CheckForNearbyBoomBolcks() {
    // The search may find this block too; `_dead` turns that call away.
    for (qm::Collider2D* c : qm::Physics2D::OverlapCircleAll(transform().position().xy(), kChainRadius)) {
        qm::GameObject* go = c->bodyObject();
        if (go && go->CompareTag("BoomBlock"))
            if (auto* block = go->GetComponent<BoomBlock>()) block->Explode();
    }
}
