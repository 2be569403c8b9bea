/*
 * Turns a block every frame and fires volleys from it on a repeating timer. Shoot works out four
 * directions from the block's current rotation and hands each to CreateBullet, so successive
 * volleys leave at different angles as the block spins.
 */
#include "game/level/ShootingBlock.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/audio/SFXController.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/player/WizardController.h"

void ShootingBlock::VisitFields(qm::FieldVisitor& v) {
    v.Field("BulletPrefab", BulletPrefab);
    v.Field("Frequency", Frequency);
    v.Field("SpinSpeed", SpinSpeed);
    v.Field("BulletSpeed", BulletSpeed);
    v.Field("Range", Range);
}

void ShootingBlock::Start() {
    // The first volley also waits one Frequency: with 2, shots come at 2, 4 and 6 seconds.
    InvokeRepeating(&ShootingBlock::Shoot, Frequency, Frequency);
}

void ShootingBlock::Rotate() {
    transform().SetRotation(transform().rotation() + SpinSpeed * world().clock().deltaTime);
}

void ShootingBlock::Shoot() {
    if (!WizardController::Instance) return;
    qm::Vec2 at = transform().position().xy();
    // Out of range only this volley is skipped; the timer runs on. A wizard exactly at Range is
    // still shot at.
    if (qm::Vec2::Distance(WizardController::Position(), at) > Range) return;
    float rot = transform().rotation();
    float rad = rot * 3.14159265f / 180.f;
    qm::Vec2 right{std::cos(rad), std::sin(rad)};
    // A quarter turn anticlockwise from right: (1, 0) gives (0, 1).
    qm::Vec2 up{-right.y, right.x};
    // Down and up, the shots turned a quarter; then left and right, turned as the block.
    CreateBullet(rot - 90, -up);
    CreateBullet(rot - 90, up);
    CreateBullet(rot, -right);
    CreateBullet(rot, right);
    SFXController::PlaySoundFX(ShotSound, WizDist::DistRating(transform(), 8));
}

void ShootingBlock::CreateBullet(float rot, qm::Vec2 dir) {
    qm::GameObject* go = world().Instantiate(BulletPrefab, transform().position(), rot);
    if (!go) return;
    // The direction is normalized, so the shot's speed is BulletSpeed whatever the length of dir.
    if (auto* shot = go->GetComponent<EnemyProjectile>()) shot->Fire(dir.Normalized() * BulletSpeed);
}
