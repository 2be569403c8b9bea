#pragma once
// The HUD: the wizard's health and power as rows of small sections, one per
// point, and the coin count. A potion's icon flies from the wizard to its row,
// and only on arrival is the point granted; the new section then blinks, and a
// line under the rows says what the point means. The rows and the coin count
// each stand on a dark plate, so they read over bright sky and brown earth
// alike; the rows' plate grows with the longer of the two rows.
#include <optional>
#include <string>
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
    // The plate under the rows, and the one under the coin count.
    qm::Ref<qm::UIRect> StatsPlate;
    qm::Ref<qm::UIRect> CoinsPlate;
    // The line under the rows that tells what a new point means, on its own plate.
    qm::Ref<qm::GameObject> Caption;
    qm::Ref<qm::UIText> CaptionText;
    static constexpr double CaptionSeconds = 4; // real time it stays up
    // The rows' plate: the first section's centre (from the top left), the step
    // from one section to the next, a section's size and the plate's margin, in
    // reference pixels.
    static constexpr float kFirstX = 48, kFirstY = -48, kGap = 56, kIcon = 48, kMargin = 12;

    void UpdateCoins();
    // Shows under the coin count that `amount` coins were lost.
    void ShowCoinLoss(int amount);
    void UpdateHealth(int health, bool flash);
    void UpdatePower(int power, bool flash);
    qm::Routine FlashSection(qm::UIImage* section);
    void DoPowerup(bool health);
    // Shows under the rows what a point of health or power is for.
    void ShowCaption(bool health);
    // The caption shown now, empty when none.
    std::string CaptionShown() const;

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDisable() override;
    void Update() override;

  private:
    void UpdateRow(std::vector<qm::UIImage*>& row, int value, bool flash);
    void FitStatsPlate();
    qm::Event::Id _coinsListener = 0;
    double _captionShown = -1; // seconds it has been up; negative while hidden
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
