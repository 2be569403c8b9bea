#pragma once
// A costume's button in the shop's wardrobe: "Buy: " and the price while the costume is
// not the player's, "Select" once it is. Pressing it buys the costume (when the coins
// reach) and puts it on, then the wardrobe closes on the shop.
#include "engine/core/GameObject.h"

namespace qm {
class UIText;
}

class WizardCostumeButtonController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardCostumeButtonController)
    // The costume's index in the wardrobe, and its price in coins.
    int Index = 0;
    int Cost = 0;
    qm::Ref<qm::UIText> ButtonText;

    // The label is set anew each time the wardrobe opens.
    void OnEnable() override { SetupCostumeButton(); }
    void VisitFields(qm::FieldVisitor& v) override;

    void SetupCostumeButton();
    void Clicked();
};
