/*
 * Takes a hit on the wizard through to its outcome. ApplyDamage and the fall check in FixedUpdate
 * both lead into TakeHit, which turns away hits that do not count and passes the rest to ShowHit
 * or Die. Die switches the wizard off and, outside a speed run, starts Respawn, which waits and
 * then either leaves the scene or undoes what Die did. Dead joins the two halves: while it is set,
 * TakeHit accepts nothing more. The HUD, camera, managers and spawner are tested for null where
 * they are used, so a scene without them still runs.
 */
#include "game/player/WizardLife.h"

#include <algorithm>
#include <cctype>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/enemies/DamageShower.h"
#include "game/level/Pickup.h"
#include "game/player/WizardController.h"
#include "game/player/WizardSpawner.h"
#include "game/prefabs/Prefabs.h"
#include "game/services/AnalyticsManager.h"
#include "game/state/AssistSettings.h"
#include "game/state/GameDatamanager.h"
#include "game/state/GameSpeed.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"
#include "game/ui/InGameStatsController.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseController.h"

qm::Ref<WizardLife> WizardLife::Instance;

namespace {
std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

void WizardLife::VisitFields(qm::FieldVisitor& v) {
    v.Field("HitCooldown", HitCooldown);
    v.Field("RespawnDelay", RespawnDelay);
    v.Field("particlesPrefab", particlesPrefab);
    v.Field("Flappy", Flappy);
    v.Field("CoinPrefab", CoinPrefab);
}

void WizardLife::Start() {
    // Without a WizardManager, Health keeps the value it already has.
    if (WizardManager* m = WizardManager::Instance.get()) Health = m->GetHealth();
    UpdateHealthUi();
    if (InGameStatsController* hud = InGameStatsController::Instance.get())
        if (WizardManager* m = WizardManager::Instance.get()) hud->UpdatePower(m->GetDamage(), false);
    _spriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    if (!DamageShower) DamageShower = gameObject()->GetComponent<::DamageShower>();
    // The level's bottom: the lowest edge of its ground grids (one unit a cell).
    int ground = qm::Layers::NameToLayer("Ground");
    for (qm::TilemapCollider2D* t : world().FindObjectsOfType<qm::TilemapCollider2D>()) {
        if (t->gameObject()->layer() != ground || t->height() == 0) continue;
        // The grid hangs down from its top left corner, so its height is subtracted. With position
        // and offset 0, a top at 5 and 20 rows, the bottom is -15, and with a FallLimit of 6 the
        // wizard dies below -21.
        float bottom = t->transform().position().y + t->offset().y + t->originTopLeft().y -
                       static_cast<float>(t->height());
        // The first grid is taken whatever its height: compared with the initial 0 alone, a level
        // whose ground lies wholly above 0 would never set its bottom.
        if (!_hasLevelBottom || bottom < _levelBottom) _levelBottom = bottom;
        _hasLevelBottom = true;
    }
}

// Without a ground grid there is no bottom to measure from, and no fall kills. The test of Dead
// keeps the fall from being reported again at each step until he is moved back.
void WizardLife::FixedUpdate() {
    // Invincible or not, a wizard who fell out of the world dies and comes back at his checkpoint:
    // there is nowhere else for him to go.
    if (!Dead && _hasLevelBottom && transform().position().y < _levelBottom - FallLimit) TakeHit(true, true);
}

void WizardLife::UpdateHealthUi() {
    if (InGameStatsController* hud = InGameStatsController::Instance.get()) hud->UpdateHealth(Health, false);
}

// The bound is strict: with a cooldown of 1, a hit at 5.0 shields him until just before 6.0, and
// one at exactly 6.0 counts.
bool WizardLife::JustReceivedDamage() const {
    return world().time() - m_lastHitT < HitCooldown;
}

void WizardLife::ApplyDamage(bool instaKill) {
    TakeHit(instaKill, false);
}

// An instant kill overrides the cooldown, but not the pause, an earlier death or InTesting. Only
// fellOut gets past the invincibility assist, which is why the fall check passes true for both.
void WizardLife::TakeHit(bool instaKill, bool fellOut) {
    WizardController* w = WizardController::Instance.get();
    if ((JustReceivedDamage() && !instaKill) || PauseController::Paused || Dead || (w && w->InTesting))
        return;
    // The invincibility assist: enemies, their shots, spikes, lava and bosses do nothing.
    if (!fellOut && AssistSettings::GetInvincible()) return;
    if (InGameStatsController* hud = InGameStatsController::Instance.get()) hud->UpdateCoins();
    m_lastHitT = world().time();
    // An instant kill also takes a single point, so Health can be 2 while he is dead. Dead, not
    // Health, tells whether he is alive.
    Health -= 1;
    if (Health <= 0 || instaKill)
        Die();
    else
        ShowHit();
    UpdateHealthUi();
}

void WizardLife::ShowHit() {
    SFXController::PlaySoundFX(SFXType::WizardHurt, 1);
    _flashRoutine = StartRoutine(FlashSpriteHit());
    // The flashing has no end of its own; this delayed call stops it after HitCooldown, so the
    // blinking lasts as long as the shield in JustReceivedDamage.
    Invoke(&WizardLife::ResetAlpha, HitCooldown);
    if (CameraController* cam = CameraController::Instance.get()) cam->Shake();
    if (DamageShower) DamageShower->Flash();
    if (MainUIController* ui = MainUIController::Instance.get()) ui->FlashDamage();
}

// One blink takes 0.2 s, half of it at half alpha, so a cooldown of 1 s shows about five.
qm::Routine WizardLife::FlashSpriteHit() {
    for (;;) {
        SetSpriteAlpha(0.5f);
        co_await qm::Wait(0.1);
        SetSpriteAlpha(1.f);
        co_await qm::Wait(0.1);
    }
}

void WizardLife::SetSpriteAlpha(float a) {
    if (_spriteRenderer) _spriteRenderer->color.a = a;
}

void WizardLife::ResetAlpha() {
    // The routine can be stopped in its faint half, so the alpha has to be put back to full below.
    // Clearing the id keeps a later call from stopping the same routine twice.
    if (_flashRoutine) StopRoutine(_flashRoutine);
    _flashRoutine = 0;
    SetSpriteAlpha(1.f);
}

// Does not test Dead itself; TakeHit does that before calling, so that one death is counted, and
// paid for in coins, once.
void WizardLife::Die() {
    AnalyticsManager::TrackDeath();
    Dead = true;
    SFXController::PlaySoundFX(SFXType::WizardDie, 1);
    SFXController::PlayRandomLaugh();
    if (CameraController* cam = CameraController::Instance.get()) cam->Shake();
    if (WizardController* w = WizardController::Instance.get()) w->StopControl();
    if (_spriteRenderer) _spriteRenderer->SetEnabled(false);
    GameSpeed::SetFactor(world(), 0.5f);
    if (!particlesPrefab.empty())
        if (qm::GameObject* fx = world().Instantiate(particlesPrefab, transform().position()))
            world().Destroy(fx, 1.0);
    // A speed run ends with the death: no coins are lost and Respawn is not started, so Dead stays
    // set here.
    if (SpeedrunManager::SpeedRunActive) {
        SpeedrunManager::SpeedRunEnded(false);
        return;
    }
    SpawnCoins();
    StartRoutine(Respawn());
    for (qm::Collider2D* c : Colliders)
        c->SetEnabled(false);
}

void WizardLife::SpawnCoins() {
    if (SpeedrunManager::SpeedRunActive) return;
    // The loss is capped at ten and at what he owns: 37 coins lose 10, 4 lose 4, and with 0 no
    // burst is made.
    int amount = std::min(GameDatamanager::GetCoins(), 10);
    GameDatamanager::SpendCoins(amount);
    if (InGameStatsController* hud = InGameStatsController::Instance.get()) hud->ShowCoinLoss(amount);
    // From the wizard's middle (its position is its feet), so no coin starts inside the ground.
    if (amount > 0)
        CoinBurst(world(), CoinPrefab, amount, transform().position() + qm::Vec3{0, 0.7f, 0}, _coinForce);
}

qm::Routine WizardLife::Respawn() {
    co_await qm::Wait(RespawnDelay);
    // Frees him from any parent he had when he died, so that it cannot carry him along after the
    // move to the checkpoint.
    transform().SetParent(nullptr, true);
    // The boss and flappy exits leave him dead, hidden and at half speed; WizardSpawner::Start
    // sets the speed to 1 in the next scene that has a spawner.
    if (BossDeath()) {
        HandleBossDeath();
        co_return;
    }
    if (Flappy) {
        HandleFlappyDeath();
        co_return;
    }
    for (qm::Collider2D* c : Colliders)
        c->SetEnabled(true);
    GameSpeed::SetFactor(world(), 1);
    if (_spriteRenderer) _spriteRenderer->SetEnabled(true);
    // He has to be moved before play goes on with Dead cleared: left below the fall limit, he
    // would be killed again at the next fixed step.
    if (WizardSpawner* spawner = WizardSpawner::Instance.get())
        transform().SetPosition(spawner->m_checkPoint()->transform().position());
    Dead = false;
    if (WizardController* w = WizardController::Instance.get()) w->AllowControl();
    GameDatamanager::LogDeath();
    if (WizardManager* m = WizardManager::Instance.get()) Health = m->GetHealth();
    UpdateHealthUi();
}

// Keep this list in step with the branches of HandleBossDeath: a scene named only here would find
// no target level there, and Respawn would end with him still dead.
bool WizardLife::BossDeath() const {
    std::string scene = Lower(world().activeSceneName());
    for (const char* s : {"w01l10", "w02l10", "w03l10", "w04l01", "w04l10"})
        if (scene == s) return true;
    return false;
}

void WizardLife::HandleBossDeath() {
    std::string scene = Lower(world().activeSceneName());
    Levels to = Levels::None;
    if (scene == "w01l10")
        to = Levels::LevelSelectW01;
    else if (scene == "w02l10")
        to = Levels::LevelSelectW02;
    else if (scene == "w03l10")
        to = Levels::LevelSelectW03;
    else if (scene == "w04l01" || scene == "w04l10")
        to = Levels::LevelSelectW04;
    if (to == Levels::None) return;
    if (CameraController* cam = CameraController::Instance.get()) cam->ExitTransitionAndLoadLevel(to);
}

void WizardLife::HandleFlappyDeath() {
    if (CameraController* cam = CameraController::Instance.get())
        cam->ExitTransitionAndLoadLevel(Levels::Flappy);
}
