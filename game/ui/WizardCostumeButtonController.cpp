#include "game/ui/WizardCostumeButtonController.h"

#include <string>

#include "engine/ui/UIGraphic.h"
#include "game/audio/SFXController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/WizardManager.h"
#include "game/ui/ShopUIController.h"

void WizardCostumeButtonController::VisitFields(qm::FieldVisitor& v) {
    v.Field("Index", Index);
    v.Field("Cost", Cost);
}

void WizardCostumeButtonController::SetupCostumeButton() {
    qm::UIText* label = ButtonText.get();
    WizardManager* roster = WizardManager::Instance.get();
    if (!label || !roster) return;
    label->text = roster->CostumeUnlocked(Index) ? "Select" : "Buy: " + std::to_string(Cost);
}

void WizardCostumeButtonController::Clicked() {
    WizardManager* roster = WizardManager::Instance.get();
    if (!roster) return;
    if (!roster->CostumeUnlocked(Index)) {
        if (!GameDatamanager::CanAfford(Cost)) return;
        GameDatamanager::SpendCoins(Cost);
        SFXController::PlaySoundFX(SFXType::ShopBuy, 1);
    }
    roster->SetCostume(Index);
    if (ShopUIController* shop = ShopUIController::Instance.get()) shop->HideCostumesPanel();
}
