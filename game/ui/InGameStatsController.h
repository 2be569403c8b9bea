#pragma once
// The HUD: the wizard's health and power as rows of small sections, one per
// point, and the coin count. A potion's icon flies from the wizard to its row,
// and only on arrival is the point granted; the new section then blinks.
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/Sprite.h"
#include "game/ui/CoinLossLabel.h"

namespace qm {
class UIText;
class UIImage;
class UIRect;
} // namespace qm

class InGameStatsController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(InGameStatsController)
    static qm::Ref<InGameStatsController> Instance;
    qm::Ref<qm::UIText> CoinsText;
    qm::Ref<CoinLossLabel> CoinLoss;
    std::vector<qm::UIImage*> HealthSections;
    std::vector<qm::UIImage*> PowerSections;
    qm::Ref<qm::UIRect> HealthFlyPoint;
    qm::Ref<qm::UIRect> PowerFlyPoin;
    qm::Prefab UIPowerupPrefab{"UIPowerup"};

    void UpdateCoins();
    // Shows under the coin count that `amount` coins were lost.
    void ShowCoinLoss(int amount);
    void UpdateHealth(int health, bool flash);
    void UpdatePower(int power, bool flash);
    qm::Routine FlashSection(qm::UIImage* section);
    void DoPowerup(bool health);

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDisable() override;

  private:
    void UpdateRow(std::vector<qm::UIImage*>& row, int value, bool flash);
    qm::Event::Id _coinsListener = 0;
};

// A potion's icon on its way from the wizard to the HUD.
class UiPowerup : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(UiPowerup)
    static constexpr float kSpeed = 15; // world units a second
    static constexpr float kArriveDistance = 0.15f;
    bool _health = false;
    bool _finished = false;
    std::optional<qm::Sprite> HealthSprite;
    std::optional<qm::Sprite> PowerSprite;
    qm::Ref<qm::UIImage> Image;
    bool _move = false;

    // Starts the flight from a point on the screen.
    void Send(bool health);
    void Finish();
    void Update() override;

  private:
    void Shrink();
};
