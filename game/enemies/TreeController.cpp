/*
 * Runs a rooted boss that picks one of two attacks at a steady interval, and the timed hazard one
 * of them leaves behind. DoBossSequence waits for the wizard, then calls ChooseAttack, which leads
 * to CreateBats or CreateRoots. The roots are separate objects that time themselves by a chain of
 * Invoke calls from Start through EnableKill to Shrink. ReleaseBossBats is a free function, so
 * that other bosses can use it too.
 */
#include "game/enemies/TreeController.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/BatController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"

void ReleaseBossBats(qm::World& world, const qm::Prefab& bat,
                     const std::vector<qm::Ref<qm::GameObject>>& points) {
    if (bat.empty()) return;
    // Points that no longer exist are skipped, so three points with one gone give two bats. The
    // long reach is set on the new copy, leaving the template as it was.
    for (const auto& point : points)
        if (qm::GameObject* at = point.get())
            if (qm::GameObject* b =
                    world.Instantiate(bat, at->transform().position(), at->transform().rotation()))
                if (auto* c = b->GetComponent<BatController>()) c->AttackDistance = TreeController::kBatReach;
}

void TreeController::VisitFields(qm::FieldVisitor& v) {
    BossBase::VisitFields(v);
    v.Field("DetectionRange", DetectionRange);
    v.Field("BatPrefab", BatPrefab);
    v.Field("RootsPrefab", RootsPrefab);
}

void TreeController::Awake() {
    BossBase::Awake();
    if (!Anim) Anim = gameObject()->GetComponent<qm::Animator>();
}

qm::Routine TreeController::DoBossSequence() {
    co_await WaitForTheWizard(DetectionRange);
    while (Health > 0) {
        co_await WaitWhilePaused();
        ChooseAttack();
        co_await qm::Wait(kAttackGap);
    }
}

void TreeController::ChooseAttack() {
    // A roll of 0.7 brings bats; exactly 0.5 brings roots.
    if (qm::Random::Range(0.f, 1.f) > 0.5f)
        CreateBats();
    else
        CreateRoots();
}

void TreeController::ShowAttack() {
    if (qm::Animator* a = Anim.get()) a->SetTrigger("Attack");
}

void TreeController::CreateBats() {
    ShowAttack();
    ReleaseBossBats(world(), BatPrefab, BatCreationPoint);
    SFXController::PlaySoundFX(SFXType::TreeShoot, 1);
}

void TreeController::CreateRoots() {
    ShowAttack();
    // The wizard's x is taken once, at this moment, so he can step away during the warning. The
    // height is the tree's own, which keeps the roots at its level even when he is in the air.
    if (!RootsPrefab.empty())
        world().Instantiate(RootsPrefab, {WizardController::Position().x, transform().position().y, 0},
                            transform().rotation());
    SFXController::PlaySoundFX(SFXType::TreeMovement, 1);
}

void TreeController::ShowDeath() {
    if (qm::Animator* a = Anim.get()) a->SetTrigger("Die");
}

void TreeController::Die() {
    // Ends the attack loop before the base handles the death, so no new attack follows it.
    StopAllRoutines();
    BossBase::Die();
    ShowDeath();
}

void TreeRoots::Awake() {
    if (!Anim) Anim = gameObject()->GetComponent<qm::Animator>();
    if (!KillCollider) KillCollider = gameObject()->GetComponent<qm::Collider2D>();
    // Off from the start, so the roots do no harm during the warning.
    if (qm::Collider2D* c = KillCollider.get()) c->SetEnabled(false);
}

void TreeRoots::EnableKill() {
    if (qm::Collider2D* c = KillCollider.get()) c->SetEnabled(true);
    // Counted from Start, the collider is on from 0.8 s to 1.8 s, and the object is destroyed at
    // 2.8 s.
    Invoke(&TreeRoots::Shrink, kDeadly);
}

void TreeRoots::Shrink() {
    if (qm::Collider2D* c = KillCollider.get()) c->SetEnabled(false);
    if (qm::Animator* a = Anim.get()) a->SetTrigger("Shrink");
    world().Destroy(gameObject(), kShrinking);
}

// Reacts to staying rather than entering, so the damage call repeats for as long as the wizard
// remains inside.
void TreeRoots::OnTriggerStay(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    if (!go->CompareTag("Player")) return;
    if (auto* life = go->GetComponent<WizardLife>()) life->ApplyDamage(false);
}
