/*
 * Paces a walker until its target is within attackRange, then has it throw, and works out the arc
 * of the thrown shot. Start launches the search that fills m_player; FixedUpdate then picks Attack
 * or MoveMonkey on each physics step, with m_horizontal and m_facingRight carrying his heading
 * between steps. The shot aims itself in its own Start, through LobVelocity.
 */
#include "game/enemies/MonkeyController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/player/WizardController.h"

void MonkeyController::VisitFields(qm::FieldVisitor& v) {
    EnemyController::VisitFields(v);
    v.Field("fireRate", fireRate);
    v.Field("attackRange", attackRange);
    v.Field("projectile", projectile);
}

void MonkeyController::Start() {
    Init();
    anim = gameObject()->GetComponent<qm::Animator>();
    StartRoutine(EnemyMechanics::GetTarget(m_player));
}

void MonkeyController::Attack() {
    double now = world().time();
    // m_nextUsage starts at 0, so the first throw needs no wait. With fireRate 1.5, a throw at 10
    // s blocks the next until the clock has passed 11.5.
    if (!(now > m_nextUsage)) return;
    m_nextUsage = static_cast<float>(now + fireRate);
    float dir = m_facingRight ? 1.f : -1.f;
    if (!projectile.empty())
        if (qm::GameObject* p =
                world().Instantiate(projectile, transform().position() + qm::Vec3{0.5f * dir, 0, 0}))
            if (auto* b = p->GetComponent<qm::Rigidbody2D>()) b->AddTorque(1);
    if (anim) anim->SetTrigger("Fire");
    SFXController::PlaySoundFX(SFXType::MonkeyChatter,
                               WizDist::DistRating(transform(), EnemyMechanics::kAttackSoundRange));
    // Turning comes after the throw, so the banana leaves on the side he faced before it.
    if (qm::GameObject* target = m_player.get())
        EnemyMechanics::TurnToward(target->transform().position().x, transform().position().x, m_facingRight,
                                   m_horizontal);
}

void MonkeyController::FixedUpdate() {
    using namespace EnemyMechanics;
    qm::GameObject* target = m_player.get();
    bool inRange = target && DistanceTo(transform(), *target) < attackRange;
    if (inRange)
        Attack();
    else
        MoveMonkey();
    if (anim) anim->SetBool("Attack", inRange);
    if (WallAhead(transform(), m_horizontal, 0.4f, groundLayers) ||
        LedgeAhead(transform(), m_horizontal, 0.2f, 1, groundLayers))
        m_horizontal = -m_horizontal;
    FacingRule(*this, m_horizontal, m_facingRight);
}

void BananaController::VisitFields(qm::FieldVisitor& v) {
    EnemyProjectile::VisitFields(v);
    v.Field("Speed", Speed);
    v.Field("Lift", Lift);
}

qm::Vec2 BananaController::LobVelocity(qm::Vec2 from, qm::Vec2 to, float gravity, float lift, float speed) {
    qm::Vec2 d = to - from;
    // The time at which the arc, rising at `lift`, comes down through the target's height.
    float t = gravity > 0 ? lift / gravity : 1.f;
    // Takes the later root of lift*t - gravity*t*t/2 = d.y, when the shot is falling. With gravity
    // 10 and lift 5, a target level with the hand gives disc 25 and t = 1 s; one 2 units higher
    // gives disc -15, and t stays at the 0.5 s of the top.
    if (gravity > 0) {
        float disc = lift * lift - 2 * gravity * d.y;
        if (disc >= 0) t = (lift + std::sqrt(disc)) / gravity;
    }
    float vx = t > 0 ? d.x / t : 0.f;
    // At t = 1 s and speed 6, a target 4 units off gets vx 4; one 9 units off gets 6, and the shot
    // falls short.
    return {std::clamp(vx, -speed, speed), lift};
}

void BananaController::Start() {
    auto* b = gameObject()->GetComponent<qm::Rigidbody2D>();
    qm::PhysicsWorld* physics = qm::PhysicsWorld::Of(world());
    // LobVelocity wants downward gravity as a positive number, hence the minus. Without a body or
    // physics it gets 0 and assumes a flight of 1 s.
    float gravity = b && physics ? b->gravityScale() * -physics->gravity().y : 0.f;
    qm::Vec2 from = transform().position().xy();
    // At the wizard's middle; with no wizard it drops where it is thrown.
    qm::Vec2 to = WizardController::Instance ? WizardController::Position() + qm::Vec2{0, 0.7f} : from;
    Fire(LobVelocity(from, to, gravity, Lift, Speed));
    EnemyProjectile::Start();
}
