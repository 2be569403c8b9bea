#pragma once
// The shop: the wizard at the counter in his costume, his health and power, the coins,
// one more point of health or power for 150 coins each, the wardrobe of costumes (a
// panel over the shop, each costume bought once and then chosen for nothing), and the
// way back to the scene the pause menu left for the shop.
//
// The pad and the keys walk its items with the gold highlight (the menus' own item
// links); the mouse and touch press them. Escape, or the pad's back button, closes the
// wardrobe, and from the counter leaves the shop.
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

namespace qm {
class TransitionManager;
class UIImage;
class UIText;
} // namespace qm
class GamepadUiButton;
class WizardCostumeButtonController;

class ShopUIController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(ShopUIController)
    static qm::Ref<ShopUIController> Instance;
    static constexpr int UpgradeCost = 150;

    qm::Ref<qm::UIText> CoinsAmountText;
    qm::Ref<qm::UIText> LivesAmountText;
    qm::Ref<qm::UIText> DamageAmountText;
    // The coins again, in the wardrobe's title row.
    qm::Ref<qm::UIText> WardrobeCoinsText;
    // One picture per costume, by costume index.
    std::vector<qm::Sprite> WizardPictures;
    qm::Ref<qm::UIImage> CurrentCostume;
    // The scene's screen transitions: in when the shop opens, out before it is left.
    qm::Ref<qm::TransitionManager> Transitions;
    qm::Ref<qm::GameObject> CostumesPanel;

    // The items the highlight walks: every one of both views, the first of the counter,
    // the item that opens the wardrobe (chosen again when it closes), and the costume
    // buttons (the worn one is chosen first when the wardrobe opens).
    std::vector<qm::Ref<GamepadUiButton>> Items;
    qm::Ref<GamepadUiButton> FirstItem;
    qm::Ref<GamepadUiButton> CostumesItem;
    std::vector<qm::Ref<WizardCostumeButtonController>> CostumeButtons;
    // Shown over the costume the wizard wears, in the wardrobe.
    qm::Ref<qm::GameObject> WornMark;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowCurrentValues();
    void UpgradeLivesClicked();
    void UpgradeDamageClicked();
    void ExitShop();
    void ShowCostumesPanel();
    void HideCostumesPanel();

    bool costumesShown() const;
    bool leaving() const { return _leaving; }
    GamepadUiButton* selected() const;
    void Select(GamepadUiButton* item);

  private:
    void Upgrade(bool health);
    void Refused();
    void Back();
    void PlaceWornMark();
    GamepadUiButton* WornCostumeItem() const;
    qm::Ref<GamepadUiButton> _selection;
    bool _leaving = false;
};
