/*
 * Takes a boss from its first hit to its last coin. ApplyDamage lowers Health and passes on to
 * ShowDamage or Die; Die shuts the boss down and starts DoDeathFX, which plays the timed effects
 * and calls SpawnCoins near its end. TakenDamage links hits to the fight: ApplyDamage sets it and
 * WaitForTheWizard reads it, so a shot from afar wakes a waiting boss. The boss kinds await the
 * two wait routines from their own sequences.
 */
#include "game/enemies/BossBase.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SFXController.h"
#include "game/enemies/DamageShower.h"
#include "game/level/Door.h"
#include "game/level/Pickup.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/PauseController.h"

void BossBase::VisitFields(qm::FieldVisitor& v) {
    v.Field("Health", Health);
    v.Field("DoorToUnlock", DoorToUnlock);
    v.Field("TakenDamage", TakenDamage);
    v.Field("_coinForce", _coinForce);
    v.Field("Disable", Disable);
    v.Field("DeathTime", DeathTime);
    v.Field("DeathGlow", DeathGlow);
    v.Field("DeathCoinSpawnPoint", DeathCoinSpawnPoint);
}

void BossBase::Awake() {
    // A reference that is already set is kept. The leading :: names the class, because the member
    // of the same name hides it here.
    if (!DamageShower) DamageShower = gameObject()->GetComponent<::DamageShower>();
}

Door* BossBase::door() const {
    qm::GameObject* d = DoorToUnlock.get();
    return d ? d->GetComponent<Door>() : nullptr;
}

void BossBase::ApplyDamage(int damage) {
    TakenDamage = true;
    // Health may end below zero (30 hit by 9999 leaves -9969), so the tests are for <= 0 and not
    // for == 0. Hits after that stop here and cannot start a second death.
    if (Health <= 0) return;
    Health -= damage;
    if (Health <= 0)
        Die();
    else
        ShowDamage();
}

void BossBase::ShowDamage() {
    if (::DamageShower* d = DamageShower.get()) d->Flash();
    SFXController::PlaySoundFX(SFXType::EnemyHurt, 1);
}

void BossBase::Die() {
    if (_dying) return;
    _dying = true;
    // Has to come before StartRoutine below, or it would stop the death effects along with the
    // fight.
    StopAllRoutines();
    // The boss itself can no longer be hit or touched; what its children carry stays.
    if (auto* body = gameObject()->GetComponent<qm::Rigidbody2D>()) world().Destroy(body);
    for (qm::Collider2D* c : gameObject()->GetComponents<qm::Collider2D>()) {
        c->SetEnabled(false);
        world().Destroy(c);
    }
    if (Door* d = door()) d->BossUnlock();
    StartRoutine(DoDeathFX());
    if (MusicManager* music = MusicManager::Instance.get()) music->PlaySong(Levels::DevilDead);
    SFXController::PlaySoundFX(SFXType::EndBossDie, 1);
}

qm::Routine BossBase::DoDeathFX() {
    co_await qm::Wait(DeathTime);
    // Eight flashes 0.1 s apart add 0.8 s, so with the default DeathTime of 1 the burst comes
    // about 1.8 s after the death.
    for (int i = 0; i < kDeathFlashes; ++i) {
        if (::DamageShower* d = DamageShower.get()) d->Flash();
        co_await qm::Wait(kDeathFlashGap);
    }
    if (qm::ParticleSystem* p = DeathParticles.get()) {
        // Cut loose from the boss first, so that switching the boss off further down does not take
        // the burst with it.
        p->transform().SetParent(nullptr, true);
        p->Play();
    }
    MaterialsRepo* repo = MaterialsRepo::Instance.get();
    auto leave = [&](const std::vector<qm::Ref<qm::GameObject>>& points, const qm::Prefab& what) {
        if (what.empty()) return;
        for (const auto& point : points)
            if (qm::GameObject* at = point.get())
                world().Instantiate(what, at->transform().position(), at->transform().rotation());
    };
    if (repo) {
        leave(ButterflySpawnPoints, repo->DeathButterflyPrefab);
        leave(GrassSpawnPoints, repo->DeathPlantPrefab);
    }
    SpawnCoins();
    SFXController::PlaySoundFX(SFXType::ChestExplode, 1);
    _effectsDone = true;
    qm::GameObject* glow = DeathGlow.get();
    // An inactive boss hides its children too, so the glow is switched on and then detached to
    // stay behind in the room.
    if (Disable) gameObject()->SetActive(false);
    if (glow) {
        glow->SetActive(true);
        glow->transform().SetParent(nullptr, true);
    }
}

void BossBase::SpawnCoins() {
    if (SpeedrunManager::SpeedRunActive) return;
    MaterialsRepo* repo = MaterialsRepo::Instance.get();
    // Without a MaterialsRepo in the scene the coins still come, from the prefab named here.
    qm::Prefab coin = repo ? repo->CoinPrefab : qm::Prefab("DroppedCoin");
    qm::GameObject* at = DeathCoinSpawnPoint.get();
    CoinBurst(world(), coin, kDeathCoins, at ? at->transform().position() : transform().position(),
              _coinForce);
}

bool BossBase::WizardAlive() {
    return WizardController::Instance && !WizardController::Dead();
}

qm::Routine BossBase::WaitForTheWizard(float range) {
    while (!WizardAlive())
        co_await qm::Wait(0.25);
    for (;;) {
        // Tested before the distance, so a hit ends the wait wherever the wizard stands.
        if (TakenDamage) break;
        // Straight-line distance, with the edge included: at range 12, a wizard 9 across and 8 up
        // is about 12.04 away and not yet noticed.
        if (WizardAlive() && (WizardController::Position() - transform().position().xy()).Length() <= range)
            break;
        co_await qm::Wait(0.5);
    }
}

qm::Routine BossBase::WaitWhilePaused() {
    while (PauseController::Paused)
        co_await qm::Wait(0.1);
}

void BossBase::OnCollisionEnter(const qm::Collision2D& c) {
    if (!KillsOnTouch || Health <= 0 || !c.gameObject) return;
    // The collider struck may sit on a child, so the tag is read from the object that owns the
    // body.
    qm::GameObject* other = c.collider ? c.collider->bodyObject() : c.gameObject;
    if (!other->CompareTag("Player")) return;
    if (WizardLife* life = WizardLife::Instance.get()) life->ApplyDamage(true);
}
