#include "game/npc/UpgradeShopController.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/audio/SFXController.h"
#include "game/player/WizardController.h"
#include "game/services/AnalyticsManager.h"
#include "game/state/GameDatamanager.h"

qm::Ref<UpgradeShopController> UpgradeShopController::Instance;

void UpgradeShopController::Awake() {
    Instance = this;
}

void UpgradeShopController::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void UpgradeShopController::BuyHealth() {
    Buy(HealthPickup, "Health");
}
void UpgradeShopController::BuyDamage() {
    Buy(PowerPickup, "Power");
}

void UpgradeShopController::Buy(const qm::Prefab& potion, const char* type) {
    if (!GameDatamanager::CanAfford(UpgradeCost)) return;
    GameDatamanager::SpendCoins(UpgradeCost);
    qm::Vec2 at = WizardController::Position();
    // A hair up or down, so that no two bought potions share a place (and with it
    // the key that marks a potion as taken).
    at.y += qm::Random::Range(-0.01f, 0.01f);
    world().Instantiate(potion, {at.x, at.y, 0}, transform().rotation());
    AnalyticsManager::PotionUsed(type);
    SFXController::PlaySoundFX(SFXType::ShopBuy, 1);
}
