/*
 * Gives the enemy kinds their shared life and death. ApplyDamage counts a hit and either flashes
 * or calls Die, which leaves particles, a butterfly or plant and coins before destroying the
 * object. Move and Jump act on the body that Init looks up, and do nothing before Init has run or
 * while the game is paused. OnTriggerStay passes contact on to the wizard's life.
 */
#include "game/enemies/EnemyController.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/enemies/DamageShower.h"
#include "game/level/Pickup.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/services/AnalyticsManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/PauseController.h"

void EnemyDistanceChecker::Start() {
    // The random first delay spreads the checks of many enemies over different frames.
    InvokeRepeating(&EnemyDistanceChecker::UpdateDistance, qm::Random::Range(0.f, 0.5f), 0.5);
}

void EnemyDistanceChecker::UpdateDistance() {
    // With no wizard in the scene the last rating stands, which is 0 at first.
    if (WizardController::Instance) DistanceRating = WizDist::DistRating(transform(), WizDist::MaxDistance);
}

void EnemyController::VisitFields(qm::FieldVisitor& v) {
    v.Field("health", health);
    v.Field("maxSpeed", maxSpeed);
    v.Field("particlesOnHit", particlesOnHit);
    v.Field("particlesOnHitPrefab", particlesOnHitPrefab);
    v.Field("particlesOnDeath", particlesOnDeath);
    v.Field("particlesPrefab", particlesPrefab);
    v.Field("coinPrefab", coinPrefab);
    v.Field("coinsToDrop", coinsToDrop);
    v.Field("takenDamage", takenDamage);
    v.Field("ShouldCreateDeathObject", ShouldCreateDeathObject);
    v.Field("AlwaysButterfly", AlwaysButterfly);
    v.Field("Demon", Demon);
}

void EnemyController::Awake() {
    if (!DamageShower) DamageShower = gameObject()->GetComponent<::DamageShower>();
}

// For the enemy kinds to call, once each: nothing in this class calls it, and every call adds
// another distance checker.
void EnemyController::Init() {
    EnemyDistanceChecker = gameObject()->AddComponent<::EnemyDistanceChecker>();
    _body = gameObject()->GetComponent<qm::Rigidbody2D>();
    PauseController::FreezeBodyWhilePaused(this, [this] { return _body; });
}

void EnemyController::Move(float horizontal, float speed) {
    if (PauseController::Paused || !_body) return;
    // Only the horizontal speed is replaced, so a fall goes on: Move(1, 2) while falling at 3
    // gives (2, -3). The two overloads below set both axes.
    _body->SetVelocity({horizontal * speed, _body->velocity().y});
}

void EnemyController::Move(qm::Vec2 direction, float speed) {
    if (PauseController::Paused || !_body) return;
    _body->SetVelocity(direction * speed);
}

void EnemyController::Move(qm::Vec2 direction, qm::Vec2 speed) {
    if (PauseController::Paused || !_body) return;
    _body->SetVelocity({direction.x * speed.x, direction.y * speed.y});
}

void EnemyController::Jump(float force) {
    if (PauseController::Paused || !_body) return;
    // Clearing the vertical speed first makes the leap equally strong whether the enemy was rising
    // or falling.
    _body->SetVelocity({_body->velocity().x, 0});
    _body->AddForce({0, force}, qm::ForceMode::Impulse);
}

void EnemyController::Flip() {
    qm::Vec3 s = transform().localScale();
    transform().SetLocalScale({-s.x, s.y, s.z});
}

void EnemyController::ApplyDamage(int damage, bool instaKill) {
    // A hit during a pause is dropped, not saved up. Demon blocks even instaKill, and _dead keeps
    // a second hit from paying out the coins again.
    if (PauseController::Paused || Demon || _dead) return;
    takenDamage = true;
    health -= damage;
    // Counts the full hit, even beyond the health left: 5 damage on 3 health adds 5.
    _damageTaken += damage;
    if (particlesOnHit) CreateDeathParticles(particlesOnHitPrefab);
    if (instaKill || health <= 0)
        Die();
    else if (::DamageShower* d = DamageShower.get())
        d->Flash();
    SFXController::PlaySoundFX(SFXType::EnemyHurt, 1);
}

void EnemyController::CreateDeathParticles(const qm::Prefab& prefab) {
    if (prefab.empty()) return;
    DestroyAfterParticleDuration(world().Instantiate(prefab, transform().position()));
}

void EnemyController::CreateDeathObject() {
    MaterialsRepo* repo = MaterialsRepo::Instance.get();
    if (!repo) return;
    qm::Prefab what = repo->DeathButterflyPrefab;
    if (!AlwaysButterfly) {
        // The probe is a circle of radius 0.1 centred half a unit down. An enemy at y = 2 is
        // tested around 1.4 to 1.6; ground there gives a plant, and otherwise the butterfly stays.
        qm::Vec2 below = transform().position().xy() + qm::Vec2{0, -0.5f};
        if (qm::Physics2D::OverlapCircle(below, 0.1f, repo->GroundLayers)) what = repo->DeathPlantPrefab;
    }
    if (!what.empty()) world().Instantiate(what, transform().position(), transform().rotation());
}

std::string EnemyController::AnalyticsName(const std::string& objectName) {
    std::string s;
    for (char c : objectName)
        if (c != ' ') s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Drop every "(x)": one character in parentheses, as in a copy's "(1)".
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // "Big Zombie (1)" is "bigzombie(1)" by now and comes out as "bigzombie". The skip of 2
        // plus the loop's own step passes the closing parenthesis. "(12)" has two characters
        // inside and is kept.
        if (s[i] == '(' && i + 2 < s.size() && s[i + 2] == ')') {
            i += 2;
            continue;
        }
        out += s[i];
    }
    return out;
}

void EnemyController::Die() {
    // Set before OnDeath, so a hit caused by an override or by the effects below cannot start
    // another death.
    _dead = true;
    OnDeath();
    if (particlesOnDeath) CreateDeathParticles(particlesPrefab);
    if (ShouldCreateDeathObject) CreateDeathObject();
    if (!SpeedrunManager::SpeedRunActive)
        CoinBurst(world(), coinPrefab, coinsToDrop, transform().position(), _coinForce);
    SFXController::PlaySoundFX(SFXType::EnemyDie, 1);
    AnalyticsManager::TrackEnemyDeath(AnalyticsName(gameObject()->name()));
    // Comes last because the steps above still read the object's position and name.
    world().Destroy(gameObject());
}

void EnemyController::OnTriggerStay(qm::Collider2D* other) {
    if (!other) return;
    qm::GameObject* go = other->bodyObject();
    if (!go->CompareTag("Player")) return;
    // Demon doubles as the instant-kill argument, so an ordinary enemy only hurts. This runs again
    // for as long as the overlap lasts.
    if (WizardLife* life = WizardLife::Instance.get()) life->ApplyDamage(Demon);
    if (Demon) SFXController::PlaySoundFX(SFXType::QuillmoorTitle, 1);
}
