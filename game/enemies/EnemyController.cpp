#include "game/enemies/EnemyController.h"

#include "engine/core/World.h"

void EnemyController::ApplyDamage(int damage, bool instaKill) {
    _damageTaken += damage;
    health -= damage;
    if (instaKill || health <= 0) world().Destroy(gameObject());
}

void BossBase::ApplyDamage(int damage) {
    _damageTaken += damage;
    Health -= damage;
}
