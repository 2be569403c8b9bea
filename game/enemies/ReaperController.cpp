/*
 * Drives a boss that alternates a flight with a taunt until its health runs out. Start launches
 * DoBossSequence, which waits for the wizard and then loops through FlyToRandomPoint, GrowLava and
 * CreateBats, while FacePlayer turns the figure every frame on its own. The lists of points and
 * lava are prepared in Awake, before the loop uses them. Die stops the loop first, then settles
 * what is left behind and lowers the lava.
 */
#include "game/enemies/ReaperController.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/tween/Tween.h"
#include "game/audio/SFXController.h"
#include "game/enemies/TreeController.h"
#include "game/player/WizardController.h"
#include "game/scenery/MaterialsRepo.h"

void ReaperController::VisitFields(qm::FieldVisitor& v) {
    BossBase::VisitFields(v);
    v.Field("DetectionRange", DetectionRange);
    v.Field("BatPrefab", BatPrefab);
}

void ReaperController::Awake() {
    BossBase::Awake();
    // Set after BossBase::Awake, so that this value stands whatever the base does there.
    KillsOnTouch = false;
    if (!Anim) Anim = gameObject()->GetComponent<qm::Animator>();
    // The points and the lava it was built with stay where they are while it flies.
    for (auto* list : {&FlyPositions, &GroundPositions, &Lava})
        for (const auto& r : *list)
            if (qm::GameObject* o = r.get())
                if (o->transform().IsChildOf(&transform())) o->transform().SetParent(nullptr, true);
    // The lava stays inactive until GrowLava switches it on.
    for (const auto& r : Lava)
        if (qm::GameObject* o = r.get()) o->SetActive(false);
}

void ReaperController::Start() {
    if (qm::Animator* a = Anim.get()) a->SetTrigger("Idle");
    StartRoutine(DoBossSequence());
}

qm::Routine ReaperController::DoBossSequence() {
    co_await WaitForTheWizard(DetectionRange);
    while (Health > 0) {
        co_await WaitWhilePaused();
        if (qm::Animator* a = Anim.get()) a->SetTrigger("Fly");
        FlyToRandomPoint();
        // The flight lasts kFlyTime, 1.5 s, so it has arrived by the time this wait ends and the
        // taunt begins. Pauses are waited out again after each wait, since one may have begun
        // meanwhile.
        co_await qm::Wait(2);
        co_await WaitWhilePaused();
        if (qm::Animator* a = Anim.get()) a->SetTrigger("Taunt");
        GrowLava();
        CreateBats();
        co_await qm::Wait(2);
        co_await WaitWhilePaused();
    }
}

void ReaperController::FlyToRandomPoint() {
    if (FlyPositions.empty()) return;
    // The index is used unchecked, so the upper bound must be exclusive.
    int i = qm::Random::Range(0, static_cast<int>(FlyPositions.size()));
    qm::GameObject* at = FlyPositions[static_cast<size_t>(i)].get();
    if (!at) return;
    qm::Vec3 goal = at->transform().position();
    // Keeps its own x on the first flight: from x = 3 toward a point at (8, 5) it goes to (3, 5).
    // A missing point returns earlier and leaves the flag set for the next try.
    if (_firstFly) {
        _firstFly = false;
        goal.x = transform().position().x;
    }
    qm::Tween::Move(transform(), goal, kFlyTime);
    SFXController::PlaySoundFX(SFXType::ReaperFly, 1);
}

void ReaperController::FlyToRandomLandPoint() {
    if (GroundPositions.empty()) return;
    int i = qm::Random::Range(0, static_cast<int>(GroundPositions.size()));
    if (qm::GameObject* at = GroundPositions[static_cast<size_t>(i)].get())
        qm::Tween::Move(transform(), at->transform().position(), kFlyTime);
}

void ReaperController::FacePlayer() {
    if (Health <= 0 || !WizardAlive()) return;
    qm::Vec3 s = transform().localScale();
    // The art faces left at scale 1, so a wizard on the right needs -1. This replaces any other x
    // scale; y and z are kept.
    s.x = WizardController::Position().x > transform().position().x ? -1.f : 1.f;
    transform().SetLocalScale(s);
}

void ReaperController::GrowLava() {
    // The loop calls this on every taunt; without the flag the lava would climb another kLavaRise
    // each time.
    if (_lavaGrown) return;
    _lavaGrown = true;
    for (const auto& r : Lava)
        if (qm::GameObject* o = r.get()) {
            o->SetActive(true);
            qm::Tween::Move(o->transform(), o->transform().position() + qm::Vec3{0, kLavaRise, 0}, kLavaTime);
        }
}

void ReaperController::HideLava() {
    for (const auto& r : Lava)
        if (qm::GameObject* o = r.get()) {
            // The callback runs after kLavaTime, when the object may be gone, so it holds a Ref
            // and checks it again.
            qm::Ref<qm::GameObject> lava = o;
            qm::Tween::Move(o->transform(), o->transform().position() - qm::Vec3{0, kLavaRise, 0}, kLavaTime)
                .OnComplete([lava] {
                    if (qm::GameObject* l = lava.get()) l->SetActive(false);
                });
        }
}

void ReaperController::CreateBats() {
    ReleaseBossBats(world(), BatPrefab, BatCreationPoint);
    SFXController::PlaySoundFX(SFXType::ReaperShoot, 1);
}

void ReaperController::ShowDeath() {
    if (qm::Animator* a = Anim.get()) a->SetTrigger("Die");
    HideLava();
}

void ReaperController::LayLeavingsOnTheFloor() {
    MaterialsRepo* repo = MaterialsRepo::Instance.get();
    // A missing repository or an empty mask falls back to the Ground layer.
    uint32_t ground = repo && repo->GroundLayers ? repo->GroundLayers : qm::Layers::Mask({"Ground"});
    std::vector<qm::GameObject*> leavings;
    for (const auto& r : GrassSpawnPoints)
        leavings.push_back(r.get());
    leavings.push_back(DeathGlow.get());
    for (qm::GameObject* o : leavings) {
        if (!o) continue;
        qm::Vec3 at = o->transform().position();
        qm::RaycastHit2D floor = qm::Physics2D::Raycast(at.xy(), {0, -1}, kFloorSearch, ground);
        // With no ground within kFloorSearch below, the point keeps its place and its parent.
        if (!floor.collider) continue;
        // Detached first, so that the falling body does not carry it along; then only its height
        // changes, to that of the floor.
        o->transform().SetParent(nullptr, true);
        o->transform().SetPosition({at.x, floor.point.y, at.z});
    }
}

void ReaperController::Die() {
    StopAllRoutines();
    // Must come before BossBase::Die, so that the base finds these points already on the floor.
    LayLeavingsOnTheFloor();
    BossBase::Die();
    ShowDeath();
}
