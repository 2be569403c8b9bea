#pragma once
// The merchant's wagon sells the two potions, 150 coins each. A bought potion
// is put down on the wizard, who drinks it at once as one found in a level: the
// icon flies to the HUD, or, at the largest value already, it bursts into coins.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

class UpgradeShopController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(UpgradeShopController)
    static qm::Ref<UpgradeShopController> Instance;
    static constexpr int UpgradeCost = 150;
    qm::Prefab HealthPickup{"HealthPotion"};
    qm::Prefab PowerPickup{"PowerPotion"};

    void Awake() override;
    void OnDestroy() override;
    // Each does nothing without the coins; neither looks at the largest value
    // (the counters show their sold-out sign instead of calling them then).
    void BuyHealth();
    void BuyDamage();

  private:
    void Buy(const qm::Prefab& potion, const char* type);
};
