/*
 * Collect marks the potion as taken, then either pays out coins or grants the point, and destroys
 * the object in both cases. Start uses the same key to switch off a potion taken earlier.
 */
#include "game/level/HealthPickup.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/SFXController.h"
#include "game/level/PerObjectKey.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"
#include "game/ui/InGameStatsController.h"

std::string HealthPickup::GetKey() const {
    return PerObjectKey(KeyPrefix, transform().position(), world().activeSceneName());
}

void HealthPickup::CheckForAlreadyPickedup() {
    if (PerObjectTaken(GetKey()) || SpeedrunManager::SpeedRunActive) gameObject()->SetActive(false);
}

void HealthPickup::Collect() {
    if (_collected) return;
    // Set before the rest, so a second touch before the object is gone cannot grant twice.
    _collected = true;
    MarkPerObjectTaken(GetKey());
    WizardManager* wizard = WizardManager::Instance.get();
    // Health selects which of the two limits counts. Without a WizardManager the potion is treated
    // as not full, so it goes to the HUD and never turns into coins.
    bool full = wizard && (Health ? wizard->HasMaxHealth() : wizard->HasMaxDamage());
    if (full) {
        SpawnCoins();
    } else {
        SFXController::PlaySoundFX(SFXType::PowerupCollect, 1);
        if (InGameStatsController* hud = InGameStatsController::Instance.get()) {
            // The HUD gets the potion's kind and takes over the granting; raising the value here
            // too would count the point twice.
            hud->DoPowerup(Health);
        } else if (wizard) {
            // No HUD for the icon to fly to: the point is granted at once rather than lost.
            if (Health)
                wizard->IncreaseHealth();
            else
                wizard->IncreaseDamage();
        }
    }
    world().Destroy(gameObject());
}

void HealthPickup::SpawnCoins() {
    // A speed run pays no coins, even when Collect is called directly.
    if (SpeedrunManager::SpeedRunActive) return;
    qm::Prefab coin;
    if (MaterialsRepo* repo = MaterialsRepo::Instance.get()) {
        coin = repo->CoinPrefab;
    } else {
        qm::Log::Error("No MaterialsRepo in scene " + world().activeSceneName() +
                       ": the potion's coins are the dropped coin");
        coin = qm::Prefab("DroppedCoin");
    }
    CoinBurst(world(), coin, CoinsInstead, transform().position() + qm::Vec3{0, CoinsHeight, 0}, _coinForce);
}
